// The menu frame as each window toolkit puts it on screen. The real window composes its frames tick by tick
// from a fixed seed; after each recorded tick count the pixels the window system holds, read back through the
// toolkit's own window system, must be the frame the window composed and the frame recorded here, which the
// builds for both platforms check alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Unit1.h"
#include "effects/Random.h"
#include "graph64/graph64.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DXTimer.h"
#include "tests/parity/ShownFrame.h"

using namespace parity;

namespace {

std::string Hex(std::uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
  return text;
}

Frame Composed(TBitmap64& surface) {
  Frame frame(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      frame[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint16_t>(surface.GetPixel(x, y) & 0x7FFF);
  return frame;
}

TEST(Parity, TheShownMenuFrameIsTheRecordedOneAfterEachTickCount) {
  KeepPointerOff();
  // The stars take their places from the generator while the window is created.
  SeedRandom(kSeed);
  Application->CreateForm(Form1);
  ASSERT_TRUE(Form1->CreationComplete);
  // The pointer is input, not presentation: the window shows at the screen's top left corner, away from it, and
  // composes every frame with the pointer's start value.
  Form1->SetPosition(poDesigned);
  Form1->SetPos(0, 0);
  Form1->Show();
  // The test runs the ticks itself, so their count does not depend on the clock.
  Form1->DXTimer1->SetEnabled(false);
  Settle();
  ASSERT_EQ(Form1->ClientWidth(), kWidth);
  ASSERT_EQ(Form1->ClientHeight(), kHeight);

  int ticks = 0;
  for (const RecordedFrame& recorded : kRecordedFrames) {
    while (ticks < recorded.ticks) {
      Form1->DXTimer1->OnTimer(Form1->DXTimer1, 1);
      ++ticks;
    }
    Settle();
    const Frame shown = ShownFrame(*Form1);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kWidth) * kHeight) << "the window's pixels cannot be read";
    int x = 0, y = 0;
    const int wrong = Differences(shown, Composed(*Form1->ScreenSurface), x, y);
    EXPECT_EQ(wrong, 0) << "after " << ticks << " ticks the screen differs from the composed frame, first at (" << x
                        << ", " << y << ")";
    EXPECT_EQ(HashFrame(shown), recorded.hash) << "after " << ticks << " ticks the shown frame hashes to "
                                               << Hex(HashFrame(shown));
  }
  EXPECT_TRUE(Form1->PointerX == 0 && Form1->PointerY == 0) << "the window saw the pointer";
  Form1->Close();
  delete Form1;
}

TEST(Parity, ThePixelsOutsideTheShapeDoNotCount) {
  // The readings differ outside the shape (the root window, another window, nothing): only the shape compares.
  Frame a(static_cast<std::size_t>(kWidth) * kHeight, 0x1234);
  Frame b = a;
  int outside = -1, inside = -1;
  for (int i = 0; i < kWidth * kHeight && (outside < 0 || inside < 0); ++i)
    (InShape(i % kWidth, i / kWidth) ? inside : outside) = i;
  ASSERT_GE(outside, 0);
  ASSERT_GE(inside, 0);
  b[static_cast<std::size_t>(outside)] = 0x7FFF;
  int x = 0, y = 0;
  EXPECT_EQ(Differences(a, b, x, y), 0);
  EXPECT_EQ(HashFrame(a), HashFrame(b));
  b[static_cast<std::size_t>(inside)] = 0x7FFF;
  EXPECT_EQ(Differences(a, b, x, y), 1);
  EXPECT_EQ(y * kWidth + x, inside);
  EXPECT_NE(HashFrame(a), HashFrame(b));
}

}  // namespace
