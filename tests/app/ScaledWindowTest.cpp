// The installer's window on a desktop scaled by two: each composed frame pixel shows as a two-by-two square of
// the screen's, and the words and drag zones answer at their places in the frame.
#include "WindowFixture.h"
#include "assets/Content.h"
#include "platform/toolkit/DirectoryListBox.h"

using namespace apptest;

namespace {

uint32_t Widen5(uint32_t v) { return v << 3 | v >> 2; }
uint32_t Rgb(uint32_t p) { return 0xFF000000u | Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31); }

class ScaledWindow : public WindowTest {
 protected:
  void SetUp() override {
    drive::SetScreenScale(2);
    WindowTest::SetUp();
    ShowStill();
  }
  void TearDown() override {
    WindowTest::TearDown();
    drive::SetScreenScale(1);
  }
};

}  // namespace

TEST_F(ScaledWindow, EachTickShowsTheComposedFrameAsSharpSquares) {
  ASSERT_EQ(drive::Scale(*form), 2);
  EXPECT_EQ(form->ClientWidth(), 368);
  form->DXTimer1Timer(form->DXTimer1, 1);
  const drive::Image shown = drive::Shown(*form);
  ASSERT_EQ(shown.width, 736);
  ASSERT_EQ(shown.height, 578);
  int wrong = 0;
  for (int y = 0; y < 578; ++y)
    for (int x = 0; x < 736; ++x)
      if (!content::WindowMask.IsWhite(x / 2, y / 2))
        wrong += shown.At(x, y) != Rgb(form->ScreenSurface->GetPixel(x / 2, y / 2));
  EXPECT_EQ(wrong, 0) << "screen pixels unlike the composed frame's pixel";
}

TEST_F(ScaledWindow, AWordPressedAtItsPlaceInTheFrameActsAndTheDragZonesMoveTheWindow) {
  ScreenState = MenuScreen;
  // "install" opens the folder screen; "back", in the same place, leaves it.
  drive::Click(*form, 230, 21);
  EXPECT_EQ(ScreenState, FolderScreen);
  EXPECT_TRUE(form->DirectoryListBox1->Visible());
  drive::Click(*form, 230, 21);
  EXPECT_EQ(ScreenState, MenuScreen);

  form->SetPos(60, 40);
  const int left = form->Left(), top = form->Top();
  drive::Drag(*form, 250, 10, 290, 40);
  EXPECT_TRUE(drive::WaitFor([&] { return form->Left() == left + 40 && form->Top() == top + 30; }))
      << "the window lies at " << form->Left() << "," << form->Top() << ", from " << left << "," << top;
  EXPECT_EQ(ScreenState, MenuScreen);
}
