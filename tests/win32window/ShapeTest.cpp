// The mask becomes the window's region: exactly the pixels that are not of the invisible colour remain.
#include "platform/toolkit/win32/Windows.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/toolkit/ShapeForm.h"
#include "tests/win32window/Support.h"

namespace {

struct ShapeCase {
  const char* name;
  int width, height;
  std::function<bool(int x, int y)> cut;  // pixels of the invisible colour
};

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

// Paints the case's cut pixels into the mask, applies it to a shown form, and compares the
// window's region with the same function pixel by pixel.
TEST_P(ShapeTest, RegionHoldsExactlyTheMasksVisiblePixels) {
  const ShapeCase& c = GetParam();
  auto form = win32test::ShownForm(200, 150);
  auto* shape = new TOrganicShapeFormLight(form.get());
  TBitmap& mask = shape->Mask();
  // Format and size come before the rows are touched, because the loop below writes each row as
  // 32-bit values.
  mask.SetPixelFormat(TPixelFormat::pf32bit);
  mask.SetWidth(c.width);
  mask.SetHeight(c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      reinterpret_cast<std::uint32_t*>(mask.ScanLine(y))[x] = c.cut(x, y) ? 0xFFFFFF : 0x000000;
  shape->SetApplyMaskToForm(true);
  win32test::Settle();

  // The form was shown at 200 by 150, so matching sizes mean that applying the mask resized it.
  EXPECT_EQ(form->ClientWidth(), c.width);
  EXPECT_EQ(form->ClientHeight(), c.height);
  // GetWindowRgn copies into a region that must already exist; it returns ERROR when the window
  // has none.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(static_cast<NativeHwnd>(form->Handle()), region), ERROR);
  int wrong = 0;
  // A pixel is wrong when "in the region" equals "cut". Both loops stop after five failures to
  // keep the report short.
  for (int y = 0; y < c.height && wrong < 5; ++y)
    for (int x = 0; x < c.width && wrong < 5; ++x)
      if ((PtInRegion(region, x, y) != FALSE) == c.cut(x, y)) {
        ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ")";
        ++wrong;
      }
  DeleteObject(region);

  shape->SetApplyMaskToForm(false);
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(static_cast<NativeHwnd>(form->Handle()), none), ERROR) << "the whole rectangle comes back";
  DeleteObject(none);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ShapeTest,
    testing::Values(
        // The outline of the installer's frame in small: chamfers, a notch, a band of identical rows.
        ShapeCase{"Chamfers", 48, 40,
                  [](int x, int y) {
                    // Row 0 loses x 0 to 5 and 40 to 47; rows 10 to 33 lose nothing; row 39 loses
                    // x 0 to 5 and 42 to 47.
                    return (y < 6 && x <= 5 - y) || (y < 10 && x >= 40) || (y >= 34 && x <= y - 34) ||
                           (y >= 34 && x >= 47 - (y - 34));
                  }},
        ShapeCase{"HoleInTheMiddle", 30, 20, [](int x, int y) { return x >= 10 && x < 20 && y >= 5 && y < 15; }},
        ShapeCase{"Stripes", 33, 9, [](int x, int y) { return (x + y) % 4 == 0; }}),
    [](const auto& named) { return std::string(named.param.name); });

}  // namespace
