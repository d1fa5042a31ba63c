// Presenting frame after frame: the vector row conversion against the portable one,
// only what changed reaching the window, and nothing at all for an unchanged frame,
// while the window always ends up showing the latest frame.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <cstring>
#include <vector>

#include "Support.h"
#include "platform/toolkit/Pixels.h"

namespace {

QImage Shown(TForm& form) {
  QWidget* w = test::WidgetOf(form);
  return QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

uint32_t Widen5(uint32_t v) { return v << 3 | v >> 2; }
uint32_t Rgb555(uint16_t p) { return 0xFF000000u | Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31); }

void Pattern(TBitmap& b, int width, int height, uint16_t salt) {
  b.SetPixelFormat(TPixelFormat::pf15bit);
  b.SetWidth(width);
  b.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(b.ScanLine(y));
    for (int x = 0; x < width; ++x) row[x] = uint16_t((x * 37 + y * 1021 + salt) & 0x7FFF);
  }
}

void SetPixel(TBitmap& b, int x, int y, uint16_t v) { std::memcpy(b.ScanLine(y) + 2 * x, &v, 2); }

int Mismatches(const QImage& shown, const TBitmap& b) {
  int wrong = 0;
  for (int y = 0; y < b.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(b.ScanLine(y));
    for (int x = 0; x < b.Width(); ++x) wrong += shown.pixel(x, y) != Rgb555(row[x]);
  }
  return wrong;
}

// The paints the window receives and the area they cover.
struct PaintLog : QObject {
  int paints = 0;
  QRegion painted;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
  void Reset() {
    paints = 0;
    painted = QRegion();
  }
};

}  // namespace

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

TEST(FramePresent, AnUnchangedFrameIsNotPaintedAndAChangeRepaintsOnlyItsPart) {
  TForm form(nullptr);
  test::ShowForm(form);
  PaintLog log;
  test::WidgetOf(form)->installEventFilter(&log);
  TBitmap frame;
  Pattern(frame, 368, 289, 1);
  form.Canvas()->Draw(0, 0, &frame);
  ASSERT_EQ(Mismatches(Shown(form), frame), 0);

  log.Reset();
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(log.paints, 0) << "the same frame again";

  SetPixel(frame, 100, 50, 0x7FFF);
  SetPixel(frame, 103, 52, 0x001F);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(log.paints, 1);
  EXPECT_EQ(log.painted.boundingRect(), QRect(100, 50, 4, 3));
  EXPECT_EQ(Mismatches(Shown(form), frame), 0);

  // A whole new frame, then back to an earlier one: each shows in full.
  TBitmap other;
  Pattern(other, 368, 289, 2);
  form.Canvas()->Draw(0, 0, &other);
  EXPECT_EQ(Mismatches(Shown(form), other), 0);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(Mismatches(Shown(form), frame), 0);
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
  ASSERT_EQ(Shown(form).pixel(5, 5), 0xFF00FF00u);
  form.Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(Mismatches(Shown(form), frame), 0);
}
