// Patterned 15-bit frames and what a window shows of them, for the presentation tests.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <cstdint>
#include <cstring>

#include "Support.h"
#include "platform/toolkit/Bitmap.h"

namespace test {

// What the window shows right now, as the window system holds it.
inline QImage Shown(TForm& form) {
  QWidget* w = test::WidgetOf(form);
  return QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

inline uint32_t Widen5(uint32_t v) { return v << 3 | v >> 2; }
inline uint32_t Rgb555(uint16_t p) {
  return 0xFF000000u | Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31);
}

// A 15-bit bitmap whose every pixel differs from its neighbours.
inline void Pattern(TBitmap& b, int width, int height, uint16_t salt = 0) {
  b.SetPixelFormat(TPixelFormat::pf15bit);
  b.SetWidth(width);
  b.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(b.ScanLine(y));
    for (int x = 0; x < width; ++x) row[x] = uint16_t((x * 37 + y * 1021 + salt) & 0x7FFF);
  }
}

inline void Fill(TBitmap& b, int width, int height, uint16_t value) {
  b.SetPixelFormat(TPixelFormat::pf15bit);
  b.SetWidth(width);
  b.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(b.ScanLine(y));
    for (int x = 0; x < width; ++x) row[x] = value;
  }
}

inline void SetPixel(TBitmap& b, int x, int y, uint16_t v) { std::memcpy(b.ScanLine(y) + 2 * x, &v, 2); }

// Counts the pixels of the window area that differ from the bitmap placed at (left, top).
inline int Mismatches(const QImage& shown, const TBitmap& b, int left, int top) {
  int wrong = 0;
  for (int y = 0; y < b.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(b.ScanLine(y));
    for (int x = 0; x < b.Width(); ++x) wrong += shown.pixel(left + x, top + y) != Rgb555(row[x]);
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

}  // namespace test
