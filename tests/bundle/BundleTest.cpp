// The content after an executable's image: where ELF and PE images end, the block's table, and
// refusal of every damaged or hostile block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>

#include "platform/bundle/Bundle.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// Exercises the bundle library from the outside: LocateImage finds where an executable's image
// ends and how far content may reach, EncodeBlock and DecodeBlock carry named entries in that
// space, and FindMarkerVersion reads a version out of an image. Input is either built in memory or
// is this test program's own file. The Put helpers write little-endian numbers into a buffer that
// must already be large enough; MakePe uses them to lay out headers, and the damage cases use them
// to overwrite single fields of a good block.
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(Bytes& b, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A PE32+ file: headers in the first 0x400 bytes, sections (raw offset, raw size), and an optional
// certificate table at the end.
Bytes MakePe(std::vector<std::pair<uint32_t, uint32_t>> sections, uint32_t fileSize, uint32_t certOffset = 0,
             uint32_t certSize = 0) {
  Bytes f(fileSize, 0);
  f[0] = 'M';
  f[1] = 'Z';
  // This field points to the PE signature, and the offsets below count from it: section count at
  // 0x80 + 6, optional header size at 0x80 + 0x14, optional header at 0x80 + 0x18.
  Put32(f, 0x3C, 0x80);
  Put32(f, 0x80, 0x00004550);
  Put16(f, 0x86, static_cast<uint32_t>(sections.size()));
  Put16(f, 0x94, 240);  // optional header size: 112 + 16 directories of 8
  const size_t optional = 0x98;
  // The PE32+ magic. It decides the layout: in this form the directories start at 112.
  Put16(f, optional, 0x20b);
  Put32(f, optional + 60, 0x400);  // size of headers
  Put32(f, optional + 108, 16);    // directories
  // Directory 4 is the certificate table. Unlike the other directories it holds a file offset
  // rather than a virtual address, so it can be compared with the file size directly.
  Put32(f, optional + 112 + 4 * 8, certOffset);
  Put32(f, optional + 112 + 4 * 8 + 4, certSize);
  // Each section header takes 40 bytes, with the raw size stored before the raw offset, the
  // reverse of the pair's order. The table starts at 0x188, which leaves room for 15 sections
  // below 0x400.
  const size_t table = optional + 240;
  for (size_t i = 0; i < sections.size(); ++i) {
    Put32(f, table + i * 40 + 16, sections[i].second);
    Put32(f, table + i * 40 + 20, sections[i].first);
  }
  return f;
}

// The common reflected CRC-32, worked out bit by bit. It must give the same result as the
// library's checksum: otherwise the resealed cases below would be refused for their checksum, and
// the table checks they are meant for would not be reached.
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// The marker, put together at run time so that this program does not carry it.
std::string Marker(const std::string& version) { return std::string("\x01install") + "er-content\x02" + version + "\x03"; }

Bytes OwnExecutable() {
#ifdef _WIN32
  // A null module handle stands for the running program; the buffer has room for the longest path
  // Windows supports.
  wchar_t path[32768];
  GetModuleFileNameW(nullptr, path, 32768);
  std::ifstream in(path, std::ios::binary);
#else
  std::ifstream in("/proc/self/exe", std::ios::binary);
#endif
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Image, OwnExecutableEndsAtItsFileEnd) {
  const Bytes self = OwnExecutable();
  ASSERT_GT(self.size(), 1000u);
  std::string why;
  const auto layout = bundle::LocateImage(self, why);
  ASSERT_TRUE(layout) << why;
  EXPECT_EQ(layout->imageEnd, self.size());
  EXPECT_EQ(layout->contentLimit, self.size());
  // Cut short, the headers point past the end.
  const Bytes cut(self.begin(), self.begin() + static_cast<std::ptrdiff_t>(self.size() / 2));
  EXPECT_FALSE(bundle::LocateImage(cut, why));
  EXPECT_NE(why.find("truncated"), std::string::npos) << why;
}

TEST(Image, PeEndsAfterItsLastSectionAndBeforeItsSignature) {
  std::string why;
  // The image ends at the furthest raw data, 0x600 + 0x400 = 0xA00. The third section has no raw
  // data and adds nothing. Without a certificate table, content may run to the file's end.
  auto layout = bundle::LocateImage(MakePe({{0x400, 0x200}, {0x600, 0x400}, {0xA00, 0}}, 0x1000), why);
  ASSERT_TRUE(layout) << why;
  EXPECT_EQ(layout->kind, bundle::ImageKind::kPe);
  EXPECT_EQ(layout->imageEnd, 0xA00u);
  EXPECT_EQ(layout->contentLimit, 0x1000u);
  // The certificate fills 0xE00 to 0x1000, so content has to fit between 0x600 and 0xE00.
  layout = bundle::LocateImage(MakePe({{0x400, 0x200}}, 0x1000, 0xE00, 0x200), why);
  ASSERT_TRUE(layout) << why;
  EXPECT_EQ(layout->imageEnd, 0x600u);
  EXPECT_EQ(layout->contentLimit, 0xE00u);
  EXPECT_NE(layout->securityEntryOffset, 0u);
}

TEST(Image, RefusesWhatIsNoImageOrPointsOutside) {
  // In the wrapping case 0xFFFFFF00 + 0x200 is 0x100 in 32 bits, which would seem to lie inside
  // the file. The signature cases reach 0x900 in a file of 0x800 bytes, and start at 0x500 in an
  // image that ends at 0x600.
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"text", Bytes{'#', '!', '/', 'b', 'i', 'n'}},
      {"pe header offset outside", [] {
         Bytes f = MakePe({{0x400, 0x200}}, 0x800);
         Put32(f, 0x3C, 0x7FFFFFF0);
         return f;
       }()},
      {"section beyond end", MakePe({{0x400, 0x2000}}, 0x800)},
      {"section offset wraps", MakePe({{0xFFFFFF00, 0x200}}, 0x800)},
      {"signature beyond end", MakePe({{0x400, 0x200}}, 0x800, 0x700, 0x200)},
      {"signature inside image", MakePe({{0x400, 0x200}}, 0x800, 0x500, 0x100)},
      {"elf cut to its header", Bytes{0x7F, 'E', 'L', 'F', 2, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(bundle::LocateImage(c.file, why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

TEST(Block, RoundTripsItsEntries) {
  const std::vector<bundle::Entry> entries = {
      {"ANYOL1", "SCREEN", Bytes(1000, 7)}, {"anyol1", "content", Bytes{1, 2, 3}}, {"RCDATA", "EMPTY", {}}};
  Bytes region = bundle::EncodeBlock(entries);
  region.resize(region.size() + 5, 0);  // padding before a signature follows the block
  std::vector<bundle::View> views;
  std::string why;
  ASSERT_EQ(bundle::DecodeBlock(region, views, why), bundle::BlockState::kPresent) << why;
  ASSERT_EQ(views.size(), 3u);
  // This entry went in as "anyol1" and "content": types and names come back in capitals.
  EXPECT_EQ(views[1].type, "ANYOL1");
  EXPECT_EQ(views[1].name, "CONTENT");
  EXPECT_EQ(Bytes(views[0].bytes.begin(), views[0].bytes.end()), entries[0].bytes);
  EXPECT_EQ(Bytes(views[1].bytes.begin(), views[1].bytes.end()), entries[1].bytes);
  EXPECT_TRUE(views[2].bytes.empty());
  // No bytes, or plain zeros, mean that there is no block, which is a different answer from a
  // damaged one.
  EXPECT_EQ(bundle::DecodeBlock(Bytes{}, views, why), bundle::BlockState::kAbsent);
  EXPECT_EQ(bundle::DecodeBlock(Bytes(100, 0), views, why), bundle::BlockState::kAbsent);
}

TEST(Block, RefusesEveryDamage) {
  // Two entries make a table from 32 to 127. The second entry starts at 80 with its name at 96,
  // where the last case writes "SCREEN" to repeat the first entry's type and name.
  const Bytes good = bundle::EncodeBlock({{"ANYOL1", "SCREEN", Bytes(300, 9)}, {"ANYOL1", "FONT1", Bytes(50, 3)}});
  // Field offsets: version 8, count 12, size 16, checksum 24, entries from 32 (48 bytes each:
  // type, name, offset at +32, size at +40).
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool resealed = true;  // the checksum made right again: the table's own checks must catch it
  } cases[] = {
      {"cut short", [](Bytes& b) { b.resize(b.size() - 1); }, false},
      {"cut in its table", [](Bytes& b) { b.resize(40); }, false},
      {"a byte flipped", [](Bytes& b) { b[200] ^= 1; }, false},
      {"another version", [](Bytes& b) { Put32(b, 8, 2); }},
      {"size beyond the region", [](Bytes& b) { Put64(b, 16, uint64_t{1} << 62); }},
      {"no entries", [](Bytes& b) { Put32(b, 12, 0); }},
      {"a huge count", [](Bytes& b) { Put32(b, 12, 0xFFFFFFFF); }},
      {"offset into the table", [](Bytes& b) { Put64(b, 32 + 32, 8); }},
      {"size wraps", [](Bytes& b) { Put64(b, 32 + 40, ~uint64_t{0} - 10); }},
      {"offset past the end", [](Bytes& b) { Put64(b, 32 + 32, 1u << 20); }},
      {"a bad name", [](Bytes& b) { b[32 + 16] = '/'; }},
      {"a name twice", [](Bytes& b) { std::memcpy(&b[80 + 16], "SCREEN\0\0", 8); }},
  };
  for (const auto& c : cases) {
    Bytes b = good;
    c.damage(b);
    // Done after the damage, since the sum runs from byte 28 to the end. Version, count and size
    // lie before that, so the sum does not cover them.
    if (c.resealed) Put32(b, 24, Crc32(b.data() + 28, b.size() - 28));
    std::vector<bundle::View> views;
    std::string why;
    EXPECT_EQ(bundle::DecodeBlock(b, views, why), bundle::BlockState::kDamaged) << c.name;
    // Refusal is all or nothing: entries that were still in order must not be handed out either.
    EXPECT_TRUE(views.empty()) << c.name;
  }
}

TEST(Marker, FoundInAnInstallerImageOnly) {
  const std::string marker = Marker(bundle::ThisVersion());
  Bytes image(5000, 0x90);
  // An arbitrary position, so the search has to look through the image rather than at a fixed
  // place.
  std::copy(marker.begin(), marker.end(), image.begin() + 1234);
  EXPECT_EQ(bundle::FindMarkerVersion(image), bundle::ThisVersion());
  const std::string other = Marker("97");
  Bytes older(5000, 0);
  std::copy(other.begin(), other.end(), older.begin() + 10);
  EXPECT_EQ(bundle::FindMarkerVersion(older), "97");
  // This program links the library but not the installer's lookup: it carries no marker itself.
  EXPECT_FALSE(bundle::FindMarkerVersion(OwnExecutable()));
}
