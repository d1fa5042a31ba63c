// Volume names and the limits of splitting (the layout itself is checked per case in
// ContainerTest's Layout).
#include <gtest/gtest.h>

#include "tests/acepack/TestSupport.h"

namespace acepack_test {
namespace {

namespace aw = ace::writer;

TEST(Volumes, NamesFollowTheArchive) {
  const struct {
    const char* archive;
    unsigned index;
    const char* name;
  } cases[] = {
      {"out/demo.ace", 0, "out/demo.ace"}, {"out/demo.ace", 1, "out/demo.c00"},  {"out/demo.ace", 11, "out/demo.c10"},
      {"out/demo.ace", 100, "out/demo.c99"}, {"out/demo.ace", 101, "out/demo.100"}, {"out/demo.ace", 255, "out/demo.254"},
      {"demo", 1, "demo.c00"},               {"a.b/demo.ACE", 2, "a.b/demo.c01"},
  };
  for (const auto& c : cases) EXPECT_EQ(aw::VolumeName(c.archive, c.index).string(), c.name);
}

TEST(Volumes, ContinuedEntryKeepsItsFieldsInEverySegment) {
  aw::Options o;
  o.level = 3;
  o.volumeSize = 3000;
  const std::vector<aw::Entry> entries = {File("big.txt", Text(60000, 21))};
  const std::vector<Header> h = Walk(aw::BuildArchive(entries, o));
  unsigned segments = 0;
  for (const Header& s : h) {
    if (s.type == 0) continue;
    ++segments;
    EXPECT_EQ(s.name, "big.txt");
    EXPECT_EQ(s.originalSize, 60000u);
    EXPECT_EQ(s.crc, h[1].crc);
    EXPECT_EQ(s.compression, 1);
  }
  EXPECT_GT(segments, 2u);
}

TEST(Volumes, RefusesSizesThatCannotWork) {
  aw::Options o;
  o.level = 0;
  const std::vector<aw::Entry> one = {File("f", Noise(5000, 1))};
  o.volumeSize = 31;  // not even the main header
  EXPECT_THROW(aw::BuildArchive(one, o), aw::Error);
  o.volumeSize = 60;  // a header, but not a file header with one byte
  EXPECT_THROW(aw::BuildArchive(one, o), aw::Error);
  // More folders than one volume holds: a volume may only end inside a file's data.
  std::vector<aw::Entry> folders;
  for (int k = 0; k < 40; ++k) folders.push_back(Folder("folder" + std::to_string(k)));
  folders.push_back(File("f", Noise(5000, 2)));
  o.volumeSize = 1000;
  EXPECT_THROW(aw::BuildArchive(folders, o), aw::Error);
  // Past the 256 volumes a one-byte volume number can count.
  o.volumeSize = 200;
  const std::vector<aw::Entry> large = {File("f", Noise(40000, 3))};
  EXPECT_THROW(aw::BuildArchive(large, o), aw::Error);
}

TEST(Volumes, SplitsBetweenFoldersWhenAFileCanGiveUpItsLastByte) {
  // The file fills the first volume exactly; the folder after it cannot end the volume,
  // so the file's last byte moves on with it.
  aw::Options o;
  o.level = 0;
  o.volumeSize = 1000;
  const size_t fill = 1000 - 31 - 36;
  const std::vector<aw::Entry> entries = {File("f", Noise(fill, 4)), Folder("after")};
  const std::vector<Bytes> volumes = aw::BuildArchive(entries, o);
  ASSERT_EQ(volumes.size(), 2u);
  const std::vector<Header> h = Walk(volumes);
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[1].flags & 0x3000, 0x2000);
  EXPECT_EQ(h[1].packedSize, fill - 1);
  EXPECT_EQ(h[3].flags & 0x3000, 0x1000);
  EXPECT_EQ(h[3].packedSize, 1u);
  EXPECT_EQ(h[4].name, "after");
}

TEST(Volumes, ExistingVolumesAreNeitherReplacedNorDeletedUnlessTold) {
  // Which files of the archive's names exist beforehand; each must be named in the refusal
  // and left as it was.
  const std::vector<std::vector<std::string>> cases = {
      {"pack.c01"}, {"pack.c05"}, {"pack.ace", "pack.c00", "pack.c01"}, {"pack.c99", "pack.100"},
  };
  aw::Options o;
  o.level = 0;
  o.volumeSize = 1000;
  const std::vector<aw::Entry> entries = {File("payload.bin", Noise(2500, 8))};  // three volumes
  for (const auto& existing : cases) {
    TempDir dir;
    for (const std::string& name : existing) WriteFile(dir.path() / name, Bytes{'o', 'l', 'd'});
    try {
      aw::WriteArchive(dir.path() / "pack.ace", entries, o);
      ADD_FAILURE() << "written over " << existing.front();
    } catch (const aw::Error& e) {
      for (const std::string& name : existing)
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    for (const std::string& name : existing) EXPECT_EQ(ReadFile(dir.path() / name), (Bytes{'o', 'l', 'd'})) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(existing.size()));

    aw::Options told = o;
    told.overwrite = true;
    EXPECT_EQ(aw::WriteArchive(dir.path() / "pack.ace", entries, told).volumes, 3u);
    EXPECT_NE(ReadFile(dir.path() / "pack.c01"), (Bytes{'o', 'l', 'd'}));
  }
}

}  // namespace
}  // namespace acepack_test

namespace acepack_test {
namespace {

// Packed bytes of every member, joined across volumes: the stream the split cuts.
Bytes PackedStream(const std::vector<Bytes>& volumes) {
  Bytes stream;
  for (const Header& h : Walk(volumes))
    if (h.type != 0) stream.insert(stream.end(), h.data.begin(), h.data.end());
  return stream;
}

TEST(Volumes, ExactCountCutsOnePackedStream) {
  aw::Options o;
  o.level = 5;
  o.solid = true;
  o.volumeSize = 777;  // ignored: the count decides
  std::vector<aw::Entry> entries = MixedTree();
  entries.push_back(File("big/records.bin", Records(90000, 7)));
  const Bytes reference = PackedStream(aw::BuildArchiveInVolumes(entries, o, 1));
  for (unsigned count : {1u, 2u, 3u, 10u, 60u}) {
    SCOPED_TRACE(count);
    const std::vector<Bytes> volumes = aw::BuildArchiveInVolumes(entries, o, count);
    ASSERT_EQ(volumes.size(), count);
    EXPECT_EQ(PackedStream(volumes), reference);
    EXPECT_EQ(TestWithReader(volumes), "");
    TempDir out;
    EXPECT_EQ(ExtractWithReader(volumes, out.path()), "");
    EXPECT_EQ(CompareTree(out.path(), entries), "");
    // Every volume but the last is as full as the first: the split is even, not a tail of slivers.
    for (unsigned i = 1; i + 1 < count; ++i) EXPECT_LE(volumes[i].size(), volumes[0].size());
  }
}

TEST(Volumes, ExactCountRefusesCountsThePayloadCannotFill) {
  aw::Options o;
  o.level = 0;
  const std::vector<aw::Entry> tiny = {File("a.txt", Text(40, 1))};
  EXPECT_THROW(aw::BuildArchiveInVolumes(tiny, o, 200), aw::Error);
  EXPECT_THROW(aw::BuildArchiveInVolumes(tiny, o, 0), aw::Error);
  EXPECT_THROW(aw::BuildArchiveInVolumes(tiny, o, aw::kMaxVolumes + 1), aw::Error);
  EXPECT_EQ(aw::BuildArchiveInVolumes(tiny, o, 2).size(), 2u);
}

}  // namespace
}  // namespace acepack_test
