// Frames on an X11 display go straight to the window, past the toolkit's own painting: each must
// still be what the window shows, after an exposure too, and never over the form's controls.
#include <gtest/gtest.h>

#include "Frames.h"
#include "Support.h"
#include "platform/toolkit/DirectoryListBox.h"

using namespace test;

TEST(X11Present, FramesReachTheWindowWithoutARepaint) {
  TForm form(nullptr);
  ShowForm(form);
  int paints = 0;
  form.OnEraseBackground = [&](TObject*) { ++paints; };
  form.OnPaint = [&](TObject*) { ++paints; };
  drive::Wait(20);
  paints = 0;
  TBitmap frame;
  Pattern(frame, 368, 289, 7);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(Mismatches(Shown(form), frame, 0, 0), 0);

  SetPixel(frame, 0, 0, 0x7FFF);
  SetPixel(frame, 367, 288, 0x001F);
  SetPixel(frame, 200, 100, 0x03E0);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(Mismatches(Shown(form), frame, 0, 0), 0);
  Pattern(frame, 368, 289, 8);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(Mismatches(Shown(form), frame, 0, 0), 0);
  EXPECT_EQ(paints, 0) << "frames went through the toolkit's repaint";
}

// Frames sent straight to the display never reach the toolkit's backing store, from which the toolkit
// would answer an exposure: an uncovered window must ask its erase handler, as on any exposure, and
// show what it draws; a frame after that must show in full.
TEST(X11Present, AnUncoveredWindowAsksForItsFrameAgain) {
  TForm form(nullptr);
  form.SetColor(RGB(0, 255, 0));
  ShowForm(form);
  TBitmap frame;
  Pattern(frame, 368, 289, 9);
  int erases = 0;
  form.OnEraseBackground = [&](TObject*) {
    ++erases;
    form.Canvas()->Draw(0, 0, &frame);
  };
  form.Canvas()->Draw(0, 0, &frame);
  ASSERT_EQ(Mismatches(Shown(form), frame, 0, 0), 0);

  erases = 0;
  drive::Overpaint(form, 0xFF0000);  // what a window over it left
  drive::Uncover(form);  // and it went away
  EXPECT_TRUE(WaitFor([&] { return Mismatches(Shown(form), frame, 0, 0) == 0; }))
      << Mismatches(Shown(form), frame, 0, 0) << " pixels wrong after the cover went";
  EXPECT_GE(erases, 1);

  SetPixel(frame, 10, 10, 0x7FFF);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(Mismatches(Shown(form), frame, 0, 0), 0);
}

TEST(X11Present, FramesNeverPaintOverTheFormsControls) {
  TForm form(nullptr);
  auto* list = new TDirectoryListBox(&form);
  list->SetBounds(32, 64, 177, 161);
  list->SetColor(RGB(0, 0, 40));
  ShowForm(form);
  TBitmap red;
  Fill(red, 368, 289, 0x7C00);
  form.Canvas()->Draw(0, 0, &red);
  Fill(red, 368, 289, 0x7C01);
  form.Canvas()->Draw(0, 0, &red);
  const drive::Image shown = Shown(form);
  EXPECT_EQ(shown.At(31, 100), Rgb555(0x7C01));
  EXPECT_EQ(shown.At(209, 100), Rgb555(0x7C01));
  int inside = 0;
  for (int y = 64; y < 64 + 161; ++y)
    for (int x = 32; x < 32 + 177; ++x) inside += shown.At(x, y) == Rgb555(0x7C01);
  EXPECT_EQ(inside, 0) << "frame pixels inside the folder list";
}
