// The music as the main window drives it: started when the window is first shown, paused and
// started over by the music word (also while installing), freed with its library file at close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "Support.h"
#include "app/Unit1.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DXTimer.h"
#include "platform/toolkit/Dialogs.h"

using namespace musictest;

namespace {

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = scratch_.path() / "tmp";
    fs::create_directories(temp_);
    setenv("TMPDIR", temp_.c_str(), 1);
    output_ = scratch_.path() / "out.raw";
    testsupport::PlayIntoNothing();
    Application->CreateForm(Form1);
    form_ = Form1;
    ASSERT_TRUE(form_->CreationComplete);
  }
  void TearDown() override {
    delete form_;
    unsetenv("TMPDIR");
  }

  // Shows the window as the program does; the frames are not needed here.
  void Show() {
    drive::ShowForm(*form_, form_->ClientWidth(), form_->ClientHeight());
    form_->DXTimer1->SetEnabled(false);
  }

  ScratchFolder scratch_;
  fs::path temp_;
  fs::path output_;
  TForm1* form_ = nullptr;
};

struct ToggleCase {
  const char* name;
  void (*toggle)(TForm1& form);
};
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class WindowMusic : public Window, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(WindowMusic, SoundsFromTheStartPausesAndStartsOverAndGoesAtClose) {
  testsupport::PlayIntoFile(output_);
  Show();
  const std::size_t afterShow = WrittenFrames(output_);
  ASSERT_NE(MusicEngine, nullptr);
  const std::vector<fs::path> library = LibraryFiles(temp_);
  ASSERT_EQ(library.size(), 1u) << "the music did not load its library";
  const auto toggle = [this] { GetParam().toggle(*form_); };

  ASSERT_TRUE(WaitForFrames(output_, afterShow + Seconds(1.2)));
  const std::size_t beforePause = WrittenFrames(output_);
  toggle();
  const std::size_t afterPause = WrittenFrames(output_);
  ASSERT_TRUE(MusicOff);
  ASSERT_TRUE(WaitForFrames(output_, afterPause + Seconds(0.4)));
  const std::size_t beforePlay = WrittenFrames(output_);
  toggle();
  const std::size_t afterPlay = WrittenFrames(output_);
  ASSERT_FALSE(MusicOff);
  ASSERT_TRUE(WaitForFrames(output_, afterPlay + Seconds(1.2)));
  // Closed with the music off: the module, the library and its file still go.
  toggle();
  const std::size_t afterLastPause = WrittenFrames(output_);
  ASSERT_TRUE(WaitForFrames(output_, afterLastPause + Seconds(0.2)));
  EXPECT_TRUE(fs::exists(library[0]));
  form_->Close();
  EXPECT_EQ(MusicEngine, nullptr);
  EXPECT_FALSE(fs::exists(library[0]));
  EXPECT_FALSE(IsMapped(library[0]));
  EXPECT_EQ(FilesUnder(temp_), std::vector<std::string>{});

  const Pcm out = ReadPcm(output_);
  // The module sounds from its first sample on, so the music is heard as soon as the window shows.
  const std::size_t first = out.FirstSound();
  ASSERT_LE(first, afterShow + kInFlight) << "the module is not heard from the start";
  ASSERT_LT(first + Seconds(1.0), beforePause);
  EXPECT_TRUE(out.Silent(afterPause + kInFlight, beforePlay)) << "the pause is not silent";
  const std::size_t again = out.FirstSound(beforePlay);
  ASSERT_LE(again, afterPlay + kInFlight) << "the music did not start again";
  EXPECT_TRUE(out.Same(again, out, first, Seconds(1.0))) << "the music did not start over from its beginning";
  EXPECT_TRUE(out.Silent(afterLastPause + kInFlight, out.Frames())) << "the last pause is not silent";
}

INSTANTIATE_TEST_SUITE_P(Toggles, WindowMusic,
                         ::testing::Values(ToggleCase{"MusicWord", [](TForm1& form) { form.ToggleMusic(); }},
                                           ToggleCase{"MusicWordWhileInstalling",
                                                      [](TForm1& form) { form.ToggleMusicInstalling(); }}),
                         [](const auto& p) { return std::string(p.param.name); });

// The assets are written, then the temporary folder stops working before the window is shown: the
// warning comes at start-up and at every attempt to turn the music on, never when turning it off.
TEST_F(Window, UnwritableTemporaryFolderWarnsAtStartUpAndAtEveryTurnOn) {
  std::ofstream(scratch_.path() / "file") << "x";
  setenv("TMPDIR", (scratch_.path() / "file" / "tmp").c_str(), 1);
  BoxWatcher boxes;
  Show();
  EXPECT_EQ(boxes.Seen().size(), 1u);
  ASSERT_NE(MusicEngine, nullptr);
  const std::size_t expected[] = {1, 2, 2, 3};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    if (i % 2 == 0) form_->ToggleMusic();
    else form_->ToggleMusicInstalling();
    EXPECT_EQ(boxes.Seen().size(), expected[i]) << "after toggle " << i + 1;
  }
  for (const drive::Dialog& box : boxes.Seen()) {
    EXPECT_EQ(box.caption, "Music Engine : Error");
    EXPECT_EQ(box.text, "Cannot Load Module Engine");
    EXPECT_EQ(box.icon, unsigned(MB_ICONWARNING));
    EXPECT_FALSE(box.owned);
  }
  form_->Close();
  EXPECT_EQ(MusicEngine, nullptr);
  EXPECT_EQ(FilesUnder(scratch_.path()), std::vector<std::string>{"file"});
}

}  // namespace
