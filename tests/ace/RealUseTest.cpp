// The component over the real library in situations of real use: an encrypted solid archive
// whose first entry is skipped, a volume missing in the middle of a set, and a set started from
// a later volume.
#include "Support.h"

using namespace unacetest;

namespace {

class RealUse : public ComponentFixture {};

}  // namespace

TEST_F(RealUse, EncryptedSolidEntriesAfterASkippedOneAreExtracted) {
  // Every entry after the first is mostly a copy of the first: packed, it refers back to it.
  const std::string first = Noise(20000, 4);
  const std::string second = first + "-second";
  const std::string third = second + "-third";
  ace::writer::Options options;
  options.solid = true;
  options.password = "amberlattice";  // the component's password
  options.overwrite = true;
  const std::vector<ace::writer::Entry> entries = {File("a.bin", first), File("b.bin", second), File("c.bin", third)};
  ace::writer::WriteArchive(dir / "solid.ace", entries, options);
  struct Case {
    const char* why;
    TKXOverwriteACE mode;
    bool folderInPlace;  // else a file of the same name, kept
    size_t errors;       // reports about a.bin
  };
  const Case cases[] = {
      {"kept because it exists", AceAsk, false, 0},
      {"a folder in its place", AceAlways, true, 1},
  };
  Load(1);
  // Asked, "no" for the first entry, to its password request as well: the password still
  // serves the history.
  unace->OnOverWrite = [](TObject*, const std::string&, const std::string& FileName) {
    return FileName == "a.bin" ? AceNo : AceYes;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir out;
    if (c.folderInPlace)
      fs::create_directories(out / "a.bin");
    else
      WriteFile(out / "a.bin", "mine");
    log.lines.clear();
    unace->Overwrite = c.mode;
    EXPECT_TRUE(ExtractTo(dir / "solid.ace", out.Path()));
    EXPECT_EQ(ReadFile(out / "b.bin"), second);
    EXPECT_EQ(ReadFile(out / "c.bin"), third);
    EXPECT_EQ(log.Starting("error").size(), c.errors);
    for (const std::string& line : log.Starting("error")) EXPECT_EQ(line.rfind("error 576|a.bin|", 0), 0u) << line;
    EXPECT_EQ(watcher.Texts(), std::vector<std::string>{});
  }
}

TEST_F(RealUse, AMissingVolumeIsReportedOnceByItsName) {
  const std::string a = Noise(3000, 1), b = Noise(3000, 2), c = Noise(3000, 3);
  ASSERT_EQ(WriteArchive(dir / "set.ace", {File("a.txt", a), File("b.bin", b), File("c.txt", c)}, 4000), 3u);
  fs::remove(dir / "set.c00");
  Load(3);
  EXPECT_FALSE(ExtractTo(dir / "set.ace", dir / "out"));
  const std::string missing = (dir / "set.c00").string();
  EXPECT_EQ(log.Starting("error"),
            std::vector<std::string>{"error 550|" + missing +
                                     "|Open for read|ACE_CALLBACK_ERROR_OPENARCHIVEREAD|Could not open archive"});
  EXPECT_EQ(watcher.Texts(), std::vector<std::string>{}) << "no checksum dialog for an entry cut short";
  EXPECT_EQ(log.lines.back(), "completed");
  EXPECT_FALSE(fs::exists(dir / "out/b.bin"));
}

TEST_F(RealUse, ASetStartedFromALaterVolumeIsExtractedFromItsFirst) {
  const std::string a = Noise(3000, 5), b = Noise(3000, 6);
  ASSERT_EQ(WriteArchive(dir / "later.ace", {File("a.txt", a), File("b.txt", b)}, 4000), 2u);
  Load(2);
  EXPECT_TRUE(ExtractTo(dir / "later.c00", dir / "out"));
  EXPECT_EQ(log.Starting("disk"), (std::vector<std::string>{"disk 1/2 " + (dir / "later.ace").string(),
                                                           "disk 2/2 " + (dir / "later.c00").string()}));
  EXPECT_EQ(ReadFile(dir / "out/a.txt"), a);
  EXPECT_EQ(ReadFile(dir / "out/b.txt"), b);
  EXPECT_TRUE(log.Starting("error").empty());
}
