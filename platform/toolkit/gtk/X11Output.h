// Internal: sends converted frame pixels straight to a window on an X11 display, as image requests on
// GDK's own connection: a frame costs one write to the display and no paint cycle of the toolkit. On a
// display that shares memory with the program (a local one), the pixels are converted into a segment the
// server reads itself, and only the requests go through the connection.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/Mask.h"

namespace toolkit {

class X11Output {
 public:
  X11Output();
  ~X11Output();
  X11Output(const X11Output&) = delete;
  X11Output& operator=(const X11Output&) = delete;

  // True when frames can go straight to window: it lives on an X11 display and its visual stores the
  // 32-bit xRGB pixels the conversion makes. Asks the display only when the window is a new one.
  bool Ready(GdkWindow* window);
  // Converts the 15-bit bitmap's pixels inside the rectangles (window coordinates, bitmap at x, y) and
  // sends them to the window last made ready, each pixel a square of scale by scale of the display's.
  void Put(const TBitmap& bitmap, int x, int y, const std::vector<TRect>& region, int scale);

 private:
  struct Segment;
  // The shared image, at least width x height; null where the display shares no memory with us.
  Segment* Shared(int width, int height);
  void DropShared();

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
  std::unique_ptr<Segment> segment_;
  bool noSharing_ = false;  // the display refused a segment once: it gets the pixels through the connection
};

}  // namespace toolkit
