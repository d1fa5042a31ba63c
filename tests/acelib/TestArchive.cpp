/*
 * Turns hand-chosen tokens and file entries into the exact bytes of compressed streams and
 * archives. StreamWriter only collects tokens; FinishBits later codes them with two fixed
 * TableCoder tables, and BitWriter packs the bits into words. Such a stream goes into an Entry as
 * its packed data, and BuildArchive wraps it in checksummed headers, encrypting and splitting it
 * where asked. WriteVolumes then puts the result on disk under the names of a volume set.
 * Sha256Hex stands apart and needs none of the other helpers.
 */
#include "TestArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/acelib/core/Bytes.h"
#include "platform/acelib/core/Cipher.h"
#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/core/Huffman.h"

namespace acetest {

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

void BitWriter::Put(uint32_t value, int bits) {
  for (int b = bits - 1; b >= 0; --b) bits_.push_back(((value >> b) & 1) != 0);
}

// Bits fill each word from the top, but the word is stored low byte first: a single 1 bit becomes
// 00 00 00 80. The padding goes into bits_ itself, so a later Put continues after it, on a word
// boundary.
Bytes BitWriter::Finish() {
  while (bits_.size() % 32) bits_.push_back(false);
  Bytes out;
  for (size_t w = 0; w < bits_.size(); w += 32) {
    uint32_t v = 0;
    for (int b = 0; b < 32; ++b) v = (v << 1) | (bits_[w + b] ? 1u : 0u);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  return out;
}

// lengths must not be empty. lengths_ keeps the lengths as given, because Transmit sends them in
// symbol order, while the sorting works on a copy.
TableCoder::TableCoder(std::vector<uint8_t> lengths, int maxLen)
    : lengths_(std::move(lengths)), codes_(lengths_.size(), 0), codeLen_(lengths_.size(), 0) {
  std::vector<uint8_t> len = lengths_;
  std::vector<uint16_t> sym(len.size());
  for (size_t k = 0; k < sym.size(); ++k) sym[k] = static_cast<uint16_t>(k);
  ace::OrderByLength(len.data(), sym.data(), static_cast<int>(len.size()));
  int used = 0;
  while (used < static_cast<int>(len.size()) && len[used]) ++used;
  // With one used symbol, or none, the symbol sorted first gets the one-bit code 0, whatever
  // length was passed.
  if (used < 2) {
    len[0] = 1;
    used = 1;
  }
  // c holds the next code left-aligned in maxLen bits. Codes are handed out from the shortest
  // length to the longest, and each one advances c by the share of the code space it takes. With
  // length 9 and maxLen 11 the step is 4, so the codes come out as 0, 1, 2 and so on.
  uint32_t c = 0;
  for (int k = used - 1; k >= 0; --k) {
    codes_[sym[k]] = c >> (maxLen - len[k]);
    codeLen_[sym[k]] = len[k];
    c += 1u << (maxLen - len[k]);
  }
}

void TableCoder::Encode(BitWriter& w, int symbol) const {
  if (codeLen_.at(symbol) == 0) throw std::logic_error("symbol without a code");
  w.Put(codes_[symbol], codeLen_[symbol]);
}

// Sends the count, the length range, a small table for the deltas, and then the deltas with zero
// runs shortened. For 284 lengths of 9, lower is 8 and upper is 2, so every value is 1: the first
// delta is 1 and the other 283 are 0, sent as 14 runs of 19 and one of 17.
void TableCoder::Transmit(BitWriter& w) const {
  const int count = static_cast<int>(lengths_.size());
  int lo = 99, hi = 0;
  for (uint8_t l : lengths_)
    if (l) {
      lo = std::min<int>(lo, l);
      hi = std::max<int>(hi, l);
    }
  int lower = 0, upper = 1;
  if (hi) {
    lower = lo - 1;
    upper = hi - lower + 1;
  }
  std::vector<int> delta(count);
  int prev = 0;
  for (int i = 0; i < count; ++i) {
    const int v = lengths_[i] ? lengths_[i] - lower : 0;
    // The second modulo is needed because % keeps the sign in C++: going from 1 to 0 with upper 2
    // gives -1, which becomes 1.
    delta[i] = ((v - prev) % upper + upper) % upper;
    prev = v;
  }
  w.Put(static_cast<uint32_t>(count - 1), 9);
  w.Put(static_cast<uint32_t>(lower), 4);
  w.Put(static_cast<uint32_t>(upper), 4);
  // Deltas stay below upper, which leaves the symbol upper free to mark a run of zeros. All upper
  // + 1 symbols get 4-bit codes, and the loop below announces each of those lengths in 3 bits.
  TableCoder width(std::vector<uint8_t>(static_cast<size_t>(upper + 1), 4), 7);
  for (int k = 0; k <= upper; ++k) w.Put(4, 3);
  for (int i = 0; i < count;) {
    int run = 0;
    while (i + run < count && delta[i + run] == 0 && run < 19) ++run;
    // A run of 4 to 19 fits the 4-bit field as 0 to 15; shorter runs go out as single zero deltas.
    if (run >= 4) {
      width.Encode(w, upper);
      w.Put(static_cast<uint32_t>(run - 4), 4);
      i += run;
    } else {
      width.Encode(w, delta[i]);
      ++i;
    }
  }
}

StreamWriter::StreamWriter() = default;

void StreamWriter::Literal(uint8_t b) { tokens_.push_back({0, b, 0, 0, -1}); }

void StreamWriter::Literals(const Bytes& data) {
  for (uint8_t b : data) Literal(b);
}

// The symbol gives the bit width of distance - 1, and the extra bits hold what lies below its top
// bit. Distance 300 gives x = 299, width 9, symbol 269 and extra 43 in 8 bits. The distance must
// be at least 1, and the length must lie between base and base + 255, since the length table has
// 256 symbols.
void StreamWriter::Match(uint32_t distance, uint32_t length) {
  const uint32_t x = distance - 1;
  const int b = static_cast<int>(std::bit_width(x));
  const uint32_t extra = b >= 2 ? x - (1u << (b - 1)) : 0;
  const uint32_t base = x <= 255 ? 2 : x <= 8191 ? 3 : 4;
  tokens_.push_back({0, 260 + b, extra, b >= 2 ? b - 1 : 0, static_cast<int>(length - base)});
}

// k must stay below 4, because symbol 260 already belongs to Match.
void StreamWriter::Repeat(int k, uint32_t length) {
  tokens_.push_back({0, 256 + k, 0, 0, static_cast<int>(length - (k < 2 ? 2 : 3))});
}

// The switch symbol counts towards its LZ block, but the mode and parameters after it are raw bits
// and do not.
void StreamWriter::Switch(int mode, const std::vector<std::pair<uint32_t, int>>& params) {
  tokens_.push_back({0, 283, 0, 0, -1});
  Raw(static_cast<uint32_t>(mode), 8);
  for (const auto& [value, bits] : params) Raw(value, bits);
}

void StreamWriter::EndBlock() { tokens_.push_back({2, 0, 0, 0, -1}); }

void StreamWriter::Raw(uint32_t value, int bits) { tokens_.push_back({1, 0, value, bits, -1}); }

// The gap to size must not be 1 or 2, as no match at this distance is that short. A gap of 260 is
// split into 100 and 160, because 258 would leave 2.
void MatchesUpTo(StreamWriter& s, Bytes& want, size_t size) {
  while (want.size() < size) {
    const size_t left = size - want.size();
    // Distance 300 takes at least 3 bytes: a remainder of 259..261 is split unevenly.
    const size_t len = left > 258 + 3 ? 258 : left > 258 ? 100 : left;
    s.Match(300, static_cast<uint32_t>(len));
    for (size_t k = 0; k < len; ++k) want.push_back(want[want.size() - 300]);
  }
}

// want must be empty on entry and at must be 300 or more, since both targets are compared with
// want's whole size. Everything lands in one block, as EndBlock is not called.
Bytes StreamSwitchingAt(size_t at, size_t size, Bytes& want) {
  StreamWriter s;
  for (int i = 0; i < 300; ++i) {
    s.Literal(static_cast<uint8_t>(i * 5));
    want.push_back(static_cast<uint8_t>(i * 5));
  }
  MatchesUpTo(s, want, at);
  s.Switch(0, {});
  MatchesUpTo(s, want, size);
  return s.Finish();
}

Bytes StreamWriter::Finish() {
  BitWriter w;
  for (bool b : FinishBits()) w.Put(b, 1);
  return w.Finish();
}

// Each block header needs the number of symbols before they are written, which is why tokens are
// stored first and coded here. The tokens are left as they were, so the call can be repeated with
// the same result.
std::vector<bool> StreamWriter::FinishBits() {
  const TableCoder main(std::vector<uint8_t>(284, 9), 11);
  const TableCoder lengths(std::vector<uint8_t>(256, 8), 11);
  BitWriter w;
  int left = 0;
  for (size_t i = 0; i < tokens_.size(); ++i) {
    const Token& t = tokens_[i];
    if (t.kind == 2) {
      if (left != 0) throw std::logic_error("block count mismatch");
      continue;
    }
    // Raw bits are written where they stand and never open a block, so those at the start of a
    // stream come before the first table.
    if (t.kind == 1) {
      w.Put(t.extra, t.extraBits);
      continue;
    }
    if (left == 0) {
      // Looks ahead to the next block end and counts main symbols only. The count is sent in 15
      // bits, so a block can hold at most 32767 of them.
      for (size_t j = i; j < tokens_.size() && tokens_[j].kind != 2; ++j) left += tokens_[j].kind == 0;
      main.Transmit(w);
      lengths.Transmit(w);
      w.Put(static_cast<uint32_t>(left), 15);
    }
    main.Encode(w, t.symbol);
    if (t.extraBits) w.Put(t.extra, t.extraBits);
    if (t.lengthSymbol >= 0) lengths.Encode(w, t.lengthSymbol);
    --left;
  }
  return w.Bits();
}

namespace {

constexpr uint32_t kTime = 0x58221883;

// The checksum and the 16-bit size cover the body alone, not these four leading bytes, so the body
// must be complete before this call.
Bytes Header(const Bytes& body) {
  Bytes h(4);
  ace::PutLe16(h.data(), ace::Crc16(body.data(), body.size()));
  ace::PutLe16(h.data() + 2, static_cast<uint16_t>(body.size()));
  h.insert(h.end(), body.begin(), body.end());
  return h;
}

Bytes MainHeader(const ArchiveOptions& o, bool multi, int volume) {
  Bytes b(27, 0);
  b[0] = 0;
  ace::PutLe16(b.data() + 1, static_cast<uint16_t>((o.solid ? 0x8000 : 0) | (multi ? 0x0800 : 0)));
  std::memcpy(b.data() + 3, "**ACE**", 7);
  b[10] = o.versionExtract;
  b[11] = 20;
  b[12] = 2;
  b[13] = static_cast<uint8_t>(volume);
  ace::PutLe32(b.data() + 14, kTime);
  return Header(b);
}

// Size and checksum describe the original data, while packSize is the part that follows this
// header. All parts of a split file therefore repeat the same size and checksum.
Bytes FileHeader(const Entry& e, uint16_t flags, uint32_t packSize) {
  Bytes b(31, 0);
  b[0] = 1;
  ace::PutLe16(b.data() + 1, flags);
  ace::PutLe32(b.data() + 3, packSize);
  ace::PutLe32(b.data() + 7, static_cast<uint32_t>(e.data.size()));
  ace::PutLe32(b.data() + 11, kTime);
  ace::PutLe32(b.data() + 15, e.directory ? 0x10 : e.attributes);
  ace::PutLe32(b.data() + 19, e.crcOverride ? e.crcOverride : ace::Crc32(e.data.data(), e.data.size()));
  b[23] = static_cast<uint8_t>(e.method);
  b[24] = 3;
  ace::PutLe16(b.data() + 25, static_cast<uint16_t>(e.dictCode));
  ace::PutLe16(b.data() + 29, static_cast<uint16_t>(e.name.size()));
  b.insert(b.end(), e.name.begin(), e.name.end());
  return Header(b);
}

}  // namespace

// volumeSize limits packed data only; headers are not counted. With a limit of 100, an entry of
// 250 packed bytes becomes parts of 100, 100 and 50 with flags 0x2000, 0x3000 and 0x1000.
std::vector<Bytes> BuildArchive(const std::vector<Entry>& entries, const ArchiveOptions& o) {
  const bool multi = o.volumeSize > 0;
  std::vector<Bytes> volumes(1, MainHeader(o, multi, 0));
  size_t room = o.volumeSize;
  for (const Entry& e : entries) {
    Bytes packed = e.directory ? Bytes{} : e.method == 0 ? e.data : e.packed;
    uint16_t flags = static_cast<uint16_t>(0x0001 | e.extraFlags);
    if (!e.password.empty()) {
      flags |= 0x4000;
      // The cipher input is filled with zeros to a multiple of 8, so 11 bytes become 16.
      // Encryption comes before splitting, which lets one cipher chain run across all volumes of
      // an entry.
      packed.resize((packed.size() + 7) / 8 * 8, 0);
      ace::CbcEncryptor(e.password).Encrypt(packed.data(), packed.size());
    }
    size_t at = 0;
    uint16_t cont = 0;
    // The body runs at least once, so directories and empty files still get a header.
    do {
      size_t n = packed.size() - at;
      uint16_t more = 0;
      // If the previous entry filled the volume exactly, room is 0 and this entry starts with an
      // empty part before moving on to the next volume.
      if (multi && n > room) {
        n = room;
        more = 0x2000;
      }
      Bytes& v = volumes.back();
      const Bytes h = FileHeader(e, static_cast<uint16_t>(flags | cont | more), static_cast<uint32_t>(n));
      v.insert(v.end(), h.begin(), h.end());
      v.insert(v.end(), packed.begin() + static_cast<ptrdiff_t>(at), packed.begin() + static_cast<ptrdiff_t>(at + n));
      at += n;
      if (multi) room -= n;
      if (more) {
        volumes.push_back(MainHeader(o, multi, static_cast<int>(volumes.size())));
        room = o.volumeSize;
        cont = 0x1000;
      }
    } while (at < packed.size());
  }
  return volumes;
}

std::string WriteVolumes(const std::string& folder, const std::string& base, const std::vector<Bytes>& volumes) {
  for (size_t i = 0; i < volumes.size(); ++i) {
    std::string name = folder + "/" + base;
    if (i == 0) {
      name += ".ace";
    } else {
      // Numbering starts at the second volume and has at least two digits: index 1 gives .c00,
      // index 11 gives .c10 and index 101 gives .c100.
      const std::string n = std::to_string(i - 1);
      name += ".c" + std::string(n.size() < 2 ? 1 : 0, '0') + n;
    }
    WriteFile(name, volumes[i]);
  }
  return folder + "/" + base + ".ace";
}

// A file that cannot be opened reads as empty.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::string Sha256Hex(const Bytes& data) {
  static const uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  Bytes m = data;
  const uint64_t bitLen = static_cast<uint64_t>(data.size()) * 8;
  // The marker byte and zeros leave exactly 8 bytes for the big-endian bit length. Three bytes of
  // data fill one block of 64, but 56 bytes already need two, since the marker no longer fits
  // before the length.
  m.push_back(0x80);
  while (m.size() % 64 != 56) m.push_back(0);
  for (int i = 7; i >= 0; --i) m.push_back(static_cast<uint8_t>(bitLen >> (8 * i)));
  auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  for (size_t off = 0; off < m.size(); off += 64) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = static_cast<uint32_t>(m[off + 4 * i]) << 24 | static_cast<uint32_t>(m[off + 4 * i + 1]) << 16 |
             static_cast<uint32_t>(m[off + 4 * i + 2]) << 8 | m[off + 4 * i + 3];
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies, and the sums are added back into h afterwards, so each block
    // builds on the result of the one before.
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      hh = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
  }
  std::string out;
  char buf[9];
  for (uint32_t v : h) {
    std::snprintf(buf, sizeof buf, "%08x", v);
    out += buf;
  }
  return out;
}

}  // namespace acetest
