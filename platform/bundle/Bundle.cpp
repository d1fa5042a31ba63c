/*
 * Finds where the image inside an ELF or PE file ends, packs named entries into a checksummed
 * block, reads such a block back and searches a file for a version marker. LocateImage picks the
 * format by the leading bytes. EncodeBlock and DecodeBlock share one layout: a 32-byte header,
 * 48-byte table rows, then the data, with offsets counted from the block's start. Failures are
 * reported through the result, mostly with a reason in `why`. Decoded entries point into the
 * caller's region, which must outlive them.
 */
#include "platform/bundle/Bundle.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

namespace bundle {
namespace {

// Little-endian reads that answer false instead of reading past the end.
bool Read16(std::span<const uint8_t> f, uint64_t at, uint32_t& v) {
  // Testing `at` first keeps the subtraction from wrapping. On failure v keeps its old value.
  if (at > f.size() || f.size() - at < 2) return false;
  v = f[at] | (uint32_t{f[at + 1]} << 8);
  return true;
}
bool Read32(std::span<const uint8_t> f, uint64_t at, uint32_t& v) {
  if (at > f.size() || f.size() - at < 4) return false;
  v = f[at] | (uint32_t{f[at + 1]} << 8) | (uint32_t{f[at + 2]} << 16) | (uint32_t{f[at + 3]} << 24);
  return true;
}
bool Read64(std::span<const uint8_t> f, uint64_t at, uint64_t& v) {
  uint32_t lo = 0, hi = 0;
  // The second read runs only if the first succeeded, so at + 4 cannot overflow by then.
  if (!Read32(f, at, lo) || !Read32(f, at + 4, hi)) return false;
  v = lo | (uint64_t{hi} << 32);
  return true;
}
void Put32(std::vector<uint8_t>& out, uint64_t at, uint32_t v) {
  // Has no bounds check: the caller must have sized `out` already.
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(std::vector<uint8_t>& out, uint64_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// a + b <= limit without overflow.
bool Within(uint64_t a, uint64_t b, uint64_t limit) { return a <= limit && b <= limit - a; }

// Takes as the image's end the furthest byte reached by the header, both tables, the segments and
// the sections that occupy file space. The header reads need no check of their own, as the first
// test demands 64 bytes.
std::optional<ImageLayout> LocateElf(std::span<const uint8_t> f, std::string& why) {
  if (f.size() < 64 || f[4] != 2 || f[5] != 1) {
    why = "it is an ELF file, but not a 64-bit little-endian one";
    return std::nullopt;
  }
  uint64_t phoff = 0, shoff = 0;
  uint32_t phentsize = 0, phnum = 0, shentsize = 0, shnum = 0;
  Read64(f, 32, phoff);
  Read64(f, 40, shoff);
  Read16(f, 54, phentsize);
  Read16(f, 56, phnum);
  Read16(f, 58, shentsize);
  Read16(f, 60, shnum);
  const uint64_t size = f.size();
  uint64_t end = 64;
  // Refuses a range outside the file, otherwise moves `end` up to cover it. Order does not matter,
  // since only the maximum is kept.
  auto extend = [&](uint64_t offset, uint64_t length) {
    if (!Within(offset, length, size)) return false;
    end = std::max(end, offset + length);
    return true;
  };
  // Minimum entry sizes and tables inside the file are what let the loops below ignore the results
  // of their reads.
  if ((phnum != 0 && phentsize < 56) || (shnum != 0 && shentsize < 64) ||
      !extend(phoff, uint64_t{phnum} * phentsize) || !extend(shoff, uint64_t{shnum} * shentsize)) {
    why = "its headers describe tables beyond the file's end (a truncated file)";
    return std::nullopt;
  }
  for (uint32_t i = 0; i < phnum; ++i) {
    uint64_t offset = 0, fileSize = 0;
    Read64(f, phoff + uint64_t{i} * phentsize + 8, offset);
    Read64(f, phoff + uint64_t{i} * phentsize + 32, fileSize);
    if (!extend(offset, fileSize)) {
      why = "its segments reach beyond the file's end (a truncated file)";
      return std::nullopt;
    }
  }
  for (uint32_t i = 0; i < shnum; ++i) {
    uint32_t type = 0;
    uint64_t offset = 0, sectionSize = 0;
    Read32(f, shoff + uint64_t{i} * shentsize + 4, type);
    Read64(f, shoff + uint64_t{i} * shentsize + 24, offset);
    Read64(f, shoff + uint64_t{i} * shentsize + 32, sectionSize);
    // Such a section, .bss for instance, still states an offset and a size; counting them could
    // make an intact file look truncated.
    if (type == 8 /* no bits in the file */ || type == 0) continue;
    if (!extend(offset, sectionSize)) {
      why = "its sections reach beyond the file's end (a truncated file)";
      return std::nullopt;
    }
  }
  return ImageLayout{ImageKind::kElf, end, size, 0};
}

// Follows the chain of PE headers, each located through the one before, and takes the furthest end
// of headers, section data and symbol table as the image's end. A signature table then limits
// where content may reach.
std::optional<ImageLayout> LocatePe(std::span<const uint8_t> f, std::string& why) {
  const uint64_t size = f.size();
  uint32_t peOffset = 0, signature = 0;
  // The field at 0x3C gives the offset of the PE signature, so the second read depends on the
  // first.
  if (!Read32(f, 0x3C, peOffset) || !Read32(f, peOffset, signature) || signature != 0x00004550) {
    why = "it is not a Windows executable (no PE header)";
    return std::nullopt;
  }
  uint32_t sections = 0, optionalSize = 0, magic = 0;
  const uint64_t coff = uint64_t{peOffset} + 4;
  const uint64_t optional = coff + 20;
  if (!Read16(f, coff + 2, sections) || !Read16(f, coff + 16, optionalSize) || !Read16(f, optional, magic) ||
      (magic != 0x10b && magic != 0x20b)) {
    why = "its PE headers are cut off or of an unknown kind";
    return std::nullopt;
  }
  const bool plus = magic == 0x20b;
  uint32_t headersSize = 0, directoryCount = 0;
  // The 64-bit form has wider fields, which push the directories from 96 to 112; their count sits
  // in the four bytes just before them in both forms.
  const uint64_t directories = optional + (plus ? 112 : 96);
  if (!Read32(f, optional + 60, headersSize) || !Read32(f, directories - 4, directoryCount) ||
      directories > optional + optionalSize) {
    why = "its PE headers are cut off";
    return std::nullopt;
  }
  // Starts from the size of the headers, so that an image without section data still has a proper
  // end.
  ImageLayout layout{ImageKind::kPe, headersSize, size, 0};
  // The section table follows the optional header at its declared size, not at the end of the
  // known directories.
  const uint64_t table = optional + optionalSize;
  if (!Within(table, uint64_t{sections} * 40, size) || headersSize > size) {
    why = "its section table lies beyond the file's end (a truncated file)";
    return std::nullopt;
  }
  for (uint32_t i = 0; i < sections; ++i) {
    uint32_t rawSize = 0, rawOffset = 0;
    Read32(f, table + i * 40 + 16, rawSize);
    Read32(f, table + i * 40 + 20, rawOffset);
    // A section without raw data takes no file space, so its offset is not checked.
    if (rawSize == 0) continue;
    if (!Within(rawOffset, rawSize, size)) {
      why = "its sections reach beyond the file's end (a truncated file)";
      return std::nullopt;
    }
    layout.imageEnd = std::max<uint64_t>(layout.imageEnd, uint64_t{rawOffset} + rawSize);
  }
  // A COFF symbol and string table (debugging builds) follows the sections and belongs to the image.
  uint32_t symbols = 0, symbolCount = 0, stringsSize = 0;
  Read32(f, coff + 8, symbols);
  Read32(f, coff + 12, symbolCount);
  if (symbols != 0) {
    // Symbol records take 18 bytes, and the string table behind them begins with its own four-byte
    // size. Symbols at 1000 with 10 records put the strings at 1180; a stored size of 0 still ends
    // the image at 1184, past that size field.
    const uint64_t strings = uint64_t{symbols} + uint64_t{symbolCount} * 18;
    if (!Read32(f, strings, stringsSize) || !Within(strings, stringsSize, size)) {
      why = "its symbol table reaches beyond the file's end (a truncated file)";
      return std::nullopt;
    }
    layout.imageEnd = std::max<uint64_t>(layout.imageEnd, strings + std::max<uint32_t>(stringsSize, 4));
  }
  // The signature entry is the fifth directory, eight bytes in. Both the count and the header's
  // size must cover it: a 64-bit header needs 112 + 40 = 152 bytes.
  if (directoryCount > 4 && directories + 5 * 8 <= optional + optionalSize) {
    uint32_t certOffset = 0, certSize = 0;
    // Recorded even when the entry is empty, so that the caller learns its place in an unsigned
    // file too.
    layout.securityEntryOffset = directories + 4 * 8;
    Read32(f, layout.securityEntryOffset, certOffset);
    Read32(f, layout.securityEntryOffset + 4, certSize);
    if (certSize != 0) {
      // The certificate table is the one part of a PE file addressed by file offset, and it
      // comes after everything else: what lies between the image and it is signed with the image.
      if (certOffset < layout.imageEnd || !Within(certOffset, certSize, size)) {
        why = "its signature table lies outside the file or inside its image";
        return std::nullopt;
      }
      layout.contentLimit = certOffset;
    }
  }
  return layout;
}

constexpr std::array<uint8_t, 8> kMagic = {'Q', 'I', 'N', 'S', 'T', 'C', 'N', 'T'};
constexpr uint32_t kFormatVersion = 1;
constexpr uint64_t kHeaderSize = 32;
constexpr uint64_t kEntrySize = 48;
constexpr size_t kFieldSize = 16;
constexpr uint32_t kMaxEntries = 256;

// The usual reflected CRC-32, one table lookup per byte; the table is built on the first call and
// kept.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Accepts 1 to 16 capitals, digits or underscores. Lower case fails, which fits EncodeBlock, as it
// stores names in capitals.
bool GoodField(std::string_view s) {
  if (s.empty() || s.size() > kFieldSize) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Converts ASCII letters only, so the result does not depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(std::string s) {
  for (char& c : s) c = Upper(c);
  return s;
}

// The marker's prefix, each byte XOR 0x5A: "\x01installer-content\x02".
constexpr std::array<uint8_t, 19> kMaskedPrefix = {0x5B, 0x33, 0x34, 0x29, 0x2E, 0x3B, 0x36, 0x36, 0x3F, 0x28,
                                                   0x77, 0x39, 0x35, 0x34, 0x2E, 0x3F, 0x34, 0x2E, 0x58};

}  // namespace

// Ignores ASCII case, so a name as the caller spelled it matches its stored form in capitals.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

std::optional<ImageLayout> LocateImage(std::span<const uint8_t> file, std::string& why) {
  if (file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F')
    return LocateElf(file, why);
  if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') return LocatePe(file, why);
  why = file.empty() ? "it is empty" : "it is not an executable (neither ELF nor PE)";
  return std::nullopt;
}

// Sums all sizes first, then fills one zeroed buffer by offset; the zeros also pad short names.
// Nothing is validated here: for DecodeBlock to accept the block, it needs 1 to 256 entries with
// well-formed names and no type and name pair twice.
std::vector<uint8_t> EncodeBlock(const std::vector<Entry>& entries) {
  uint64_t size = kHeaderSize + entries.size() * kEntrySize;
  for (const Entry& e : entries) size += e.bytes.size();
  std::vector<uint8_t> out(size, 0);
  std::copy(kMagic.begin(), kMagic.end(), out.begin());
  Put32(out, 8, kFormatVersion);
  Put32(out, 12, static_cast<uint32_t>(entries.size()));
  Put64(out, 16, size);
  // Data follow the table without gaps: with two entries they start at 32 + 96 = 128, and if the
  // first has 10 bytes the second starts at 138.
  uint64_t data = kHeaderSize + entries.size() * kEntrySize;
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint64_t at = kHeaderSize + i * kEntrySize;
    const std::string type = Upper(entries[i].type), name = Upper(entries[i].name);
    std::copy(type.begin(), type.begin() + std::min(type.size(), kFieldSize), out.begin() + at);
    std::copy(name.begin(), name.begin() + std::min(name.size(), kFieldSize), out.begin() + at + 16);
    Put64(out, at + 32, data);
    Put64(out, at + 40, entries[i].bytes.size());
    std::copy(entries[i].bytes.begin(), entries[i].bytes.end(), out.begin() + data);
    data += entries[i].bytes.size();
  }
  // Must come last, because the checksum covers everything from byte 28, just behind its own
  // field, to the end of the data.
  Put32(out, 24, Crc32(std::span(out).subspan(28)));
  return out;
}

// Checks the block from the outside in: magic, version, size, count, checksum, then the rows. A
// region without the magic is kAbsent and leaves `why` alone. Bytes after the stated size are
// ignored, so the region may be longer than the block.
BlockState DecodeBlock(std::span<const uint8_t> region, std::vector<View>& entries, std::string& why) {
  entries.clear();
  if (region.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), region.begin()))
    return BlockState::kAbsent;
  auto damaged = [&](std::string reason) {
    // Drops rows already decoded, so that a damaged block yields no partial list.
    entries.clear();
    why = std::move(reason);
    return BlockState::kDamaged;
  };
  uint32_t version = 0, count = 0, crc = 0;
  uint64_t size = 0;
  if (!Read32(region, 8, version) || !Read32(region, 12, count) || !Read64(region, 16, size) ||
      !Read32(region, 24, crc))
    return damaged("its content table is cut off");
  if (version != kFormatVersion) return damaged("its content is of another format version");
  // Has to precede first(size), which requires size to lie within the region; the lower bound also
  // makes subspan(28) valid.
  if (size > region.size() || size < kHeaderSize) return damaged("its content is cut off");
  const std::span<const uint8_t> block = region.first(size);
  // Three entries, for example, need a size of at least 32 + 3 * 48 = 176.
  if (count == 0 || count > kMaxEntries || !Within(kHeaderSize, uint64_t{count} * kEntrySize, size))
    return damaged("its content table is cut off or too long");
  if (Crc32(block.subspan(28)) != crc) return damaged("its content does not match its checksum");
  const uint64_t dataStart = kHeaderSize + uint64_t{count} * kEntrySize;
  std::set<std::pair<std::string, std::string>> seen;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = kHeaderSize + uint64_t{i} * kEntrySize;
    auto field = [&](uint64_t offset) {
      const char* p = reinterpret_cast<const char*>(block.data() + at + offset);
      // A name of the full 16 characters has no terminating zero, so the length must be bounded.
      return std::string(p, strnlen(p, kFieldSize));
    };
    View v{field(0), field(16), {}};
    uint64_t offset = 0, length = 0;
    Read64(block, at + 32, offset);
    Read64(block, at + 40, length);
    if (!GoodField(v.type) || !GoodField(v.name)) return damaged("its content table holds a malformed name");
    // An entry may not start inside the header or the table, even if it stays within the block.
    if (offset < dataStart || !Within(offset, length, size)) return damaged("its content table points outside it");
    // Names need to be unique only within a type; the same name under two types is accepted.
    if (!seen.emplace(v.type, v.name).second) return damaged("its content table names " + v.name + " twice");
    v.bytes = block.subspan(offset, length);
    entries.push_back(std::move(v));
  }
  return BlockState::kPresent;
}

std::string ThisVersion() { return INSTALLER_CONTENT_VERSION; }

std::optional<std::string> FindMarkerVersion(std::span<const uint8_t> file) {
  std::string prefix;
  // The table holds the prefix masked, so a search through a program that contains it does not
  // match the table itself.
  for (uint8_t b : kMaskedPrefix) prefix += static_cast<char>(b ^ 0x5A);
  const auto begin = reinterpret_cast<const char*>(file.data());
  const std::string_view text(begin, file.size());
  for (size_t at = text.find(prefix); at != std::string_view::npos; at = text.find(prefix, at + 1)) {
    const size_t start = at + prefix.size();
    const size_t close = text.find('\x03', start);
    // An unterminated or overlong candidate is passed over and the search resumes one byte after
    // its start, so a chance match does not hide a real marker further on.
    if (close == std::string_view::npos || close - start > 32) continue;
    std::string version(text.substr(start, close - start));
    // Returns the first candidate made of visible ASCII without spaces. An empty one passes as
    // well, so a found version can be an empty string.
    if (std::all_of(version.begin(), version.end(), [](char c) { return c > ' ' && c < 127; })) return version;
  }
  return std::nullopt;
}

}  // namespace bundle
