// Forms on a screen scaled by a whole factor: the window takes that many of the screen's pixels for each of the
// frame's, each frame pixel a sharp square, the shape and the pointer scaled with it, while the program keeps
// counting in frame pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Frames.h"
#include "Support.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/Scale.h"
#include "platform/toolkit/ShapeForm.h"
#include "tests/support/WindowOutline.h"

using test::Pattern;
using test::Rgb555;
using test::SetPixel;
using test::Shown;
using test::ShowForm;

namespace {

constexpr int W = 368, H = 289;

// The screen's pixels that differ from the frame pixel whose square they lie in.
int SquareMismatches(const drive::Image& shown, const TBitmap& frame, int scale) {
  int wrong = 0;
  for (int y = 0; y < frame.Height() * scale; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(frame.ScanLine(y / scale));
    for (int x = 0; x < frame.Width() * scale; ++x) wrong += shown.At(x, y) != Rgb555(row[x / scale]);
  }
  return wrong;
}

// The screen's pixels a set of rectangles covers, row by row.
std::vector<std::vector<bool>> Covered(const std::vector<TRect>& rects, int width, int height) {
  std::vector<std::vector<bool>> covered(static_cast<size_t>(height), std::vector<bool>(static_cast<size_t>(width)));
  for (const TRect& r : rects)
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, height); ++y)
      for (int x = std::max(r.Left, 0); x < std::min(r.Right, width); ++x) covered[y][x] = true;
  return covered;
}

// The screen's pixels where the shape differs from the installer's outline scaled.
int ShapeMismatches(const std::vector<TRect>& shape, int scale) {
  const auto covered = Covered(shape, W * scale, H * scale);
  int wrong = 0;
  for (int y = 0; y < H * scale; ++y)
    for (int x = 0; x < W * scale; ++x) wrong += covered[y][x] == testsupport::CutAway(x / scale, y / scale);
  return wrong;
}

void DrawOutline(TBitmap& mask) {
  mask.SetPixelFormat(TPixelFormat::pf15bit);
  mask.SetWidth(W);
  mask.SetHeight(H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) SetPixel(mask, x, y, testsupport::CutAway(x, y) ? 0x7FFF : 0);
}

// The desktop at twice the pixels, for one test; back to one after it.
class Scaled : public testing::Test {
 protected:
  void SetUp() override { drive::SetScreenScale(2); }
  void TearDown() override { drive::SetScreenScale(1); }
};

}  // namespace

TEST(ScaleRule, DotsPerInchGiveTheLargestWholeMultipleThatFits) {
  const std::pair<unsigned, int> cases[] = {{0, 1},   {96, 1},  {120, 1}, {144, 1}, {191, 1},
                                            {192, 2}, {240, 2}, {287, 2}, {288, 3}, {384, 4}};
  for (const auto& [dpi, scale] : cases) EXPECT_EQ(toolkit::ScaleOfDpi(dpi), scale) << dpi << " dpi";
}

TEST(ScaleRule, ScreenPointsMapToTheFramePixelWhoseSquareHoldsThem) {
  struct Case {
    int screen, scale, frame;
  } cases[] = {{0, 1, 0}, {5, 1, 5}, {-3, 1, -3}, {0, 2, 0},  {1, 2, 0},  {2, 2, 1},  {735, 2, 367},
               {-1, 2, -1}, {-2, 2, -1}, {-3, 2, -2}, {8, 3, 2}, {-1, 3, -1}, {-4, 3, -2}};
  for (const Case& c : cases) EXPECT_EQ(toolkit::Unscaled(c.screen, c.scale), c.frame) << c.screen << " / " << c.scale;
}

TEST(ScaleRule, WideningRepeatsEachPixelAndWritesNothingBeyond) {
  const uint32_t in[] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005};
  for (int scale : {1, 2, 3, 4}) {
    for (int n : {0, 1, 5}) {
      std::vector<uint32_t> out(static_cast<size_t>(5 * scale + 1), 0xDEADBEEF);
      toolkit::WidenRow(in, n, scale, out.data());
      for (int i = 0; i < n * scale; ++i) EXPECT_EQ(out[i], in[i / scale]) << scale << "x, pixel " << i;
      EXPECT_EQ(out[n * scale], 0xDEADBEEFu) << scale << "x, " << n << " pixels: written past the end";
    }
  }
}

TEST_F(Scaled, EveryFramePixelIsASquareOfTheScreensAsSentAndAsRepainted) {
  TForm form(nullptr);
  ShowForm(form);
  ASSERT_EQ(drive::Scale(form), 2);
  EXPECT_EQ(form.ClientWidth(), W);
  EXPECT_EQ(form.ClientHeight(), H);
  TBitmap frame;
  Pattern(frame, W, H, 3);
  form.OnEraseBackground = [&](TObject*) { form.Canvas()->Draw(0, 0, &frame); };
  form.Canvas()->Draw(0, 0, &frame);
  drive::Image shown = Shown(form);
  ASSERT_EQ(shown.width, 2 * W);
  ASSERT_EQ(shown.height, 2 * H);
  EXPECT_EQ(SquareMismatches(shown, frame, 2), 0);

  // Only the changes go out; they land on their squares, the corners included.
  SetPixel(frame, 0, 0, 0x7FFF);
  SetPixel(frame, W - 1, H - 1, 0x001F);
  SetPixel(frame, 200, 100, 0x03E0);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(SquareMismatches(Shown(form), frame, 2), 0);

  // Uncovered, the window paints itself from the erase handler's frame, as sharp.
  Pattern(frame, W, H, 4);
  drive::Overpaint(form, 0xFF0000);
  drive::Uncover(form);
  EXPECT_TRUE(test::WaitFor([&] { return SquareMismatches(Shown(form), frame, 2) == 0; }))
      << SquareMismatches(Shown(form), frame, 2) << " pixels wrong after the repaint";
}

TEST_F(Scaled, TheShapeIsTheMaskScaled) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  auto* shape = new TOrganicShapeFormLight(&form);
  DrawOutline(shape->Mask());
  drive::ShowForm(form);
  shape->SetApplyMaskToForm(true);
  EXPECT_EQ(form.ClientWidth(), W);
  EXPECT_EQ(form.ClientHeight(), H);
  std::vector<TRect> region;
  ASSERT_TRUE(test::WaitFor([&] { return !(region = drive::WindowShape(form)).empty(); }, 1000));
  EXPECT_EQ(ShapeMismatches(region, 2), 0);
}

TEST_F(Scaled, PointerPositionsAndDragZonesAreInFramePixels) {
  TForm form(nullptr);
  std::vector<std::pair<int, int>> hits, presses, moves;
  form.OnHitTest = [&](TObject*, int x, int y, THitTest& result) {
    hits.emplace_back(x, y);
    if (y <= 25 && x <= 199) result = htCaption;
  };
  form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { presses.emplace_back(x, y); };
  form.OnMouseMove = [&](TObject*, TShiftState, int x, int y) { moves.emplace_back(x, y); };
  ShowForm(form);
  ASSERT_EQ(drive::Scale(form), 2);
  // The window's last pixels, a word's place and the drag zone's edge.
  for (const std::pair<int, int>& at : {std::pair(0, 26), {W - 1, H - 1}, {250, 20}, {200, 5}, {183, 144}}) {
    SCOPED_TRACE(testing::Message() << at.first << "," << at.second);
    presses.clear();
    moves.clear();
    drive::Click(form, at.first, at.second);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back(), at);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], at);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), at);
  }

  // A drag in the zone moves the window as far as the pointer went, and reaches no OnMouseDown.
  form.SetPos(40, 30);
  int startX = 0, startY = 0;
  drive::Origin(form, startX, startY);
  presses.clear();
  drive::Drag(form, 50, 10, 80, 30);
  EXPECT_TRUE(test::WaitFor([&] {
    int x = 0, y = 0;
    drive::Origin(form, x, y);
    return x == startX + 30 && y == startY + 20;
  })) << "the window did not follow the pointer";
  EXPECT_TRUE(presses.empty());
}

TEST_F(Scaled, FramesNeverPaintOverTheFormsControlsWhereverTheyAreScaledTo) {
  TForm form(nullptr);
  auto* list = new TDirectoryListBox(&form);
  list->SetBounds(32, 64, 177, 161);
  ShowForm(form);
  EXPECT_EQ(list->Left(), 32);
  EXPECT_EQ(list->Width(), 177);
  TBitmap red;
  test::Fill(red, W, H, 0x7C00);
  form.Canvas()->Draw(0, 0, &red);
  test::Fill(red, W, H, 0x7C01);
  form.Canvas()->Draw(0, 0, &red);
  const drive::Image shown = Shown(form);
  EXPECT_EQ(shown.At(2 * 32 - 1, 200), Rgb555(0x7C01));
  EXPECT_EQ(shown.At(2 * (32 + 177), 200), Rgb555(0x7C01));
  int inside = 0;
  for (int y = 2 * 64; y < 2 * (64 + 161); ++y)
    for (int x = 2 * 32; x < 2 * (32 + 177); ++x) inside += shown.At(x, y) == Rgb555(0x7C01);
  EXPECT_EQ(inside, 0) << "frame pixels inside the folder list";
}

TEST(ScaleChange, AShownFormFollowsTheDesktopsNewScale) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  auto* shape = new TOrganicShapeFormLight(&form);
  DrawOutline(shape->Mask());
  TBitmap frame;
  Pattern(frame, W, H, 5);
  form.OnEraseBackground = [&](TObject*) { form.Canvas()->Draw(0, 0, &frame); };
  drive::ShowForm(form);
  shape->SetApplyMaskToForm(true);
  ASSERT_TRUE(test::WaitFor([&] { return ShapeMismatches(drive::WindowShape(form), 1) == 0; }, 1000));

  drive::SetScreenScale(2);
  EXPECT_TRUE(test::WaitFor([&] { return drive::Scale(form) == 2; }, 1000));
  EXPECT_TRUE(test::WaitFor([&] { return ShapeMismatches(drive::WindowShape(form), 2) == 0; }, 1000))
      << ShapeMismatches(drive::WindowShape(form), 2) << " pixels of the shape wrong";
  // The shape leaves the cut-away corners undefined: compare a frame without them.
  shape->SetApplyMaskToForm(false);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_TRUE(test::WaitFor([&] {
    const drive::Image shown = Shown(form);
    return shown.width == 2 * W && SquareMismatches(shown, frame, 2) == 0;
  }));
  drive::SetScreenScale(1);
  EXPECT_TRUE(test::WaitFor([&] { return drive::Scale(form) == 1; }, 1000));
}
