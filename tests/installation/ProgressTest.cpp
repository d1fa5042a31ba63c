// The three handlers of the extraction component's events on the window: bar pixels, the
// title, and the error report box.
#include "Payload.h"
#include "ace/TarnAce.h"
#include "graph64/graph64.h"
#include "platform/toolkit/Dialogs.h"

using namespace installtest;

namespace {

// Calls the window's event handlers directly, with no extraction behind them, and compares the
// pixels they leave on a blanked surface.
class Handlers : public apptest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ShowStill();
  }

  // What bar `bar` at `percent` leaves on a surface cleared to 0, at (x, y).
  uint32_t Expected(int bar, int percent, int x, int y) {
    // The bars differ only in their rows, 20 apart. Both edges count, so a frame covers 205 by 11
    // pixels. The fill takes two columns per percent plus the one at x = 80: at 50 % it runs from
    // 80 to 180.
    const int top = bar == 1 ? 135 : 155;
    const bool inFrame = x >= 78 && x <= 282 && y >= top && y <= top + 10;
    const bool inFill = x >= 80 && x <= 80 + 2 * percent && y >= top + 2 && y <= top + 8;
    // The fill lies inside the frame, so it has to be tested first.
    if (inFill) return Colour(155, 155, 255);
    if (inFrame) return Colour(40, 40, 80);
    return 0;
  }

  // Compares the area around both bars with what `bars` (bar, percent) should have drawn.
  void ExpectBars(std::vector<std::pair<int, int>> bars, const std::string& what) {
    int wrong = 0;
    // The area reaches at least 10 pixels beyond both frames on every side, so drawing that spills
    // over is found too.
    for (int y = 125; y < 175; ++y)
      for (int x = 60; x < 300; ++x) {
        uint32_t expected = 0;
        // A bar that gives 0 here leaves the pixel to the others; an empty list expects the whole
        // area untouched.
        for (auto [bar, percent] : bars)
          if (const uint32_t e = Expected(bar, percent, x, y)) expected = e;
        // Every wrong pixel is counted but only the first three are reported, so a misplaced bar
        // does not flood the output.
        if (Pixel(x, y) != expected && ++wrong <= 3) ADD_FAILURE() << what << ": pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0) << what;
  }

  void Blank() { form->ScreenSurface->Clear(0); }
};

}  // namespace

TEST_F(Handlers, BarsAtZeroHalfAndFullAndNothingForOtherNumbers) {
  for (int bar : {1, 2})
    for (int percent : {0, 50, 100}) {
      // Without this the previous, longer or other bar would still be on the surface.
      Blank();
      form->DrawProgressBar(bar, percent);
      ExpectBars({{bar, percent}}, "bar " + std::to_string(bar) + " at " + std::to_string(percent));
    }
  // At 0 % the fill is the single column x = 80; at 100 % it reaches x = 280.
  Blank();
  form->DrawProgressBar(1, 0);
  EXPECT_EQ(Pixel(80, 140), Colour(155, 155, 255));
  EXPECT_EQ(Pixel(81, 140), Colour(40, 40, 80));
  // Drawn without blanking: bar 2 has rows of its own and does not touch bar 1.
  form->DrawProgressBar(2, 100);
  EXPECT_EQ(Pixel(280, 160), Colour(155, 155, 255));
  EXPECT_EQ(Pixel(281, 160), Colour(40, 40, 80));
  for (int bar : {0, 3, -1}) {
    Blank();
    form->DrawProgressBar(bar, 50);
    ExpectBars({}, "bar " + std::to_string(bar));
  }
}

TEST_F(Handlers, ProgressIsLimitedToTheBar) {
  const std::pair<int, int> cases[] = {{150, 100}, {-5, 0}, {101, 100}, {37, 37}};
  for (auto [given, drawn] : cases) {
    Blank();
    form->kxUnace1Progress(form->kxUnace1, given, 0, 0, "f");
    ExpectBars({{1, drawn}}, "progress " + std::to_string(given));
  }
}

TEST_F(Handlers, VolumesAgainstTheExpectedCountSetTheBarAndTheTitle) {
  // The percentage is disk * 100 / disks rounded down and held to 0..100: 48 of 49 gives 97, 2 of
  // 3 gives 66, 50 of 1 gives 100. No expected disks gives 0, and the largest 32-bit disk number
  // must not overflow on the way to 100.
  struct Case {
    int32_t disks, disk, percent;
  } cases[] = {{49, 1, 2}, {49, 2, 4}, {49, 21, 42}, {49, 48, 97}, {49, 49, 100}, {1, 50, 100},
               {0, 3, 0},  {49, -3, 0}, {3, 2, 66},   {2, 2147483647, 100}};
  for (const Case& c : cases) {
    Blank();
    form->kxUnace1->Disks = c.disks;
    // The total of 99 matches no case's Disks, so a handler that divided by the event's total
    // would fail here.
    form->kxUnace1ChangeDisk(form->kxUnace1, c.disk, 99, "v.ace");
    const std::string what = std::to_string(c.disk) + " of " + std::to_string(c.disks);
    ExpectBars({{2, c.percent}}, what);
    EXPECT_EQ(Application->Title(), "Install:" + std::to_string(c.percent) + "%") << what;
  }
  // The title belongs to Application and would otherwise keep the last case's percentage.
  Application->SetTitle("Install");
}

TEST_F(Handlers, EachErrorIsOneReportBoxWithFiveLines) {
  // Has to exist before the first error, since it closes the box each call opens.
  Boxes boxes;
  form->kxUnace1Error(form->kxUnace1, 550, "/p/data.ace", "Open for read", "ACE_CALLBACK_ERROR_OPENARCHIVEREAD",
                      "Could not open archive");
  form->kxUnace1Error(form->kxUnace1, 0, "", "System", "Abort", "Extraction process abnormally terminated.");
  // ASSERT, because the lines below index both boxes.
  ASSERT_EQ(boxes.seen.size(), 2u);
  EXPECT_EQ(boxes.seen[0].text,
            "ErrorCode: #550\r\nFilename: /p/data.ace\r\nEvent: Open for read\r\n"
            "Proc: ACE_CALLBACK_ERROR_OPENARCHIVEREAD\r\nStatus: Could not open archive\r\n");
  EXPECT_EQ(boxes.seen[1].text,
            "ErrorCode: #0\r\nFilename: \r\nEvent: System\r\nProc: Abort\r\n"
            "Status: Extraction process abnormally terminated.\r\n");
  for (const auto& box : boxes.seen) {
    EXPECT_EQ(box.caption, "Error report");
    EXPECT_EQ(box.icon, MB_ICONERROR);
  }
  // An error with code 0 counts like any other.
  EXPECT_EQ(InstallErrors, 2);
}
