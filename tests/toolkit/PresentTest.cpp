// Presenting toolkit bitmaps on a form, and the pixel conversion behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "Frames.h"
#include "Support.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/Pixels.h"
#include "platform/toolkit/FrameChanges.h"

using test::Fill;
using test::Mismatches;
using test::Sent;
using test::Pattern;
using test::Rgb555;
using test::SetPixel;
using test::Shown;

TEST(Present, DrawShowsTheBitmapAtOnceUnscaledAndUnflipped) {
  TForm form(nullptr);
  test::ShowForm(form);
  TBitmap frame;
  Pattern(frame, 368, 289);
  form.Canvas()->Draw(0, 0, &frame);
  const drive::Image shown = Shown(form);
  ASSERT_EQ(shown.width, 368);
  ASSERT_EQ(shown.height, 289);
  EXPECT_EQ(Mismatches(shown, frame, 0, 0), 0);

  // The next frame replaces it; a smaller bitmap changes only its own area.
  Pattern(frame, 368, 289, 555);
  form.Canvas()->Draw(0, 0, &frame);
  TBitmap patch;
  Fill(patch, 20, 10, 0x001F);
  form.Canvas()->Draw(100, 200, &patch);
  const drive::Image after = Shown(form);
  EXPECT_EQ(Mismatches(after, patch, 100, 200), 0);
  EXPECT_EQ(after.At(99, 200), Rgb555(reinterpret_cast<const uint16_t*>(frame.ScanLine(200))[99]));
  EXPECT_EQ(after.At(120, 209), Rgb555(reinterpret_cast<const uint16_t*>(frame.ScanLine(209))[120]));
}

TEST(Present, ExposureAsksTheEraseHandlerAndUnhandledAreasTakeTheFormColour) {
  TForm form(nullptr);
  form.SetColor(RGB(0, 128, 255));
  test::ShowForm(form, 50, 40);
  form.Repaint();
  EXPECT_EQ(Shown(form).At(10, 10), 0xFF0080FFu);

  TBitmap screen;
  Fill(screen, 50, 40, 0);  // black until the first frame
  int erases = 0;
  form.OnEraseBackground = [&](TObject* sender) {
    EXPECT_EQ(sender, &form);
    ++erases;
    form.Canvas()->Draw(0, 0, &screen);
  };
  form.Repaint();
  EXPECT_GE(erases, 1);
  EXPECT_EQ(Mismatches(Shown(form), screen, 0, 0), 0);

  Pattern(screen, 50, 40);
  drive::Uncover(form);
  ASSERT_TRUE(test::WaitFor([&] { return Mismatches(Shown(form), screen, 0, 0) == 0; }));
}

TEST(Present, FramesNeverPaintOverTheFormsControls) {
  TForm form(nullptr);
  auto* list = new TDirectoryListBox(&form);
  list->SetBounds(32, 64, 177, 161);
  list->SetColor(RGB(0, 0, 40));
  test::ShowForm(form);
  TBitmap red;
  Fill(red, 368, 289, 0x7C00);
  form.Canvas()->Draw(0, 0, &red);
  const drive::Image shown = Shown(form);
  EXPECT_EQ(shown.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(shown.At(31, 100), 0xFFFF0000u);
  EXPECT_NE(shown.At(200, 220), 0xFFFF0000u) << "inside the folder list";

  // The window system repaints where the control was, as the window does: from the frame.
  form.OnEraseBackground = [&](TObject*) { form.Canvas()->Draw(0, 0, &red); };
  list->SetVisible(false);
  form.Canvas()->Draw(0, 0, &red);
  EXPECT_EQ(Shown(form).At(200, 220), 0xFFFF0000u) << "a hidden control leaves the area to the frame";
}

TEST(Present, AHiddenFormOrAnEmptyBitmapDrawsNothing) {
  TForm form(nullptr);
  TBitmap frame, empty;
  Pattern(frame, 10, 10);
  form.Canvas()->Draw(0, 0, &frame);
  form.Canvas()->Draw(0, 0, nullptr);
  test::ShowForm(form, 10, 10);
  form.Canvas()->Draw(0, 0, &empty);
  form.Canvas()->Draw(0, 0, nullptr);
  EXPECT_TRUE(drive::Exposed(form));
}

namespace {

struct Conversion {
  const char* name;
  TPixelFormat format;
  uint32_t raw;       // the pixel as stored, little-endian
  uint32_t expected;  // 0x00RRGGBB
};

class PixelConversion : public testing::TestWithParam<Conversion> {};

TEST_P(PixelConversion, WidensEveryFormatToEightBitChannels) {
  const Conversion& c = GetParam();
  TBitmap b;
  b.SetPixelFormat(c.format);
  b.SetWidth(3);
  b.SetHeight(2);
  if (c.format == TPixelFormat::pf8bit && std::string(c.name) == "8palette") {
    TLogPalette record{0x300, 256, {}};
    record.palPalEntry[7] = {0x12, 0x34, 0x56, 0};
    b.SetPalette(CreatePalette(record));
  }
  uint8_t* p = b.ScanLine(1) + 2 * b.BytesPerPixel();  // bottom-right pixel
  std::memcpy(p, &c.raw, static_cast<size_t>(b.BytesPerPixel()));

  uint32_t row[3] = {};
  RowToXrgb(b, 1, row);
  EXPECT_EQ(row[2], 0xFF000000u | c.expected);
  EXPECT_EQ(row[0], 0xFF000000u) << "a zero pixel is black";
  const TColor colour = PixelColor(b, 2, 1);
  EXPECT_EQ(colour, RGB(uint8_t(c.expected >> 16), uint8_t(c.expected >> 8), uint8_t(c.expected)));
  EXPECT_EQ(PixelColor(b, 2, 0), clBlack) << "rows are addressed top-down";
}

INSTANTIATE_TEST_SUITE_P(
    Toolkit, PixelConversion,
    testing::Values(Conversion{"15white", TPixelFormat::pf15bit, 0x7FFF, 0xFFFFFF},
                    Conversion{"15red", TPixelFormat::pf15bit, 0x7C00, 0xFF0000},
                    Conversion{"15low", TPixelFormat::pf15bit, 0x0421, 0x080808},
                    Conversion{"15mid", TPixelFormat::pf15bit, 0x0210, 0x008484},
                    Conversion{"16green", TPixelFormat::pf16bit, 0x07E0, 0x00FF00},
                    Conversion{"16low", TPixelFormat::pf16bit, 0x0821, 0x080408},
                    Conversion{"32", TPixelFormat::pf32bit, 0xAA123456, 0x123456},
                    Conversion{"8palette", TPixelFormat::pf8bit, 7, 0x123456},
                    Conversion{"8grey", TPixelFormat::pf8bit, 0x80, 0x808080}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

TEST(PixelWidening, EverySixteenBitValueWidensByRepeatingItsTopBits) {
  auto widen = [](uint32_t v, int bits) { return bits == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4); };
  for (TPixelFormat format : {TPixelFormat::pf15bit, TPixelFormat::pf16bit}) {
    TBitmap b;
    b.SetPixelFormat(format);
    b.SetWidth(256);
    b.SetHeight(256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) reinterpret_cast<uint16_t*>(b.ScanLine(y))[x] = uint16_t(y << 8 | x);
    std::vector<uint32_t> row(256);
    int wrong = 0;
    for (int y = 0; y < 256; ++y) {
      RowToXrgb(b, y, row.data());
      for (uint32_t x = 0; x < 256; ++x) {
        const uint32_t p = uint32_t(y) << 8 | x;
        const uint32_t expected =
            format == TPixelFormat::pf15bit
                ? widen(p >> 10 & 31, 5) << 16 | widen(p >> 5 & 31, 5) << 8 | widen(p & 31, 5)
                : widen(p >> 11 & 31, 5) << 16 | widen(p >> 5 & 63, 6) << 8 | widen(p & 31, 5);
        wrong += row[x] != (0xFF000000u | expected);
      }
    }
    EXPECT_EQ(wrong, 0) << (format == TPixelFormat::pf15bit ? "5-5-5" : "5-6-5");
  }
}

// Every 16-bit value, in rows of every length around the vector width, so the
// eight-pixel blocks and the tail both meet every value.
TEST(RowConversion, VectorRowsMatchThePortableRowsForEveryValueAndLength) {
  std::vector<uint8_t> pixels(2 * 65536 + 64);
  for (uint32_t v = 0; v < 65536; ++v) {
    pixels[2 * v] = uint8_t(v);
    pixels[2 * v + 1] = uint8_t(v >> 8);
  }
  std::vector<uint32_t> portable(65536 + 32), fast(65536 + 32);
  Row555ToXrgbPortable(pixels.data(), 65536, portable.data());
  int wrong = 0;
  for (uint32_t v = 0; v < 65536; ++v) wrong += portable[v] != Rgb555(uint16_t(v));
  EXPECT_EQ(wrong, 0) << "the portable rows";
  for (int length : {0, 1, 7, 8, 9, 15, 16, 17, 368, 65536}) {
    for (int offset : {0, 1, 3}) {  // unaligned starts too
      if (offset + length > 65536) continue;
      std::fill(fast.begin(), fast.end(), 0xDEADBEEFu);
      Row555ToXrgb(pixels.data() + 2 * offset, length, fast.data());
      EXPECT_EQ(std::memcmp(fast.data(), portable.data() + offset, 4 * size_t(length)), 0)
          << "length " << length << " from " << offset;
      EXPECT_EQ(fast[size_t(length)], 0xDEADBEEFu) << "wrote past the row, length " << length;
#if defined(TOOLKIT_HAS_SSE2_ROWS)
      std::fill(fast.begin(), fast.end(), 0);
      Row555ToXrgbSse2(pixels.data() + 2 * offset, length, fast.data());
      EXPECT_EQ(std::memcmp(fast.data(), portable.data() + offset, 4 * size_t(length)), 0)
          << "SSE2, length " << length << " from " << offset;
#endif
    }
  }
}

// What drawing a frame sends shows on a window overpainted in a colour no 15-bit pixel has.
constexpr uint32_t kOverpaint = 0x010203;
using Points = std::vector<std::pair<int, int>>;

// The points of a rectangle, row by row.
Points Area(int left, int top, int width, int height) {
  Points points;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) points.emplace_back(x, y);
  return points;
}

// The smallest rectangle holding all of them.
TRect Bounds(const std::vector<TRect>& rects) {
  TRect all{1 << 30, 1 << 30, 0, 0};
  for (const TRect& r : rects)
    all = {std::min(all.Left, r.Left), std::min(all.Top, r.Top), std::max(all.Right, r.Right),
           std::max(all.Bottom, r.Bottom)};
  return all;
}

// A shown form after a patterned frame has been drawn on it.
struct ShownFrame {
  TForm form{nullptr};
  TBitmap frame;

  explicit ShownFrame(uint16_t salt) {
    test::ShowForm(form);
    Pattern(frame, 368, 289, salt);
    form.Canvas()->Draw(0, 0, &frame);
  }
  // Draws the frame on the overpainted window and returns what it sent.
  Points Send() {
    drive::Overpaint(form, kOverpaint);
    form.Canvas()->Draw(0, 0, &frame);
    return Sent(Shown(form), kOverpaint);
  }
};

TEST(FramePresent, AnUnchangedFrameIsNotSentAndAChangeSendsOnlyItsPart) {
  ShownFrame shown(1);
  ASSERT_EQ(Mismatches(Shown(shown.form), shown.frame, 0, 0), 0);
  EXPECT_TRUE(shown.Send().empty()) << "the same frame again";

  SetPixel(shown.frame, 100, 50, 0x7FFF);
  SetPixel(shown.frame, 103, 52, 0x001F);
  // Both changes, and nothing outside the rectangle around them.
  const Points sent = shown.Send();
  const Points around = Area(100, 50, 4, 3);
  EXPECT_NE(std::find(sent.begin(), sent.end(), std::pair(100, 50)), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), std::pair(103, 52)), sent.end());
  for (const auto& p : sent) EXPECT_NE(std::find(around.begin(), around.end(), p), around.end()) << p.first << "," << p.second;

  // A whole new frame, then back to an earlier one: each shows in full.
  TForm& form = shown.form;
  TBitmap other;
  Pattern(other, 368, 289, 2);
  form.Canvas()->Draw(0, 0, &other);
  EXPECT_EQ(Mismatches(Shown(form), other, 0, 0), 0);
  form.Canvas()->Draw(0, 0, &shown.frame);
  EXPECT_EQ(Mismatches(Shown(form), shown.frame, 0, 0), 0);
}

// Changes in neighbouring rows go out together when they lie close, apart when a
// band over both would mostly repaint pixels that did not change.
TEST(FramePresent, ScatteredChangesAreSentApartAndCloseOnesTogether) {
  struct Case {
    const char* what;
    Points changes;
    Points expected;
  };
  const Case cases[] = {
      {"far apart in neighbouring rows", {{10, 60}, {300, 61}}, {{10, 60}, {300, 61}}},
      {"close in neighbouring rows", {{100, 70}, {102, 71}, {101, 72}}, Area(100, 70, 3, 3)},
      {"a column", {{200, 80}, {200, 81}, {200, 82}, {200, 83}}, Area(200, 80, 1, 4)},
  };
  ShownFrame shown(4);
  for (const Case& c : cases) {
    shown.Send();  // the window as the frame left it, overpainted
    for (const auto& [x, y] : c.changes) SetPixel(shown.frame, x, y, 0x7FFF);
    EXPECT_EQ(shown.Send(), c.expected) << c.what;
  }
}

// Whatever else paints the window (its colour, a control that goes away), the
// next frame shows in full even if it equals the last one handed over.
TEST(FramePresent, AfterAnyOtherPaintTheSameFrameShowsAgainInFull) {
  TForm form(nullptr);
  form.SetColor(RGB(0, 255, 0));
  test::ShowForm(form);
  TBitmap frame;
  Pattern(frame, 368, 289, 3);
  form.Canvas()->Draw(0, 0, &frame);
  form.Repaint();  // no erase handler: the form's colour
  ASSERT_EQ(Shown(form).At(5, 5), 0xFF00FF00u);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(Mismatches(Shown(form), frame, 0, 0), 0);
}

// A drawer's change hint narrows the comparison to the blocks it marks, but only when it counts from
// the state the presenter last took; otherwise every pixel is compared. The frame changes at (40, 20),
// in a marked block, and at (200, 100), in an unmarked one: a used hint leaves the second unseen.
TEST(FramePresent, AChangeHintCountsOnlyFromTheStateLastShown) {
  struct Case {
    const char* what;
    uint64_t from;      // the hint's state; the presenter took state 5 last
    int width;          // the pixels the marks were made for
    bool hintUsed;
  };
  const Case cases[] = {
      {"from the state last shown", 5, 368, true},
      {"from another state (a frame the presenter did not take)", 6, 368, false},
      {"from an earlier state", 4, 368, false},
      {"made for other pixels", 5, 300, false},
  };
  constexpr int kShift = 5, kWords = 1;  // 32-pixel blocks, 12 a row
  std::vector<uint64_t> marks(289 * kWords, 0);
  marks[20] = uint64_t{1} << (40 >> kShift);
  for (const Case& c : cases) {
    ShownFrame shown(11);
    TBitmap& frame = shown.frame;
    frame.SetChangeHint({nullptr, kShift, kWords, 368, 289, 4, 5});
    shown.form.Canvas()->Draw(0, 0, &frame);  // state 5 taken, whole
    SetPixel(frame, 40, 20, 0x7FFF);
    SetPixel(frame, 200, 100, 0x7FFF);
    frame.SetChangeHint({marks.data(), kShift, kWords, c.width, 289, c.from, c.from + 1});
    // Painted over, the window shows what this draw sends, and the pixel under a used hint's blind spot
    // goes unsent.
    drive::Overpaint(shown.form, kOverpaint);
    shown.form.Canvas()->Draw(0, 0, &frame);
    const drive::Image image = Shown(shown.form);
    EXPECT_EQ(image.At(40, 20), Rgb555(0x7FFF)) << c.what;
    EXPECT_EQ(image.At(200, 100) == (0xFF000000u | kOverpaint), c.hintUsed) << c.what;
  }
}

// Compared only where a hint marks, a frame's changes come out exactly as a comparison of every
// pixel finds them: changes at either end of a marked stretch, of a sixteen-byte step and of a
// row whose width is no multiple of eight, and several in one stretch.
TEST(FramePresent, AHintedComparisonFindsWhatAWholeOneFinds) {
  struct Case {
    const char* what;
    Points changes;
  };
  const Case cases[] = {
      {"first pixel of a row", {{0, 3}}},
      {"last pixel of a step and first of the next", {{7, 4}, {8, 5}}},
      {"both ends of a block", {{32, 6}, {63, 6}}},
      {"one pixel in the tail of the row", {{362, 7}}},
      {"last pixel of the row", {{363, 8}}},
      {"within the last block, before the tail", {{355, 9}, {356, 9}}},
      {"far apart in one row", {{3, 10}, {300, 10}, {361, 10}}},
      {"every pixel of a row", {}},
  };
  constexpr int kWidth = 364, kHeight = 16, kShift = 5, kWords = 1;  // 12 blocks, the last 12 pixels
  for (bool everyBlock : {true, false}) {
    for (const Case& c : cases) {
      Points changes = c.changes;
      if (changes.empty())
        for (int x = 0; x < kWidth; ++x) changes.push_back({x, 11});
      std::vector<uint64_t> marks(kHeight * kWords, 0);
      for (const auto& [x, y] : changes) marks[y] |= everyBlock ? 0xFFF : uint64_t{1} << (x >> kShift);
      const std::string what = std::string(c.what) + (everyBlock ? ", every block marked" : ", its blocks marked");

      TBitmap frame;
      Pattern(frame, kWidth, kHeight, 9);
      toolkit::FrameMemory hinted, whole;
      frame.SetChangeHint({nullptr, kShift, kWords, kWidth, kHeight, 1, 2});
      hinted.Changes(frame, 0, 0);
      whole.Changes(frame, 0, 0);
      for (const auto& [x, y] : changes) SetPixel(frame, x, y, 0x7FFF);
      frame.SetChangeHint({marks.data(), kShift, kWords, kWidth, kHeight, 2, 3});
      const std::vector<TRect> found = hinted.Changes(frame, 0, 0);
      frame.SetChangeHint({});
      EXPECT_EQ(found, whole.Changes(frame, 0, 0)) << what;
      TRect expected{kWidth, kHeight, 0, 0};
      for (const auto& [x, y] : changes)
        expected = {std::min(expected.Left, x), std::min(expected.Top, y), std::max(expected.Right, x + 1),
                    std::max(expected.Bottom, y + 1)};
      EXPECT_EQ(Bounds(found), expected) << what;
    }
  }
}

// What a frame sends is cut to the window and around its controls: every pixel of the rectangles inside the
// bounds and outside the holes is covered exactly once, and nothing else.
TEST(FramePresent, RectanglesAreCutToTheWindowAndAroundControlsWithoutOverlap) {
  struct Case {
    const char* what;
    std::vector<TRect> rects, holes;
  };
  const TRect bounds{0, 0, 40, 30};
  const std::vector<Case> cases = {
      {"no holes, partly outside", {{-5, -5, 10, 10}, {30, 20, 50, 40}}, {}},
      {"a hole inside one rectangle", {{0, 0, 40, 30}}, {{10, 10, 20, 20}}},
      {"a hole across two bands", {{0, 0, 40, 12}, {5, 12, 35, 30}}, {{8, 6, 30, 25}}},
      {"holes overlapping each other", {{0, 0, 40, 30}}, {{5, 5, 25, 25}, {15, 0, 40, 15}, {0, 20, 10, 30}}},
      {"a hole covering everything", {{3, 3, 9, 9}, {20, 0, 40, 30}}, {{0, 0, 40, 30}}},
      {"a hole touching an edge only", {{0, 0, 10, 10}}, {{10, 0, 20, 10}, {0, 10, 10, 20}}},
      {"an empty hole", {{0, 0, 10, 10}}, {{5, 5, 5, 9}}},
      {"nothing at all", {}, {{0, 0, 4, 4}}},
  };
  for (const Case& c : cases) {
    std::vector<TRect> cut = c.rects;
    toolkit::CutRects(cut, bounds, c.holes);
    const auto inside = [](const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
    for (int y = -6; y < 42; ++y)
      for (int x = -6; x < 52; ++x) {
        const bool wanted = inside(bounds, x, y) &&
                            std::any_of(c.rects.begin(), c.rects.end(), [&](const TRect& r) { return inside(r, x, y); }) &&
                            std::none_of(c.holes.begin(), c.holes.end(), [&](const TRect& h) { return inside(h, x, y); });
        const auto covered = std::count_if(cut.begin(), cut.end(), [&](const TRect& r) { return inside(r, x, y); });
        ASSERT_EQ(covered, wanted ? 1 : 0) << c.what << " at " << x << "," << y;
      }
    for (const TRect& r : cut) EXPECT_TRUE(r.Left < r.Right && r.Top < r.Bottom) << c.what;
  }
}
