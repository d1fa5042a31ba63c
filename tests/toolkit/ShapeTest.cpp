// Window shapes from masks: the rectangles that stay, and the shaped form.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Support.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/ShapeForm.h"
#include "tests/support/WindowOutline.h"

namespace {

// Turns a mask bitmap into the rectangles left once one colour is cut out, and checks them pixel
// by pixel and on a real window. DrawOutline paints the known outline through Put, and Cover
// spreads the resulting rectangles back into a grid to compare with CutAway. The form test draws
// its mask before switching ApplyMaskToForm on, then polls, because the window's shape may change
// some time after the call.
constexpr int W = 368, H = 289;

using testsupport::CutAway;

// Writes the pixel low byte first, in as many bytes as the format uses: 0x7FFF in a two-byte
// format is stored as FF, 7F. One helper thus serves the 8, 15, 16 and 32 bit masks.
void Put(TBitmap& b, int x, int y, uint32_t value) {
  uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
  for (int i = 0; i < b.BytesPerPixel(); ++i) p[i] = uint8_t(value >> (8 * i));
}

// The outline drawn in a given format; white and black are that format's pixel values.
void DrawOutline(TBitmap& b, TPixelFormat format, uint32_t white, uint32_t black) {
  b.SetPixelFormat(format);
  b.SetWidth(W);
  b.SetHeight(H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Put(b, x, y, CutAway(x, y) ? white : black);
}

// Expects rectangles inside W by H, since the grid is indexed without clipping. Right and Bottom
// are exclusive. A pixel covered twice is reported here, as the finished grid could no longer show
// it.
std::vector<std::vector<bool>> Cover(const std::vector<TRect>& rects) {
  std::vector<std::vector<bool>> covered(H, std::vector<bool>(W, false));
  for (const TRect& r : rects)
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        EXPECT_FALSE(covered[y][x]) << "rectangles overlap at " << x << "," << y;
        covered[y][x] = true;
      }
  return covered;
}

struct Format {
  const char* name;
  TPixelFormat format;
  uint32_t white, black;
};

// Runs the same outline through several pixel formats, so the result must not depend on how white
// is stored.
class MaskFormats : public testing::TestWithParam<Format> {};

TEST_P(MaskFormats, KeepExactlyThePixelsNotOfTheInvisibleColour) {
  TBitmap mask;
  DrawOutline(mask, GetParam().format, GetParam().white, GetParam().black);
  // Pixels of an 8 bit mask are palette indices, so white exists only through the palette: index
  // 1, the format's white value, is given 255, 255, 255.
  if (GetParam().format == TPixelFormat::pf8bit) {
    TLogPalette record{0x300, 2, {}};
    record.palPalEntry[0] = {0, 0, 0, 0};
    record.palPalEntry[1] = {255, 255, 255, 0};
    mask.SetPalette(CreatePalette(record));
  }
  const std::vector<TRect> rects = VisibleRects(mask, clWhite);

  for (size_t i = 1; i < rects.size(); ++i) {
    const TRect& a = rects[i - 1];
    const TRect& b = rects[i];
    // Neighbours must either start in a lower band or lie in the same band with no overlap;
    // touching edges are allowed.
    EXPECT_TRUE(a.Top < b.Top || (a.Top == b.Top && a.Right <= b.Left)) << "not sorted by band, then left";
  }
  const auto covered = Cover(rects);
  int kept = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      kept += covered[y][x];
      ASSERT_EQ(covered[y][x], !CutAway(x, y)) << x << "," << y;
    }
  // The outline cuts 726 of the 368 * 289 = 106352 pixels, leaving 105626. The fixed count also
  // catches a change in CutAway itself, which the pixel comparison would follow unnoticed.
  EXPECT_EQ(kept, W * H - 726);
  // Rows with the same runs share a band: the outline changes on few rows.
  EXPECT_LT(rects.size(), 120u);
}

INSTANTIATE_TEST_SUITE_P(Toolkit, MaskFormats,
                         testing::Values(Format{"15", TPixelFormat::pf15bit, 0x7FFF, 0},
                                         Format{"16", TPixelFormat::pf16bit, 0xFFFF, 0},
                                         Format{"32", TPixelFormat::pf32bit, 0xFFFFFF, 0},
                                         Format{"8", TPixelFormat::pf8bit, 1, 0}),
                         [](const auto& p) { return std::string("bpp") + p.param.name; });

}  // namespace

TEST(Mask, AnyColourCanBeTheInvisibleOne) {
  TBitmap mask;
  mask.SetPixelFormat(TPixelFormat::pf32bit);
  mask.SetWidth(6);
  mask.SetHeight(2);
  // Row 0: red red blue red green red; row 1 all blue.
  const uint32_t row0[] = {0xFF0000, 0xFF0000, 0x0000FF, 0xFF0000, 0x00FF00, 0xFF0000};
  for (int x = 0; x < 6; ++x) {
    Put(mask, x, 0, row0[x]);
    Put(mask, x, 1, 0x0000FF);
  }
  // With red invisible, row 0 keeps x = 2 and x = 4 as two rectangles one pixel wide, and row 1
  // stays whole.
  const std::vector<TRect> expected = {{2, 0, 3, 1}, {4, 0, 5, 1}, {0, 1, 6, 2}};
  EXPECT_EQ(VisibleRects(mask, clRed), expected);
  // No pixel has this colour, so both rows hold the same full run and merge into one rectangle two
  // rows high.
  const std::vector<TRect> nothingCut = {{0, 0, 6, 2}};
  EXPECT_EQ(VisibleRects(mask, RGB(1, 2, 3)), nothingCut);
}

TEST(Mask, AnEmptyMaskKeepsNothing) {
  TBitmap mask;
  EXPECT_TRUE(VisibleRects(mask, clWhite).empty());
}

TEST(ShapedForm, ApplyingTheMaskSizesAndCutsTheWindow) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  // A size unlike the mask's 368 by 289, so the later size checks prove that applying the mask
  // resized the form.
  form.SetClientSize(100, 50);
  auto* shape = new TOrganicShapeFormLight(&form);
  DrawOutline(shape->Mask(), TPixelFormat::pf15bit, 0x7FFF, 0);
  shape->SetInvisibleColor(clWhite);
  drive::ShowForm(form, 100, 50);
  EXPECT_TRUE(drive::WindowShape(form).empty()) << "nothing cut before ApplyMaskToForm";

  shape->SetApplyMaskToForm(true);
  EXPECT_TRUE(shape->ApplyMaskToForm());
  EXPECT_EQ(form.ClientWidth(), W);
  EXPECT_EQ(form.ClientHeight(), H);
  std::vector<TRect> region;
  // The lambda stores the shape it polled in region, so the checks below work on the same one that
  // ended the wait.
  EXPECT_TRUE(drive::WaitFor([&] { return !(region = drive::WindowShape(form)).empty(); }, 1000));
  long area = 0;
  for (const TRect& r : region) area += long(r.Right - r.Left) * (r.Bottom - r.Top);
  // The areas add up to the kept pixel count only if no rectangles overlap.
  EXPECT_EQ(area, W * H - 726);
  auto contains = [&](int x, int y) {
    for (const TRect& r : region)
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
  };
  // Points next to the outline's edge: in the top row x = 9 is cut while x = 10 in the list below
  // stays.
  for (auto [x, y] : {std::pair(0, 0), {9, 0}, {367, 0}, {367, 30}, {0, 288}, {367, 288}})
    EXPECT_FALSE(contains(x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair(10, 0), {356, 0}, {183, 144}, {11, 275}, {21, 288}, {367, 40}})
    EXPECT_TRUE(contains(x, y)) << x << "," << y;

  shape->SetApplyMaskToForm(false);
  EXPECT_TRUE(drive::WaitFor([&] {
    const std::vector<TRect> whole = drive::WindowShape(form);
    // An uncut window may report no shape or a single rectangle of its full size; both count. The
    // size is still the mask's, not the earlier 100 by 50.
    return whole.empty() || whole == std::vector<TRect>{{0, 0, W, H}};
  }, 1000)) << "the whole window again";
}
