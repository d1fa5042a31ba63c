// Internal: sends converted frame pixels straight to a window on an X11 display. The toolkit's
// own repaint goes through its shared-memory backing store, and before every paint that touches
// pixels it sent before, it waits for the X server to answer; an image request waits for nothing,
// so a frame costs one write to the display connection and no wake-up of any other thread.
#pragma once

#include <QRegion>
#include <cstdint>
#include <vector>

#include "platform/toolkit/Bitmap.h"

struct xcb_connection_t;

namespace toolkit {

class X11Output {
 public:
  // True when frames can go straight to window, the X11 window id of a toolkit window: the
  // application runs on an X11 display and the window's visual stores the 32-bit xRGB pixels
  // the conversion makes. Asks the display only when the window is a new one.
  bool Ready(std::uintptr_t window);

  // Converts the 15-bit bitmap's pixels inside region (window coordinates, bitmap at x, y) and
  // sends them to the window last made ready.
  void Put(const TBitmap& bitmap, int x, int y, const QRegion& region);

 private:
  bool Attach(std::uintptr_t window);

  std::uintptr_t asked_ = 0;  // the window last asked about
  bool ready_ = false;        // and the answer
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t gc_ = 0;
  std::uint8_t depth_ = 0;
  std::size_t requestPixels_ = 0;  // the most pixels one image request may carry
  std::vector<std::uint32_t> rows_;  // one request's converted pixels, kept between frames
};

}  // namespace toolkit
