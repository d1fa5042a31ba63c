#include "platform/toolkit/gtk/X11Output.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "platform/toolkit/Pixels.h"
#include "platform/toolkit/Scale.h"

namespace toolkit {

bool X11Output::Ready(GdkWindow* window) {
  if (window == asked_) return ready_;
  asked_ = window;
  ready_ = false;
  if (!window || !GDK_IS_X11_WINDOW(window)) return false;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(window));
  const Window xid = GDK_WINDOW_XID(window);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xid, &attributes)) return false;
  const Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF || (attributes.depth != 24 && attributes.depth != 32))
    return false;
  int formats = 0;
  XPixmapFormatValues* list = XListPixmapFormats(display, &formats);
  bool words = false;
  for (int i = 0; i < formats; ++i)
    if (list[i].depth == attributes.depth) words = list[i].bits_per_pixel == 32;
  if (list) XFree(list);
  if (!words) return false;
  if (gc_ && display_ == display) XFreeGC(display, static_cast<GC>(gc_));
  display_ = display;
  gdkDisplay_ = gdk_window_get_display(window);
  xid_ = xid;
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  // Image requests never read outside their data, so they never need an exposure event.
  XGCValues values;
  values.graphics_exposures = False;
  gc_ = XCreateGC(display, xid, GCGraphicsExposures, &values);
  ready_ = true;
  return true;
}

void X11Output::Put(const TBitmap& bitmap, int x, int y, const std::vector<TRect>& region, int scale) {
  auto* display = static_cast<Display*>(display_);
  // The window may be gone on the server before its destruction reaches us (destroyed from outside): the
  // requests' errors are GDK's to ignore, not a reason to end the program. Nothing waits for the server here.
  gdk_x11_display_error_trap_push(gdkDisplay_);
  for (const TRect& part : region) {
    const int left = std::max(part.Left, x), top = std::max(part.Top, y);
    const int right = std::min(part.Right, x + bitmap.Width()), bottom = std::min(part.Bottom, y + bitmap.Height());
    if (right <= left || bottom <= top) continue;
    const int width = (right - left) * scale, rows = (bottom - top) * scale;
    const std::size_t wide = static_cast<std::size_t>(width);
    rows_.resize(wide * rows);
    if (scale > 1) line_.resize(static_cast<std::size_t>(right - left));
    for (int row = 0; row < bottom - top; ++row) {
      const std::uint8_t* source = bitmap.ScanLine(top + row - y) + 2 * (left - x);
      std::uint32_t* out = rows_.data() + static_cast<std::size_t>(row) * scale * wide;
      if (scale == 1) {
        Row555ToXrgb(source, width, out);
        continue;
      }
      // A frame row is converted once, widened once, and its copies fill the rest of its square's rows.
      Row555ToXrgb(source, right - left, line_.data());
      WidenRow(line_.data(), right - left, scale, out);
      for (int copy = 1; copy < scale; ++copy) std::copy_n(out, wide, out + copy * wide);
    }
    XImage image{};
    image.width = width;
    image.height = rows;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(rows_.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth_;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    XInitImage(&image);
    // Xlib splits what exceeds one request itself.
    XPutImage(display, xid_, static_cast<GC>(gc_), &image, 0, 0, left * scale, top * scale, width, rows);
  }
  XFlush(display);
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay_);
}

}  // namespace toolkit
