// Presenting hands the bitmap's own bottom-up rows to the screen: every pixel shows where the bitmap has it,
// in every format, with 5- and 6-bit channels widened only (their top bits are the bitmap's).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/Pixels.h"
#include "tests/win32window/Support.h"

namespace {

using win32test::ScreenPixels;
using win32test::ShownForm;

struct PresentCase {
  const char* name;
  TPixelFormat format;
  int channelBits[3];  // red, green, blue
};

// A value for every pixel that differs between neighbours and rows, so a flipped or shifted row shows.
void FillPattern(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y) {
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x) {
      const std::uint32_t v = static_cast<std::uint32_t>(x * 7919 + y * 104729 + x * y * 31);
      for (int k = 0; k < b.BytesPerPixel(); ++k) row[x * b.BytesPerPixel() + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
  }
}

class PresentTest : public testing::TestWithParam<PresentCase> {};

TEST_P(PresentTest, EveryPixelShowsWhereTheBitmapHasIt) {
  const PresentCase& c = GetParam();
  constexpr int W = 61, H = 37;  // odd width: rows padded to 4 bytes in 15 and 16 bits
  auto form = ShownForm(W + 10, H + 10);
  TBitmap bitmap;
  bitmap.SetPixelFormat(c.format);
  bitmap.SetWidth(W);
  bitmap.SetHeight(H);
  FillPattern(bitmap);
  const int ox = 4, oy = 6;
  form->Canvas()->Draw(ox, oy, &bitmap);
  const std::vector<std::uint32_t> shown = ScreenPixels(*form);
  const int stride = form->ClientWidth();
  int wrong = 0;
  for (int y = 0; y < H && wrong < 5; ++y) {
    for (int x = 0; x < W && wrong < 5; ++x) {
      const TColor want = PixelColor(bitmap, x, y);
      const std::uint32_t got = shown[static_cast<std::size_t>((y + oy) * stride + x + ox)];
      const int channels[3][2] = {{GetRValue(want), static_cast<int>(got >> 16 & 0xFF)},
                                  {GetGValue(want), static_cast<int>(got >> 8 & 0xFF)},
                                  {GetBValue(want), static_cast<int>(got & 0xFF)}};
      for (int k = 0; k < 3; ++k) {
        const int drop = 8 - c.channelBits[k];
        if ((channels[k][0] >> drop) != (channels[k][1] >> drop)) {
          ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ") channel " << k << " is " << channels[k][1]
                        << ", the bitmap has " << channels[k][0];
          ++wrong;
          break;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PresentTest,
                         testing::Values(PresentCase{"15 bits", TPixelFormat::pf15bit, {5, 5, 5}},
                                         PresentCase{"16 bits", TPixelFormat::pf16bit, {5, 6, 5}},
                                         PresentCase{"32 bits", TPixelFormat::pf32bit, {8, 8, 8}}),
                         [](const auto& named) { return std::string(named.param.name).substr(0, 2) + "bits"; });

TEST(PresentTest, EraseBackgroundDrawsWithTheFormsHandler) {
  auto form = ShownForm(20, 20);
  TBitmap frame;
  frame.SetPixelFormat(TPixelFormat::pf15bit);
  frame.SetWidth(20);
  frame.SetHeight(20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) reinterpret_cast<std::uint16_t*>(frame.ScanLine(y))[x] = 0x7C00 >> (y % 3 * 5);
  int erased = 0;
  form->OnEraseBackground = [&](TObject*) {
    ++erased;
    form->Canvas()->Draw(0, 0, &frame);
  };
  form->Repaint();
  EXPECT_GT(erased, 0);
  const std::vector<std::uint32_t> shown = ScreenPixels(*form);
  const std::uint32_t rows[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  for (int y = 0; y < 20; ++y) EXPECT_EQ(shown[static_cast<std::size_t>(y * 20 + 9)] & 0xF8F8F8, rows[y % 3] & 0xF8F8F8) << y;
}

// A drawer's change hint narrows a frame to the rows and columns it marks, but only when it counts
// from the state the window last showed in full; after any other painting the frame shows whole. The
// frame changes at (40, 20), in a marked block, and at (90, 30), in an unmarked one: a used hint
// leaves the second unsent.
TEST(PresentTest, AChangeHintSendsOnlyWhatItMarksFromTheStateLastShown) {
  struct Case {
    const char* what;
    std::uint64_t from;  // the hint's state; the window showed state 5 last
    int width;           // the pixels the marks were made for
    bool repainted;      // the window was painted otherwise in between
    bool hintUsed;
  };
  const Case cases[] = {
      {"from the state last shown", 5, 100, false, true},
      {"from another state", 6, 100, false, false},
      {"made for other pixels", 5, 90, false, false},
      {"after the window was painted otherwise", 5, 100, true, false},
  };
  constexpr int W = 100, H = 40, kShift = 5, kWords = 1;
  std::vector<std::uint64_t> marks(H * kWords, 0);
  marks[20] = std::uint64_t{1} << (40 >> kShift);
  marks[21] = 0b1100;  // a band over two blocks of the next row, from column 64 to 127
  for (const Case& c : cases) {
    auto form = ShownForm(W, H);
    TBitmap frame;
    frame.SetPixelFormat(TPixelFormat::pf15bit);
    frame.SetWidth(W);
    frame.SetHeight(H);
    FillPattern(frame);
    frame.SetChangeHint({nullptr, kShift, kWords, W, H, 4, 5});
    form->Canvas()->Draw(0, 0, &frame);  // state 5, whole
    if (c.repainted) form->Repaint();    // the form's colour: no handlers
    auto set = [&](int x, int y, std::uint16_t v) { reinterpret_cast<std::uint16_t*>(frame.ScanLine(y))[x] = v; };
    set(40, 20, 0x7FFF);
    set(99, 21, 0x001F);
    set(90, 30, 0x7C00);
    frame.SetChangeHint({marks.data(), kShift, kWords, c.width, H, c.from, c.from + 1});
    form->Canvas()->Draw(0, 0, &frame);
    frame.SetChangeHint({});
    const std::vector<std::uint32_t> shown = ScreenPixels(*form);
    int wrong = 0, unsent = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const TColor want = PixelColor(frame, x, y);
        const std::uint32_t rgb = static_cast<std::uint32_t>(GetRValue(want)) << 16 |
                                  static_cast<std::uint32_t>(GetGValue(want)) << 8 | GetBValue(want);
        if ((shown[static_cast<std::size_t>(y * W + x)] & 0xF8F8F8) == (rgb & 0xF8F8F8)) continue;
        if (x == 90 && y == 30) ++unsent;
        else ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << c.what;
    EXPECT_EQ(unsent, c.hintUsed ? 1 : 0) << c.what;
  }
}

}  // namespace
