// The hit test: the form is asked with client coordinates (signed, also left of and above the primary
// monitor), and a title-bar answer reaches the system as the caption, so the system moves the window.
#include "platform/toolkit/win32/Windows.h"

#include <gtest/gtest.h>

#include "tests/win32window/Support.h"

namespace {

// One point to ask about. The name becomes the test's suffix, so it must be unique and made of
// letters and digits.
struct HitCase {
  const char* name;
  int left, top;  // where the window is
  int x, y;       // client point asked about
  bool caption;
};

class HitTestTest : public testing::TestWithParam<HitCase> {};

// SendMessageW returns only after the form's handler has run, so the captured point and the answer
// can be checked straight away.
TEST_P(HitTestTest, FormAnswersForItsClientPoint) {
  const HitCase& c = GetParam();
  auto form = win32test::ShownForm(120, 80, c.left, c.top);
  // No case asks about -1000, so a handler that never ran fails the checks below.
  int seenX = -1000, seenY = -1000;
  form->OnHitTest = [&](TObject*, int x, int y, THitTest& result) {
    seenX = x;
    seenY = y;
    // Rows 0 to 15 are the caption; elsewhere the result stays untouched and must come back as
    // HTCLIENT.
    if (y < 16) result = htCaption;
  };
  RECT r{};
  GetWindowRect(static_cast<NativeHwnd>(form->Handle()), &r);
  // The message packs signed screen coordinates into 16-bit halves: -300 + 10 = -290 travels as
  // 0xFEDE, and read back unsigned it would be 65246.
  const LPARAM at = MAKELPARAM(static_cast<WORD>(static_cast<short>(r.left + c.x)), static_cast<WORD>(static_cast<short>(r.top + c.y)));
  const LRESULT answer = SendMessageW(static_cast<NativeHwnd>(form->Handle()), WM_NCHITTEST, 0, at);
  EXPECT_EQ(seenX, c.x) << c.name;
  EXPECT_EQ(seenY, c.y) << c.name;
  EXPECT_EQ(answer, c.caption ? HTCAPTION : HTCLIENT) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Points, HitTestTest,
                         testing::Values(HitCase{"TopLeft", 100, 100, 0, 0, true},
                                         HitCase{"LastCaptionRow", 100, 100, 50, 15, true},
                                         HitCase{"FirstClientRow", 100, 100, 50, 16, false},
                                         HitCase{"LeftOfPrimaryMonitor", -300, 50, 10, 5, true},
                                         HitCase{"AbovePrimaryMonitor", 50, -60, 119, 40, false}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(HitTestTest, PressesReachTheFormWithTheirShiftState) {
  auto form = win32test::ShownForm(50, 50);
  struct Press {
    UINT message;
    WPARAM keys;
    TMouseButton button;
    TShiftState shift;
  };
  // The double click's keys are those of a plain press, so ssDouble has to come from the message
  // itself.
  const Press presses[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, mbLeft, {ssLeft}},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, mbLeft, {ssLeft, ssDouble}},
      {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, mbRight, {ssRight, ssShift}},
      {WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, mbMiddle, {ssMiddle, ssCtrl}},
  };
  for (const Press& p : presses) {
    // Left is also an expected button, so it is x and y at -1 that expose a press never delivered.
    TMouseButton button = mbLeft;
    TShiftState shift;
    int x = -1, y = -1;
    // Set anew each round, since it captures that round's locals by reference.
    form->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int px, int py) {
      button = b;
      shift = s;
      x = px;
      y = py;
    };
    // Mouse button messages carry client coordinates, unlike the hit test's screen ones.
    SendMessageW(static_cast<NativeHwnd>(form->Handle()), p.message, p.keys, MAKELPARAM(12, 34));
    EXPECT_EQ(button, p.button) << p.message;
    EXPECT_EQ(shift, p.shift) << p.message;
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
  }
}

}  // namespace
