// Headers, flags, versions and checksums of what the writer produces.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/acelib/core/Cipher.h"
#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/writer/Headers.h"
#include "platform/acelib/writer/MemberName.h"
#include "tests/acepack/TestSupport.h"

namespace acepack_test {
namespace {

namespace aw = ace::writer;

TEST(Container, ReproducesThePublishedStoredArchive) {
  aw::Options o;
  o.level = 0;
  o.dictionaryBits = 20;
  const std::vector<aw::Entry> entries = {File("hello.txt", {'h', 'e', 'l', 'l', 'o'}, 0x58221883)};
  // The 80 bytes are a main header of 31 (size field 0x1b = 27, plus the 4 bytes of checksum and
  // size before it), a file header of 44 (0x28 = 40, plus 4) and the 5 bytes of "hello".
  const Bytes expected = {
      0xb3, 0xe9, 0x1b, 0x00, 0x00, 0x00, 0x00, 0x2a, 0x2a, 0x41, 0x43, 0x45, 0x2a, 0x2a, 0x0a, 0x14,
      0x02, 0x00, 0x83, 0x18, 0x22, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14,
      0x0c, 0x28, 0x00, 0x01, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x83, 0x18,
      0x22, 0x58, 0x20, 0x00, 0x00, 0x00, 0x79, 0x59, 0xef, 0xc9, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00,
      0x09, 0x00, 0x68, 0x65, 0x6c, 0x6c, 0x6f, 0x2e, 0x74, 0x78, 0x74, 0x68, 0x65, 0x6c, 0x6c, 0x6f};
  EXPECT_EQ(aw::BuildArchive(entries, o), std::vector<Bytes>{expected});
}

class Layout : public ::testing::TestWithParam<RoundTripCase> {};

// Everything a reader relies on, checked header by header for every round-trip case.
TEST_P(Layout, FollowsTheFormat) {
  const aw::Options& o = GetParam().options;
  const std::vector<aw::Entry> entries = GetParam().entries();
  const std::vector<Bytes> volumes = aw::BuildArchive(entries, o);
  const std::vector<Header> headers = Walk(volumes);

  // Index of the entry the next file header must describe. It moves on when a segment without the
  // continuation flag 0x2000 has been seen, so an entry split over volumes is checked once per
  // segment.
  size_t entry = 0;
  uint64_t joined = 0;  // packed bytes of the current entry so far
  Bytes data;
  for (size_t k = 0; k < headers.size(); ++k) {
    const Header& h = headers[k];
    SCOPED_TRACE("header " + std::to_string(k) + " (" + h.name + ") in volume " + std::to_string(h.volume));
    EXPECT_TRUE(h.crcOk);
    if (h.type == 0) {
      // The version follows the option, not the members: with blocked set it is 20 even if no
      // member ends up using method 2.
      EXPECT_EQ(h.versionToExtract, o.blocked ? 20 : 10);
      EXPECT_EQ(h.volumeNumber, h.volume);
      EXPECT_EQ((h.flags & 0x8000) != 0, o.solid);
      EXPECT_EQ((h.flags & 0x0800) != 0, o.volumeSize != 0);
      // The comment belongs to the first volume; later volumes must not carry its flag.
      EXPECT_EQ((h.flags & 0x0002) != 0, h.volume == 0 && !o.comment.empty());
      // 0x9802 is 0x8000, 0x1000, 0x0800 and 0x0002. Three of these are tied to options above;
      // 0x1000 is let through without a condition.
      EXPECT_EQ(h.flags & ~0x9802, 0) << "unexpected main flags " << h.flags;
      // A volume starts with its main header; every volume but the last ends inside an entry.
      if (h.volume > 0) {
        EXPECT_NE(headers[k - 1].flags & 0x2000, 0) << "volume ends between entries";
      }
      continue;
    }
    // An assertion rather than an expectation, since a surplus file header would make the next
    // line index past the end.
    ASSERT_LT(entry, entries.size());
    const aw::Entry& e = entries[entry];
    // Entries without data get special treatment below: stored with no packed bytes, neither solid
    // nor encrypted, whatever the options say.
    const bool empty = e.folder || e.data.empty();
    EXPECT_EQ(h.type, 1);
    EXPECT_EQ(h.name.find('/'), std::string::npos);
    EXPECT_EQ(h.name, aw::StoredName(e.name));
    EXPECT_EQ(h.time, e.time);
    // Size and checksum describe the whole entry in each of its segments, not the part that lies
    // in this volume.
    EXPECT_EQ(h.originalSize, e.data.size());
    EXPECT_EQ(h.crc, ace::Crc32(e.data.data(), e.data.size()));
    EXPECT_EQ(h.attributes, e.folder ? 0x10u : 0x20u);
    EXPECT_EQ(h.quality, o.level);
    // The dictionary is kept as its bit count less ten, so 20 bits give 10 and the smallest value
    // is 0 at 10 bits.
    EXPECT_EQ(h.parameters, o.dictionaryBits - 10);
    EXPECT_EQ((h.flags & 0x8000) != 0, o.solid && !empty);
    EXPECT_EQ(h.flags & 0x0001, 0x0001);
    const bool encrypted = !o.password.empty() && !empty;
    EXPECT_EQ((h.flags & 0x4000) != 0, encrypted);
    EXPECT_EQ(h.flags & ~0xF001, 0) << "unexpected file flags " << h.flags;
    if (empty) {
      EXPECT_EQ(h.compression, 0);
      EXPECT_EQ(h.packedSize, 0u);
    } else {
      // A volume with no room for data must not get a bare file header. The test for the first
      // segment below relies on this too, as it takes zero joined bytes to mean that nothing came
      // before.
      EXPECT_GT(h.packedSize, 0u) << "empty segment";
      EXPECT_LE(h.compression, o.blocked ? 2 : 1);
    }
    if (o.level == 0) {
      EXPECT_EQ(h.compression, 0);
    }
    // Both counters are cleared when an entry ends, so they are zero and empty just at its first
    // segment; later segments need 0x1000, continued from the previous volume.
    const bool first = joined == 0 && data.empty();
    EXPECT_EQ((h.flags & 0x1000) != 0, !first);
    if (h.flags & 0x2000) {
      EXPECT_TRUE(k + 1 < headers.size() && headers[k + 1].type == 0) << "a continued entry must end its volume";
    }
    // Segments are joined before anything is decrypted or compared, because the cipher chain and
    // the packed stream run on across volume borders.
    data.insert(data.end(), h.data.begin(), h.data.end());
    joined += h.packedSize;
    if (!(h.flags & 0x2000)) {
      if (encrypted) {
        // Whole cipher blocks, the padding after the stream zeros.
        ASSERT_EQ(data.size() % 8, 0u);
        ace::CbcDecryptor(o.password).Decrypt(data.data(), data.size());
        if (h.compression == 0) {
          // Stored data shows its padding exactly: 11 bytes fill (11 + 7) / 8 * 8 = 16, so the
          // last 5 must be zeros. A compressed stream's true length is not in the header, so its
          // padding is not examined here.
          ASSERT_EQ(data.size(), (e.data.size() + 7) / 8 * 8);
          EXPECT_EQ(std::count(data.begin() + static_cast<std::ptrdiff_t>(e.data.size()), data.end(), 0),
                    static_cast<std::ptrdiff_t>(data.size() - e.data.size()));
          // Drops the padding so that the comparison with the entry's data below sees the same
          // length.
          data.resize(e.data.size());
        }
      }
      if (h.compression == 0) {
        EXPECT_EQ(data, e.data);
      } else {
        // Compression that does not gain should have fallen back to storing. Encrypted members are
        // exempt because padding can add up to 7 bytes, and so are method 2 members of solid
        // archives.
        if (!(o.solid && h.compression == 2) && !encrypted) {
          EXPECT_LT(data.size(), e.data.size());
        }
        // Packed streams are whole 32-bit words; encryption keeps this, as its blocks are 8 bytes.
        EXPECT_EQ(data.size() % 4, 0u);
      }
      ++entry;
      joined = 0;
      data.clear();
    }
  }
  // Also catches a last segment still marked as continued, which would leave the count one short.
  EXPECT_EQ(entry, entries.size());
  if (o.volumeSize != 0) {
    // The limit covers the complete volume, headers included.
    for (const Bytes& v : volumes) EXPECT_LE(v.size(), o.volumeSize);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Layout, ::testing::ValuesIn(RoundTripCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& c) { return c.param.name; });

TEST(Container, WideSizesUseTheSixtyFourBitHeader) {
  aw::FileHeader h;
  h.name = "big";
  h.originalSize = 0x123456789ull;
  h.packedSize = 0x100000000ull;
  h.crc = 0xAABBCCDD;
  const Bytes b = aw::EncodeFileHeader(h);
  ASSERT_EQ(b.size(), aw::FileHeaderSize(h));
  // Four bytes of checksum and size, 39 of fixed fields and 3 of name. The two sizes take 8 bytes
  // each here instead of 4, hence 39 where the narrow header has 31.
  ASSERT_EQ(b.size(), 4u + 39 + 3);
  EXPECT_EQ(b[4], 3);
  EXPECT_EQ(b[5] & 0x05, 0x05);
  // Little-endian: the low word of 0x100000000 at 7 to 10 is zero, and the one bit above it lands
  // in the first byte of the high word.
  EXPECT_EQ(b[7 + 4], 0x01);        // PACK_SIZE high word
  EXPECT_EQ(b[15], 0x89);           // ORIG_SIZE at 15
  EXPECT_EQ(b[31], 0xDD);           // CRC32 at 31
  EXPECT_EQ(b[41], 3);              // FNAME_SIZE at 41
  EXPECT_EQ(std::string(b.begin() + 43, b.end()), "big");
  // The header checksum is the low half of a CRC-32 over all that follows the first four bytes.
  EXPECT_EQ(b[0] | b[1] << 8, ace::Crc32(b.data() + 4, b.size() - 4) & 0xFFFF);
}

TEST(Container, BlockedMethodOnlyWhereAFilterHelps) {
  aw::Options o;
  o.blocked = true;
  const std::vector<aw::Entry> entries = {File("code", Records(20000, 1)), File("sound", Samples(20000, 2)),
                                          File("text", Text(20000, 3)), File("tiny", Records(500, 4))};
  const std::vector<Header> h = Walk(aw::BuildArchive(entries, o));
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0].versionToExtract, 20);
  EXPECT_EQ(h[1].compression, 2);
  EXPECT_EQ(h[2].compression, 2);
  EXPECT_EQ(h[3].compression, 1);
  // The same kind of data as the first member, but at 500 bytes it stays with the plain method.
  EXPECT_EQ(h[4].compression, 1);
  // And the filters pay: the same members without them come out larger.
  o.blocked = false;
  const std::vector<Header> plain = Walk(aw::BuildArchive(entries, o));
  EXPECT_LT(h[1].packedSize, plain[1].packedSize);
  // In whole numbers, more than a tenth smaller: if the plain size were 10000, the filtered one
  // would have to be below 9000.
  EXPECT_LT(h[2].packedSize * 10, plain[2].packedSize * 9);
}

TEST(Container, AttributesAsGivenWithTheFolderBitFromTheEntryKind) {
  std::vector<aw::Entry> entries = {File("hidden.txt", {1}), Folder("system"), File("plain", {2})};
  entries[0].attributes = 0x33;  // read-only, hidden, folder (wrong for a file), archive
  entries[1].attributes = 0x04;
  const std::vector<Header> h = Walk(aw::BuildArchive(entries, {}));
  ASSERT_EQ(h.size(), 4u);
  // 0x33 loses the folder bit 0x10 and becomes 0x23; the folder below gains it, 0x04 becoming
  // 0x14.
  EXPECT_EQ(h[1].attributes, 0x23u);
  EXPECT_EQ(h[2].attributes, 0x14u);
  EXPECT_EQ(h[3].attributes, 0x20u);
}

TEST(Container, ArchiveTimeIsTheNewestEntrysUnlessGiven) {
  // The newest entry stands in the middle, so taking the first or the last one's time would fail.
  const std::vector<aw::Entry> entries = {File("a", {1}, 0x50000000), File("b", {2}, 0x58221883),
                                          Folder("c", 0x40000000)};
  aw::Options o;
  EXPECT_EQ(Walk(aw::BuildArchive(entries, o))[0].time, 0x58221883u);
  // Older than all three entries, which shows that a given time wins instead of joining the
  // comparison.
  o.time = 0x21000021;
  EXPECT_EQ(Walk(aw::BuildArchive(entries, o))[0].time, 0x21000021u);
}

TEST(Container, CompressesWhatIsCompressibleAndStoresWhatIsNot) {
  aw::Options o;
  o.level = 5;
  const std::vector<aw::Entry> entries = {File("text", Text(50000, 3)), File("noise", Noise(5000, 3))};
  const std::vector<Header> h = Walk(aw::BuildArchive(entries, o));
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[1].compression, 1);
  // The bound is 17500 bytes, 35 percent of the input.
  EXPECT_LT(h[1].packedSize, 50000u * 35 / 100);
  EXPECT_EQ(h[2].compression, 0);
  EXPECT_EQ(h[2].packedSize, 5000u);
}

TEST(Container, RefusesWhatItCannotWrite) {
  const auto fails = [](std::vector<aw::Entry> entries, aw::Options o) {
    EXPECT_THROW(aw::BuildArchive(entries, o), aw::Error);
  };
  aw::Options o;
  o.level = 6;
  fails({File("a", {1})}, o);
  // Back to the defaults, so that the level left over from the case before cannot be what causes
  // the refusal.
  o = {};
  o.dictionaryBits = 9;
  fails({File("a", {1})}, o);
  o.dictionaryBits = 23;
  fails({File("a", {1})}, o);
  o = {};
  o.comment.assign(32768, 'c');
  fails({File("a", {1})}, o);
  // Equal names are refused even though the contents differ, and in the next case even though one
  // entry is a file and the other a folder.
  fails({File("a", {1}), File("a", {2})}, {});
  fails({File("a/b", {1}), Folder("a/b")}, {});
  fails({File("../a", {1})}, {});
}

struct NameCase {
  const char* name;
  const char* stored;  // nullptr: refused
};

TEST(MemberName, StoredRelativeWithBackslashesOrRefused) {
  // Some pairs mark the borders of a rule: ".." is refused as a whole path component but allowed
  // inside a name, and "nul.txt" is refused as a device name with an extension while "console.txt"
  // merely begins like one.
  const NameCase cases[] = {
      {"a.txt", "a.txt"},
      {"dir/sub/file.bin", "dir\\sub\\file.bin"},
      {"setup..exe", "setup..exe"},
      {"v1..2/x", "v1..2\\x"},
      {".hidden", ".hidden"},
      {"with space/na me", "with space\\na me"},
      {"console.txt", "console.txt"},
      {"", nullptr},
      {"/etc/passwd", nullptr},
      {"a//b", nullptr},
      {"a/", nullptr},
      {"..", nullptr},
      {"a/../b", nullptr},
      {"./a", nullptr},
      {"a\\b", nullptr},
      {"c:/x", nullptr},
      {"x:y", nullptr},
      {"what?", nullptr},
      {"a*b", nullptr},
      {"pipe|", nullptr},
      {"<x>", nullptr},
      {"quote\"", nullptr},
      {"tab\there", nullptr},
      {"trailing ", nullptr},
      {"trailing./x", nullptr},
      {"CON", nullptr},
      {"dir/nul.txt", nullptr},
      {"com1", nullptr},
      {"LPT9.doc", nullptr},
      {"caf\xc3\xa9", nullptr},
      {"\xe9t\xe9", nullptr},
  };
  for (const NameCase& c : cases) {
    if (c.stored) {
      EXPECT_EQ(aw::StoredName(c.name), c.stored);
    } else {
      EXPECT_THROW(aw::StoredName(c.name), aw::Error) << c.name;
    }
  }
  // The longest name allowed is 1024 bytes; one more is refused.
  EXPECT_NO_THROW(aw::StoredName(std::string(1024, 'n')));
  EXPECT_THROW(aw::StoredName(std::string(1025, 'n')), aw::Error);
}

TEST(MemberName, ErrorNamesTheEntryAndTheReason) {
  try {
    aw::StoredName("data/../../etc");
    FAIL();
  } catch (const aw::Error& e) {
    EXPECT_NE(std::string(e.what()).find("data/../../etc"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find(".."), std::string::npos);
  }
}

TEST(MemberName, EveryUnstorableNameIsListedInOneRefusal) {
  const std::vector<aw::Entry> entries = {
      File("fine.txt", Text(10, 1)), File("bad:colon", {}),   File("ctl\x01name", {}),
      Folder("ok"),                  File("ok/trailing.", {}), File("fine.txt", {}),
  };
  try {
    aw::BuildArchive(entries, aw::Options{});
    FAIL() << "no refusal";
  } catch (const aw::NameError& e) {
    std::vector<std::string> names;
    for (const auto& r : e.refused()) {
      names.push_back(r.name);
      EXPECT_FALSE(r.why.empty());
    }
    // Names come in entry order. Of the two equal ones just the repeat is listed, so "fine.txt"
    // appears once, at the end.
    EXPECT_EQ(names, (std::vector<std::string>{"bad:colon", "ctl\x01name", "ok/trailing.", "fine.txt"}));
    EXPECT_NE(std::string(e.what()).find("occurs twice"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace acepack_test
