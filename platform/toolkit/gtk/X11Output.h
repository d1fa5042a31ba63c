// Internal: sends converted frame pixels straight to a window on an X11 display, as image requests on
// GDK's own connection: a frame costs one write to the display and no paint cycle of the toolkit.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <vector>

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/Mask.h"

namespace toolkit {

class X11Output {
 public:
  // True when frames can go straight to window: it lives on an X11 display and its visual stores the
  // 32-bit xRGB pixels the conversion makes. Asks the display only when the window is a new one.
  bool Ready(GdkWindow* window);
  // Converts the 15-bit bitmap's pixels inside the rectangles (window coordinates, bitmap at x, y) and
  // sends them to the window last made ready, each pixel a square of scale by scale of the display's.
  void Put(const TBitmap& bitmap, int x, int y, const std::vector<TRect>& region, int scale);

 private:
  GdkWindow* asked_ = nullptr;
  bool ready_ = false;
  void* display_ = nullptr;
  GdkDisplay* gdkDisplay_ = nullptr;
  unsigned long xid_ = 0;
  void* gc_ = nullptr;
  void* visual_ = nullptr;
  int depth_ = 0;
  std::vector<std::uint32_t> rows_;
  std::vector<std::uint32_t> line_;  // one converted row before widening
};

}  // namespace toolkit
