// The 21 asset files: their names, their content, uniqueness beside leftovers, and deletion at close.
#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>

#include "WindowFixture.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Resources.h"

using namespace apptest;

namespace {

// The current second of the local time, which is the first number in a temporary file's name.
int Second() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_sec;
}

// A file that cannot be opened gives an empty vector and no error, so callers check the size
// before they index into the result.
std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

using TempNames = WindowTest;

}  // namespace

TEST_F(TempNames, TheAssetsAreWrittenToTwentyOneFilesInTableOrder) {
  // The folder holds exactly the files of the table, so an extra or missing file fails before any
  // content is compared.
  ASSERT_EQ(temp.Entries().size(), 21u);
  std::set<std::string> distinct(TempFiles.begin(), TempFiles.end());
  EXPECT_EQ(distinct.size(), 21u);
  for (int i = 0; i < TempFileCount; ++i) {
    SCOPED_TRACE(AssetNames[i]);
    EXPECT_EQ(fs::path(TempFiles[i]).parent_path(), temp.path());
    const auto resource = FindResource("ANYOL1", AssetNames[i]);
    ASSERT_TRUE(resource.has_value());
    const std::vector<uint8_t> bytes = ReadFile(TempFiles[i]);
    // The form with four iterators compares the lengths too, so a truncated file does not pass as
    // a matching prefix.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), resource->begin(), resource->end()));
  }
  // The extraction library, the module and the frame are what they say they are.
  const auto library = ReadFile(TempFiles[UnaceAsset]);
  ASSERT_GE(library.size(), 4u);
  // The literal is split because the E would otherwise be read as another hex digit of the escape.
  EXPECT_EQ(std::string(library.begin(), library.begin() + 4), "\x7f" "ELF");
  const auto module = ReadFile(TempFiles[ModuleAsset]);
  ASSERT_GE(module.size(), 1084u);
  // A ProTracker module with 31 samples carries its four-letter tag at offset 1080, which is why
  // at least 1084 bytes are required above.
  EXPECT_EQ(std::string(module.begin() + 1080, module.begin() + 1084), "M.K.");
  EXPECT_TRUE(FindResource("RCDATA", "MUSIC").has_value()) << "the playback library travels along";
  EXPECT_EQ(ExeFolder, WithBackslash(fs::path(Application->ExeName()).parent_path().string()));
}

TEST_F(TempNames, NamesAreTheSecondsThenACountFromZero) {
  // The seconds may turn during creation; then build again until all 21 share one second.
  for (int attempt = 0; attempt < 5; ++attempt) {
    ScratchFolder fresh;
    // Each attempt gets an empty folder, so that no earlier file pushes the count away from zero.
    setenv("TMPDIR", fresh.str().c_str(), 1);
    const int before = Second();
    Rebuild();
    // Equal readings before and after mean that all the names were made within one second. With
    // second 7 they run from ~fs70.tmp to ~fs720.tmp.
    if (Second() != before) continue;
    for (int i = 0; i < TempFileCount; ++i)
      EXPECT_EQ(TempFiles[i], fresh.str() + "/~fs" + std::to_string(before) + std::to_string(i) + ".tmp");
    form->Close();
    return;
  }
  FAIL() << "the clock's seconds kept turning";
}

TEST_F(TempNames, ALeftoverFileMakesTheNextNumberAndNamesStayUnique) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    ScratchFolder fresh;
    setenv("TMPDIR", fresh.str().c_str(), 1);
    const int s = Second();
    const std::string prefix = fresh.str() + "/~fs" + std::to_string(s);
    // The temporary stream is closed at the end of the statement, so the 22 characters are on disk
    // before the next name is made.
    std::ofstream(prefix + "0.tmp") << "left by an earlier run";
    const std::string name = MakeTempName();
    // If the second turned, the name may start from another prefix on which the leftover has no
    // bearing, so the attempt is repeated.
    if (Second() != s) continue;
    EXPECT_EQ(name, prefix + "1.tmp");
    EXPECT_TRUE(fs::exists(name)) << "the name is reserved by an empty file";
    EXPECT_EQ(fs::file_size(name), 0u);
    EXPECT_EQ(ReadFile(prefix + "0.tmp").size(), 22u) << "the leftover is untouched";
    break;
  }

  // Seconds and counts run together (second 1 count 10 and second 11 count 0 are both ~fs110):
  // with every second's first names taken, the names handed out are still new and distinct.
  ScratchFolder crowded;
  setenv("TMPDIR", crowded.str().c_str(), 1);
  std::set<std::string> taken;
  // Twelve counts for each of the 60 seconds take every name a search starting at zero would try
  // first, whichever second the clock shows. Pairs that spell the same name simply write the same
  // file again.
  for (int s = 0; s < 60; ++s)
    for (int n = 0; n < 12; ++n) {
      const std::string name = crowded.str() + "/~fs" + std::to_string(s) + std::to_string(n) + ".tmp";
      std::ofstream(name) << "x";
      taken.insert(name);
    }
  std::set<std::string> handed;
  for (int i = 0; i < 30; ++i) {
    const std::string name = MakeTempName();
    EXPECT_EQ(taken.count(name), 0u) << name;
    // The insertion reports false for a name that was already handed out, so this catches
    // duplicates among the 30.
    EXPECT_TRUE(handed.insert(name).second) << name;
    EXPECT_TRUE(fs::exists(name));
  }
}

// A slash is added unless the path already ends in one, and an empty path becomes the root.
TEST_F(TempNames, WithBackslashEndsAPathWithOneSeparator) {
  EXPECT_EQ(WithBackslash("/"), "/");
  EXPECT_EQ(WithBackslash("/home/games/"), "/home/games/");
  EXPECT_EQ(WithBackslash("/home/games"), "/home/games/");
  EXPECT_EQ(WithBackslash(""), "/");
  EXPECT_EQ(WithBackslash("a\\"), "a\\/") << "a backslash is an ordinary character here";
}

TEST_F(TempNames, CloseDeletesEveryFileEvenWhenOneCannotBeDeleted) {
  ShowStill();
  // Asset FONT2's file is replaced by a folder that holds something: it cannot be deleted as a file.
  const std::string stuck = TempFiles[Font2Asset];
  fs::remove(stuck);
  fs::create_directory(stuck);
  // With something inside, the folder also withstands a delete call that would remove an empty
  // one.
  std::ofstream(stuck + "/inside") << "x";
  // A leftover of someone else that is not ours stays too.
  std::ofstream(temp.str() + "/~fs99999.tmp") << "x";

  form->Close();
  EXPECT_FALSE(form->Visible());
  std::vector<std::string> left = {"~fs99999.tmp", fs::path(stuck).filename().string()};
  // Which of the two names comes first depends on the second in the stuck file's name, so the
  // expected list is sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(temp.Entries(), left);
  for (int i = 0; i < TempFileCount; ++i) {
    // The loop goes on past the stuck entry, so the assets after it in the table must be gone as
    // well.
    if (i == Font2Asset) continue;
    EXPECT_FALSE(fs::exists(TempFiles[i])) << AssetNames[i];
  }
  EXPECT_EQ(MusicEngine, nullptr);
}

TEST_F(TempNames, ClosingFreesTheMusicAndATogglePastCloseDoesNothing) {
  ShowStill();
  ASSERT_NE(MusicEngine, nullptr);
  form->Close();
  EXPECT_EQ(MusicEngine, nullptr);
  EXPECT_FALSE(form->DXTimer1->Enabled());
  const bool before = MusicOff;
  form->ToggleMusic();
  form->ToggleMusicInstalling();
  EXPECT_EQ(MusicOff, before);
}

TEST_F(TempNames, AnAssetThatCannotBeWrittenIsReportedAndEndsTheStartUp) {
  const std::string missing = temp.str() + "/missing";
  // The folder is never created, so the first attempt to create a file in it fails.
  setenv("TMPDIR", missing.c_str(), 1);
  std::vector<drive::Dialog> boxes;
  TForm1* broken = nullptr;
  {
    DialogAnswers answers({CloseBox(boxes)});
    Application->CreateForm(broken);
  }
  ASSERT_NE(broken, nullptr);
  EXPECT_FALSE(broken->CreationComplete);
  // One box for the whole start-up shows that the remaining assets were not tried after the first
  // failure.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot create file " + missing + "/" + fs::path(TempFiles[UnaceAsset]).filename().string() +
                               ": No such file or directory");
  EXPECT_EQ(boxes[0].icon, MB_ICONERROR);
  EXPECT_EQ(broken->FrameOverlay, nullptr) << "the start-up went no further";
  // This second form is held in a local pointer, so the test deletes it itself.
  delete broken;
}
