/*
 * Sends 15-bit bitmaps to an X11 window as 32-bit pixels over the application's own xcb
 * connection. Ready has to return true for a window before Put is called: through Attach it checks
 * how the window stores pixels and sets the connection, graphics context, depth and request size
 * that Put uses. Put converts the region's rows into a reused buffer and issues them as image
 * requests.
 */
#include "platform/toolkit/X11Output.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "platform/toolkit/Pixels.h"

namespace toolkit {

namespace {

// The window's depth when its visual stores a pixel as one little-endian 32-bit xRGB word, else 0.
std::uint8_t XrgbDepth(xcb_connection_t* c, xcb_window_t window) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return 0;
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  if (!attributes) return 0;
  const xcb_visualid_t visual = attributes->visual;
  std::free(attributes);
  std::uint8_t depth = 0;
  // The window's attributes give only the id of its visual, so the colour masks and the depth are
  // looked up in the lists of each screen.
  for (auto s = xcb_setup_roots_iterator(setup); s.rem && !depth; xcb_screen_next(&s)) {
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem && !depth; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        const xcb_visualtype_t& t = *v.data;
        if (t.visual_id != visual) continue;
        if (t._class == XCB_VISUAL_CLASS_TRUE_COLOR && t.red_mask == 0xFF0000 && t.green_mask == 0xFF00 &&
            t.blue_mask == 0xFF && (d.data->depth == 24 || d.data->depth == 32))
          depth = d.data->depth;
        break;
      }
    }
  }
  if (!depth) return 0;
  // Depth does not tell the storage size: pixels of depth 24 may also be packed into 3 bytes, so
  // the server's format list must confirm 32 bits.
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) return f.data->bits_per_pixel == 32 ? depth : 0;
  return 0;
}

}  // namespace

bool X11Output::Ready(std::uintptr_t window) {
  // The answer, a refusal included, is kept until another window id is asked about.
  if (window != asked_) {
    asked_ = window;
    ready_ = window && Attach(window);
  }
  return ready_;
}

bool X11Output::Attach(std::uintptr_t window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  const auto id = static_cast<xcb_window_t>(window);
  const std::uint8_t depth = XrgbDepth(c, id);
  // The request's own fields take 6 of its 4-byte units.
  const std::size_t longest = xcb_get_maximum_request_length(c);
  if (!depth || longest <= 6) return false;
  // The context made for the previous window is freed only on the connection that created it,
  // since its id means nothing on another.
  if (gc_ && c == connection_) xcb_free_gc(c, gc_);
  connection_ = c;
  depth_ = depth;
  // One pixel fills one 4-byte unit. The check for more than 6 units above keeps this subtraction
  // from wrapping, and the cap of 1048576 pixels holds the row buffer to 4 MiB.
  requestPixels_ = std::min<std::size_t>(longest - 6, std::size_t{1} << 20);
  gc_ = xcb_generate_id(c);
  // Image requests never read outside their data, so they never need an exposure event.
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc_, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return true;
}

void X11Output::Put(const TBitmap& bitmap, int x, int y, const QRegion& region) {
  const QRect area = QRect(x, y, bitmap.Width(), bitmap.Height());
  for (const QRect& part : region) {
    const QRect r = part & area;
    if (r.isEmpty()) continue;
    const int width = r.width();
    // Whole rows only: with 65530 pixels to a request and a part 800 wide, 81 rows fit, so a part
    // 200 high goes out as 81, 81 and 38 rows.
    const int perRequest = static_cast<int>(std::min<std::size_t>(requestPixels_ / width, r.height()));
    if (perRequest <= 0) continue;
    for (int top = r.top(); top <= r.bottom(); top += perRequest) {
      const int rows = std::min(perRequest, r.bottom() + 1 - top);
      rows_.resize(static_cast<std::size_t>(width) * rows);
      for (int row = 0; row < rows; ++row)
        Row555ToXrgb(bitmap.ScanLine(top + row - y) + 2 * (r.left() - x), width,
                     rows_.data() + static_cast<std::size_t>(row) * width);
      // xcb has copied or written the data by the time this returns, so the next round may
      // overwrite the buffer.
      xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(asked_), gc_, width, rows, r.left(), top, 0,
                    depth_, static_cast<std::uint32_t>(rows_.size() * 4),
                    reinterpret_cast<const std::uint8_t*>(rows_.data()));
    }
  }
  // Requests can wait in xcb's output buffer; one flush after the last part pushes out the whole
  // frame.
  xcb_flush(connection_);
}

}  // namespace toolkit
