#include "platform/toolkit/gtk/X11Output.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

#include "platform/toolkit/Pixels.h"
#include "platform/toolkit/Scale.h"

namespace toolkit {

struct X11Output::Segment {
  XShmSegmentInfo info{};
  XImage* image = nullptr;
};

X11Output::X11Output() = default;

X11Output::~X11Output() {
  DropShared();
  if (gc_) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
}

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
  if (display_ != display || depth_ != attributes.depth) DropShared();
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

X11Output::Segment* X11Output::Shared(int width, int height) {
  if (segment_ && segment_->image->width >= width && segment_->image->height >= height) return segment_.get();
  DropShared();
  auto* display = static_cast<Display*>(display_);
  if (noSharing_ || !XShmQueryExtension(display)) {
    noSharing_ = true;
    return nullptr;
  }
  auto segment = std::make_unique<Segment>();
  XImage* image = XShmCreateImage(display, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap,
                                  nullptr, &segment->info, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image || image->bits_per_pixel != 32) {
    if (image) XDestroyImage(image);
    noSharing_ = true;
    return nullptr;
  }
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
  segment->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* address = segment->info.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment->info.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    if (segment->info.shmid >= 0) shmctl(segment->info.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    noSharing_ = true;
    return nullptr;
  }
  segment->info.shmaddr = image->data = static_cast<char*>(address);
  segment->info.readOnly = True;
  segment->image = image;
  // A server on another machine refuses the segment, and says so only in an error: wait for its answer.
  gdk_x11_display_error_trap_push(gdkDisplay_);
  XShmAttach(display, &segment->info);
  XSync(display, False);
  const bool refused = gdk_x11_display_error_trap_pop(gdkDisplay_) != 0;
  // The segment goes once both sides have let go of it, however the program ends.
  shmctl(segment->info.shmid, IPC_RMID, nullptr);
  if (refused) {
    shmdt(segment->info.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    noSharing_ = true;
    return nullptr;
  }
  segment_ = std::move(segment);
  return segment_.get();
}

void X11Output::DropShared() {
  if (!segment_) return;
  XShmDetach(static_cast<Display*>(display_), &segment_->info);
  XSync(static_cast<Display*>(display_), False);
  shmdt(segment_->info.shmaddr);
  segment_->image->data = nullptr;
  XDestroyImage(segment_->image);
  segment_.reset();
}

void X11Output::Put(const TBitmap& bitmap, int x, int y, const std::vector<TRect>& region, int scale) {
  auto* display = static_cast<Display*>(display_);
  // The window may be gone on the server before its destruction reaches us (destroyed from outside): the
  // application's handler of X errors lets the requests fail quietly until the notice arrives.
  Segment* shared = Shared((x + bitmap.Width()) * scale, (y + bitmap.Height()) * scale);
  for (const TRect& part : region) {
    const int left = std::max(part.Left, x), top = std::max(part.Top, y);
    const int right = std::min(part.Right, x + bitmap.Width()), bottom = std::min(part.Bottom, y + bitmap.Height());
    if (right <= left || bottom <= top) continue;
    const int pixels = right - left, width = pixels * scale, rows = (bottom - top) * scale;
    const std::size_t wide = static_cast<std::size_t>(width);
    // The part's pixels go to its place in the shared image, or else into a buffer of the part alone.
    std::uint32_t* first = nullptr;
    std::size_t pitch = wide;
    if (shared) {
      pitch = static_cast<std::size_t>(shared->image->bytes_per_line) / 4;
      first = reinterpret_cast<std::uint32_t*>(shared->image->data) + static_cast<std::size_t>(top) * scale * pitch +
              static_cast<std::size_t>(left) * scale;
    } else {
      rows_.resize(wide * rows);
      first = rows_.data();
    }
    if (scale > 1) line_.resize(static_cast<std::size_t>(pixels));
    for (int row = 0; row < bottom - top; ++row) {
      const std::uint8_t* source = bitmap.ScanLine(top + row - y) + 2 * (left - x);
      std::uint32_t* out = first + static_cast<std::size_t>(row) * scale * pitch;
      if (scale == 1) {
        Row555ToXrgb(source, pixels, out);
        continue;
      }
      // A frame row is converted once, widened once, and its copies fill the rest of its square's rows.
      Row555ToXrgb(source, pixels, line_.data());
      WidenRow(line_.data(), pixels, scale, out);
      for (int copy = 1; copy < scale; ++copy) std::copy_n(out, wide, out + copy * pitch);
    }
    if (shared) {
      XShmPutImage(display, xid_, static_cast<GC>(gc_), shared->image, left * scale, top * scale, left * scale,
                   top * scale, static_cast<unsigned>(width), static_cast<unsigned>(rows), False);
      continue;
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
  // The server reads a shared segment when it handles the request: the next frame may write into it only once
  // it has.
  if (shared) XSync(display, False);
  else XFlush(display);
}

}  // namespace toolkit
