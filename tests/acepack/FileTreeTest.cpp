// Archives from the file system: entries named relative to the folders named, and files
// written safely (no overwriting unless asked, nothing left behind on failure).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "tests/acepack/TestSupport.h"

namespace acepack_test {
namespace {

namespace aw = ace::writer;

// Gives each test a fresh tree: a payload folder with nested, empty and zero-length items, a
// single file beside it, and a folder outside the payload for links to point to. All of it lies in
// a temporary directory owned by the fixture.
class FileTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path p = root();
    fs::create_directories(p / "payload/docs/deep");
    fs::create_directories(p / "payload/empty");
    WriteFile(p / "payload/readme.txt", Text(4000, 1));
    WriteFile(p / "payload/docs/deep/notes.txt", Text(900, 2));
    WriteFile(p / "payload/docs/tool.bin", Records(3000, 3));
    WriteFile(p / "payload/docs/nothing", {});
    WriteFile(p / "single.dat", Noise(100, 4));
    fs::create_directories(p / "outside");
    WriteFile(p / "outside/linked.txt", Text(50, 5));
  }
  fs::path root() const { return dir_.path(); }

  // Puts kind and name into one string, so that a single comparison covers the names, the order
  // and whether an entry is a folder.
  std::vector<std::string> Names(const std::vector<aw::Entry>& entries) {
    std::vector<std::string> names;
    for (const aw::Entry& e : entries) names.push_back((e.folder ? "D " : "F ") + e.name);
    return names;
  }

  TempDir dir_;
};

TEST_F(FileTree, NamesAreRelativeToTheFolderNamedFoldersFirst) {
  const std::vector<fs::path> inputs = {root() / "payload", root() / "single.dat"};
  // The payload folder gets no entry itself and its name is not part of the others. Folders come
  // before all files, each group sorted; the file named directly keeps just its last component.
  const std::vector<std::string> expected = {"D docs",          "D docs/deep",        "D empty",
                                             "F docs/deep/notes.txt", "F docs/nothing", "F docs/tool.bin",
                                             "F readme.txt",    "F single.dat"};
  EXPECT_EQ(Names(aw::CollectEntries(inputs)), expected);
}

TEST_F(FileTree, TakesTimesAndAttributesFromTheFiles) {
  const fs::path file = root() / "payload/readme.txt";
  // The seconds are even on purpose: DOS times count in steps of two seconds, so an odd value
  // would be rounded.
  const std::chrono::sys_seconds time{std::chrono::seconds{1704164646}};  // 2024-01-02 03:04:06 UTC
  fs::last_write_time(file, std::chrono::file_clock::from_sys(time));
  // Without any write bit: read-only, which Windows keeps as an attribute.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::vector<fs::path> inputs = {file, root() / "single.dat"};
  const std::vector<aw::Entry> entries = aw::CollectEntries(inputs);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].time, aw::DosTimeFromUnix(1704164646));
  // 0x20 is what a plain file gets, as the second entry shows; the missing write permission adds
  // 0x01.
  EXPECT_EQ(entries[0].attributes, 0x21u);
  EXPECT_EQ(entries[1].attributes, 0x20u);
  EXPECT_EQ(entries[0].source, file);
}

TEST_F(FileTree, LeavesOutTheArchiveLinksToFoldersAndSpecialFiles) {
  const fs::path p = root() / "payload";
  std::vector<std::string> special;
#ifndef _WIN32
  // Windows has no fifos, and the C++ library of mingw-w64 makes no links: there only the
  // archive itself is left out.
  fs::create_directory_symlink(root() / "outside", p / "folderlink");
  // A link to a file is followed and archived under the link's own name, unlike the folder link
  // above and the dangling one below.
  fs::create_symlink(root() / "outside/linked.txt", p / "filelink.txt");
  fs::create_symlink(root() / "missing", p / "dangling");
  ASSERT_EQ(::mkfifo((p / "fifo").c_str(), 0600), 0);
  // In sorted order, to match the sorted list of reported paths at the end.
  special = {"dangling", "fifo", "folderlink"};
#endif
  WriteFile(p / "old.ace", {1, 2, 3});
  std::vector<std::string> skipped;
  const std::vector<fs::path> inputs = {p};
  // Spelled differently from the path the folder walk arrives at, so comparing the plain text of
  // the two would not find the match.
  const std::vector<fs::path> skip = {p / "docs/../old.ace"};
  const std::vector<aw::Entry> entries = aw::CollectEntries(
      inputs, skip, [&](const fs::path& path, const std::string&) { skipped.push_back(path.filename().string()); });
  const std::vector<std::string> names = Names(entries);
  // The links exist just where the list above was filled, so the file link can be expected under
  // the same condition.
  if (!special.empty()) {
    EXPECT_NE(std::find(names.begin(), names.end(), "F filelink.txt"), names.end());
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "F readme.txt"), names.end());
  for (const char* absent : {"D folderlink", "F dangling", "F fifo", "F old.ace"})
    EXPECT_EQ(std::find(names.begin(), names.end(), absent), names.end()) << absent;
  std::sort(skipped.begin(), skipped.end());
  // The callback reports links and special files but not the archive, which was left out at the
  // caller's request.
  EXPECT_EQ(skipped, special);
}

TEST_F(FileTree, MissingInputIsAnError) {
  const std::vector<fs::path> inputs = {root() / "nope"};
  EXPECT_THROW(aw::CollectEntries(inputs), aw::Error);
}

TEST_F(FileTree, WrittenArchiveExtractsToTheSameTree) {
  const std::vector<fs::path> inputs = {root() / "payload"};
  const std::vector<aw::Entry> entries = aw::CollectEntries(inputs);
  aw::Options o;
  o.solid = true;
  // Small enough for several volumes, so that the solid stream also has to continue across files.
  o.volumeSize = 2500;
  const fs::path archive = root() / "out/payload.ace";
  // WriteArchive does not create missing folders; without this line it would fail.
  fs::create_directory(root() / "out");
  const aw::Summary s = aw::WriteArchive(archive, entries, o);
  EXPECT_GE(s.volumes, 2u);
  std::vector<Bytes> volumes;
  uint64_t bytes = 0;
  for (unsigned k = 0; k < s.volumes; ++k) {
    // Number 0 is the archive's own path, and the following numbers are the further volumes.
    volumes.push_back(ReadFile(aw::VolumeName(archive, k)));
    bytes += volumes.back().size();
  }
  EXPECT_EQ(s.archiveBytes, bytes);
  // The first number past the reported count must not exist, so no extra volume was written
  // unreported.
  EXPECT_FALSE(fs::exists(aw::VolumeName(archive, s.volumes)));
  const fs::path out = root() / "extracted";
  fs::create_directory(out);
  EXPECT_EQ(ExtractWithReader(volumes, out), "");
  EXPECT_EQ(CompareTree(out, entries), "");
}

TEST_F(FileTree, RefusesToOverwriteUnlessTold) {
  const fs::path archive = root() / "a.ace";
  const std::vector<aw::Entry> small = {File("x", Text(10, 1))};
  WriteFile(archive, {9});
  aw::Options o;
  EXPECT_THROW(aw::WriteArchive(archive, small, o), aw::Error);
  // The refusal must come before the existing file is opened for writing, or its content would be
  // lost.
  EXPECT_EQ(ReadFile(archive), Bytes{9});
  // A leftover next volume alone also belongs to some archive of that name.
  fs::remove(archive);
  WriteFile(aw::VolumeName(archive, 1), {9});
  EXPECT_THROW(aw::WriteArchive(archive, small, o), aw::Error);

  // Told to, it replaces the archive and drops the stale volumes of the old one.
  WriteFile(archive, {9});
  // Volume 1 is still there from the step above, so the old set is now complete from 0 to 2 while
  // the new archive needs a single volume.
  WriteFile(aw::VolumeName(archive, 2), {9});
  o.overwrite = true;
  EXPECT_EQ(aw::WriteArchive(archive, small, o).volumes, 1u);
  // Written to disk or built in memory, the same entries and options give the same bytes.
  EXPECT_EQ(ReadFile(archive), aw::BuildArchive(small, o)[0]);
  EXPECT_FALSE(fs::exists(aw::VolumeName(archive, 1)));
  EXPECT_FALSE(fs::exists(aw::VolumeName(archive, 2)));
}

TEST_F(FileTree, FailureLeavesNothingAndKeepsTheOldArchive) {
  const fs::path archive = root() / "a.ace";
  WriteFile(archive, {7});
  aw::Options o;
  o.overwrite = true;
  // The 3000 bytes of noise do not shrink, so at 400 bytes a volume they need at least eight
  // volumes. Several are therefore finished by the time the second entry is reached.
  o.volumeSize = 400;
  std::vector<aw::Entry> entries = {File("first", Noise(3000, 1)), File("bad/../name", {1})};
  EXPECT_THROW(aw::WriteArchive(archive, entries, o), aw::Error);
  // The name is refused before anything is written; a failure while writing volumes
  // (a source file that vanished) must clean up the volumes written so far.
  entries[1] = aw::Entry{};
  entries[1].name = "vanished";
  // The name is fine and the file is missing, so the error arises when its data is read, after the
  // first entry.
  entries[1].source = root() / "gone";
  EXPECT_THROW(aw::WriteArchive(archive, entries, o), aw::Error);
  std::vector<std::string> left;
  // Lists the whole folder instead of probing for expected names, so leftover temporary files
  // under any name would show up as well.
  for (const auto& it : fs::directory_iterator(root())) left.push_back(it.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.ace", "outside", "payload", "single.dat"}));
  // Even with overwrite set, the old archive may be replaced only once the new one is complete.
  EXPECT_EQ(ReadFile(archive), Bytes{7});
}

}  // namespace
}  // namespace acepack_test
