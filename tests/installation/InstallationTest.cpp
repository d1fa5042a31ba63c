// Whole installation runs from the folder screen's "install": both archives, the bars and the
// title while they extract, error reports, abort and the music word pressed during a run, the
// completion box only after a clean run, and a library that cannot be used.
#include "Payload.h"
#include "ace/TarnAce.h"
#include "graph64/graph64.h"
#include "platform/toolkit/DXTimer.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/acelib/core/Crc32.h"
#include "platform/toolkit/Resources.h"

using namespace installtest;

namespace {

const std::string Complete = "Install complete!";

std::string Report(int code, const std::string& name, const std::string& event, const std::string& command,
                   const std::string& status) {
  return "ErrorCode: #" + std::to_string(code) + "\r\nFilename: " + name + "\r\nEvent: " + event +
         "\r\nProc: " + command + "\r\nStatus: " + status + "\r\n";
}

std::string AbortReport(const std::string& volume) {
  return Report(0, volume, "System", "Abort", "Extraction process abnormally terminated.");
}

// The primary archive in 49 volumes, a file in a folder and one that the second archive replaces.
struct Primary {
  std::string a = Noise(900, 1), b = Noise(30000, 2), shared = "from the primary archive";
  void Write(const fs::path& folder, unsigned volumes = 49) {
    WriteVolumes(folder / PrimaryName(), {File("a.bin", a), File("docs/b.bin", b), File("shared.txt", shared)},
                 volumes);
  }
};

}  // namespace

TEST_F(InstallRun, BothArchivesVolumeByVolumeThenCompleteAndTheMenu) {
  Primary primary;
  primary.Write(payload.path());
  const std::string extra = Noise(300, 3);
  WriteVolumes(payload.path() / SecondName(), {File("extra/c.bin", extra), File("shared.txt", "from the second")}, 1);
  OnEveryVolume();
  bool timerStopped = true;
  int installingScreen = 0;
  OnEveryProgress([&](int) {
    timerStopped = timerStopped && !form->DXTimer1->Enabled();
    installingScreen += ScreenState == InstallingScreen;
  });

  Install();

  // Bar 2 and the title step through the 49 volumes, then the second archive's first volume,
  // counted on from the first, reads 100.
  std::vector<std::string> expected;
  for (int disk = 1; disk <= 49; ++disk) expected.push_back("Install:" + std::to_string(disk * 100 / 49) + "%");
  expected.push_back("Install:100%");
  EXPECT_EQ(titles, expected);
  EXPECT_EQ(titles.front(), "Install:2%");
  EXPECT_TRUE(timerStopped);
  EXPECT_GT(installingScreen, 0);

  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, Complete);
  EXPECT_EQ(boxes.seen[0].caption, "Install");
  EXPECT_EQ(boxes.seen[0].icon, MB_ICONINFORMATION);
  EXPECT_EQ(boxes.seen[0].title, "Done!");
  EXPECT_EQ(Application->Title(), "Install");

  EXPECT_EQ(Tree(target.path()), (std::vector<std::string>{"a.bin", "docs/", "docs/b.bin", "extra/", "extra/c.bin",
                                                             "shared.txt"}));
  EXPECT_EQ(ReadFile(target.path() / "a.bin"), primary.a);
  EXPECT_EQ(ReadFile(target.path() / "docs/b.bin"), primary.b);
  EXPECT_EQ(ReadFile(target.path() / "extra/c.bin"), extra);
  EXPECT_EQ(ReadFile(target.path() / "shared.txt"), "from the second");  // overwritten by the second archive

  EXPECT_EQ(ScreenState, MenuScreen);
  EXPECT_TRUE(form->DXTimer1->Enabled());
  EXPECT_FALSE(form->DirectoryListBox1->Visible());
  EXPECT_EQ(TargetFolder, target.str() + "/");
  EXPECT_EQ(InstallErrors, 0);
}

TEST_F(InstallRun, TheInstallingScreenShowsTheWordsAndBothBars) {
  Primary primary;
  primary.Write(payload.path(), 3);
  std::unique_ptr<TBitmap64> shown;
  OnEveryVolume([&](int n) {
    if (n == 0) {
      shown = std::make_unique<TBitmap64>(0, 0, 15);
      shown->SetSize(ScreenWidth, ScreenHeight);
      shown->Draw(0, 0, *form->ScreenSurface);
    }
  });
  Install();
  ASSERT_TRUE(shown);
  // As the first volume starts: the frame and the title as every screen has them, the two words
  // at the top, the line above the bars, bar 1 empty and bar 2 at 2 % of the 49 volumes the
  // build expects.
  const uint32_t fill = Colour(155, 155, 255), frame = Colour(40, 40, 80);
  EXPECT_EQ(shown->GetPixel(80, 140), fill);
  EXPECT_EQ(shown->GetPixel(81, 140), frame);
  EXPECT_EQ(shown->GetPixel(80, 160), fill);
  EXPECT_EQ(shown->GetPixel(80 + 2 * 2, 160), fill);
  EXPECT_EQ(shown->GetPixel(80 + 2 * 2 + 1, 160), frame);
  EXPECT_EQ(shown->GetPixel(78, 135), frame);
  EXPECT_EQ(shown->GetPixel(282, 165), frame);
  TBitmap64 words(0, 0, 15);
  words.SetSize(ScreenWidth, ScreenHeight);
  words.FillRect(0, 0, ScreenWidth, ScreenHeight, 0);
  apptest::CopyText(words, 270, 19, "shhh!");
  apptest::CopyText(words, 310, 19, "abort");
  apptest::CopyText(words, 80, 119, "please wait while installing..");
  const uint32_t blue = Colour(0, 0, 40);
  int lit = 0, dark = 0;
  for (int y = 19; y < 130; ++y)
    for (int x = 60; x < 360; ++x) {
      if (y > 30 && y < 115) continue;
      if (words.GetPixel(x, y) != 0) lit += shown->GetPixel(x, y) != blue;
      else if (y >= 115) dark += shown->GetPixel(x, y) == blue;
    }
  EXPECT_GT(lit, 100) << "the words are drawn";
  EXPECT_GT(dark, 1000) << "around them the background is blue";
}

TEST_F(InstallRun, AMissingPrimaryArchiveReportsEachErrorThenTheSecondStillRuns) {
  const std::string extra = Noise(200, 4);
  WriteVolumes(payload.path() / SecondName(), {File("c.bin", extra)}, 1);
  Install();
  const std::string primary = (payload.path() / PrimaryName()).string();
  ASSERT_EQ(boxes.seen.size(), 2u) << "no completion box";
  EXPECT_EQ(boxes.seen[0].text, Report(550, primary, "Open for read", "ACE_CALLBACK_ERROR_OPENARCHIVEREAD",
                                       "Could not open archive"));
  // No volume had started: the window's component was loaded without a file name.
  EXPECT_EQ(boxes.seen[1].text, AbortReport(""));
  for (const auto& box : boxes.seen) EXPECT_EQ(box.caption, "Error report");
  EXPECT_EQ(ReadFile(target.path() / "c.bin"), extra);
  EXPECT_EQ(InstallErrors, 2);
  EXPECT_EQ(ScreenState, MenuScreen);
  EXPECT_EQ(Application->Title(), "Install");

  // Once an error has been reported, no later run ends with the completion box.
  Primary().Write(payload.path(), 2);
  form->EnterFolderScreen();
  boxes.seen.clear();
  Install();
  EXPECT_TRUE(boxes.seen.empty());
  EXPECT_TRUE(fs::exists(target.path() / "a.bin"));
}

TEST_F(InstallRun, AnEntryRefusedForItsNameIsAReportAndTheRunIsNotComplete) {
  // The writer refuses such a name, so it is changed in the written archive: same length, and the
  // file header's checksum (the low 16 bits of the archive CRC over the header after its first
  // four bytes) made again.
  WriteVolumes(payload.path() / PrimaryName(), {File("ok.txt", "fine"), File("xx/escape.txt", "evil")}, 1);
  std::string bytes = ReadFile(payload.path() / PrimaryName());
  const std::string stored = "xx\\escape.txt";
  const size_t name = bytes.find(stored);
  ASSERT_NE(name, std::string::npos);
  const size_t header = name - 35;  // checksum, size and 31 bytes of fields before the name
  const auto u16 = [&](size_t at) {
    return static_cast<unsigned>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  ASSERT_EQ(static_cast<uint8_t>(bytes[header + 4]), 1) << "a file header";
  ASSERT_EQ(u16(name - 2), stored.size()) << "the name's length field";
  bytes.replace(name, 2, "..");
  const uint16_t crc = ace::Crc16(bytes.data() + header + 4, u16(header + 2));
  bytes[header] = static_cast<char>(crc & 0xFF);
  bytes[header + 1] = static_cast<char>(crc >> 8);
  WriteFile(payload.path() / PrimaryName(), bytes);

  Install();
  ASSERT_EQ(boxes.seen.size(), 1u) << "the report, and no completion box";
  EXPECT_EQ(boxes.seen[0].caption, "Error report");
  EXPECT_EQ(boxes.seen[0].text, Report(588, "..\\escape.txt", "Extract", "ACE_CALLBACK_ERROR_CREATION",
                                       "Unsafe name refused: leads out of the target folder"));
  EXPECT_EQ(ReadFile(target.path() / "ok.txt"), "fine");
  EXPECT_EQ(Tree(target.path()), std::vector<std::string>{"ok.txt"});
  EXPECT_FALSE(fs::exists(target.path().parent_path() / "escape.txt"));
  EXPECT_EQ(InstallErrors, 1);
}

TEST_F(InstallRun, AbortDuringTheFirstArchiveSkipsTheSecondAndTheCompletion) {
  const std::string big = Noise(1500000, 5);
  WriteVolumes(payload.path() / PrimaryName(), {File("first.txt", "first"), File("big.bin", big)}, 1);
  WriteVolumes(payload.path() / SecondName(), {File("second.txt", "second")}, 1);
  int steps = 0;
  OnEveryProgress([&](int n) {
    steps = n + 1;
    // Pressed now, handled when the next progress event processes the window's messages.
    if (n == 1) PostClick(330, 21);  // "abort", in the "quit" rectangle
  });
  Install();
  EXPECT_EQ(steps, 3) << "first.txt, then two steps of big.bin";
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, AbortReport((payload.path() / PrimaryName()).string()));
  EXPECT_EQ(boxes.seen[0].caption, "Error report");
  EXPECT_TRUE(InstallAborted);
  // Nothing cut short stays, and the second archive was not touched.
  EXPECT_EQ(Tree(target.path()), std::vector<std::string>{"first.txt"});
  EXPECT_EQ(ScreenState, MenuScreen);
  EXPECT_TRUE(form->DXTimer1->Enabled());
  EXPECT_EQ(Application->Title(), "Install");

  // The next run is not aborted, extracts everything, and still shows no completion box.
  form->EnterFolderScreen();
  form->kxUnace1->OnProgress = [this](TObject* s, int32_t p, int32_t e, int32_t f, const std::string& n) {
    form->kxUnace1Progress(s, p, e, f, n);
  };
  boxes.seen.clear();
  Install();
  EXPECT_FALSE(InstallAborted);
  EXPECT_TRUE(boxes.seen.empty());
  EXPECT_EQ(ReadFile(target.path() / "big.bin"), big);
  EXPECT_EQ(ReadFile(target.path() / "second.txt"), "second");
}

TEST_F(InstallRun, ClosingTheWindowDuringTheRunStopsItWithoutAnotherBox) {
  const std::string big = Noise(1500000, 7);
  WriteVolumes(payload.path() / PrimaryName(), {File("big.bin", big), File("z.txt", "last")}, 1);
  WriteVolumes(payload.path() / SecondName(), {File("second.txt", "second")}, 1);
  OnEveryProgress([&](int n) {
    if (n == 0) form->Close();
  });
  Install();
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(boxes.seen.empty()) << boxes.seen.front().text;
  EXPECT_TRUE(InstallAborted);
  EXPECT_FALSE(form->DXTimer1->Enabled()) << "no tick for a closed window";
  EXPECT_EQ(Tree(target.path()), std::vector<std::string>{}) << "nothing cut short, nothing after the close";
  for (const std::string& name : TempFiles) EXPECT_FALSE(fs::exists(name)) << name;
}

TEST_F(InstallRun, TheMusicWordActsDuringTheRunAndNothingElseDoes) {
  const std::string big = Noise(1500000, 6);
  WriteVolumes(payload.path() / PrimaryName(), {File("big.bin", big)}, 1);
  ASSERT_FALSE(MusicOff);
  std::vector<uint32_t> before, after;
  const auto word = [this] {
    std::vector<uint32_t> pixels;
    for (int y = 17; y <= 27; ++y)
      for (int x = 268; x <= 306; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  OnEveryProgress([&](int n) {
    if (n == 0) {
      before = word();
      PostClick(280, 21);  // the music word
      PostClick(260, 75);  // the folder screen's "install": not on this screen
      PostClick(250, 95);  // "new folder": not on this screen
      PostClick(230, 21);  // "back": not on this screen
    }
    if (n == 1) after = word();
  });
  Install();
  EXPECT_TRUE(MusicOff);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_NE(before, after) << "the word reads \"music\" now";
  // One run, finished: the completion box is the only dialog.
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{Complete});
  EXPECT_EQ(ReadFile(target.path() / "big.bin"), big);
  EXPECT_EQ(ScreenState, MenuScreen);
}

TEST_F(InstallRun, ALibraryThatCannotBeLoadedFailsTheRunWithoutCountingAnError) {
  Primary().Write(payload.path(), 2);
  // The library's temporary file holds something that is no library.
  WriteFile(TempFiles[UnaceAsset], "not a library");
  Install();
  ASSERT_EQ(boxes.seen.size(), 1u) << "the component's dialog, and no completion box";
  EXPECT_EQ(boxes.seen[0].text, "Unable to load unace2.dll! (" + TempFiles[UnaceAsset] + ")");
  EXPECT_EQ(boxes.seen[0].caption, "Error");
  EXPECT_TRUE(Tree(target.path()).empty());
  EXPECT_EQ(InstallErrors, 0);
  EXPECT_EQ(ScreenState, MenuScreen);
  EXPECT_TRUE(form->DXTimer1->Enabled());

  // The library put back, the next run completes: the failure was this run's alone.
  const auto library = FindResource(AssetResourceType, AssetNames[UnaceAsset]);
  ASSERT_TRUE(library);
  WriteFile(TempFiles[UnaceAsset], std::string(library->begin(), library->end()));
  form->EnterFolderScreen();
  boxes.seen.clear();
  Install();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{Complete});
  EXPECT_EQ(ReadFile(target.path() / "a.bin"), Primary().a);
}

TEST_F(InstallRun, ATargetFolderTooLongForTheLibraryIsRefused) {
  Primary().Write(payload.path(), 2);
  fs::path deep = target.path();
  while (deep.string().size() < 300) deep /= std::string(60, 'd');
  fs::create_directories(deep);
  form->DirectoryListBox1->SetDirectory(deep.string());
  Install();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, "Error report");
  EXPECT_EQ(boxes.seen[0].text,
            Report(0, deep.string() + "/", "System", "Refused",
                   "The extraction folder is " + std::to_string(deep.string().size() + 1) +
                       " bytes long; at most 255 fit"));
  EXPECT_EQ(Tree(deep), std::vector<std::string>{});
}
