// The GTK backend sends frames to the window on the X server: reading the window back from the server gives
// what the screen received.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include "platform/toolkit/Application.h"
#include "tests/parity/ShownFrame.h"

namespace parity {

void KeepPointerOff() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkScreen* screen = gdk_screen_get_default();
  if (seat && screen)
    gdk_device_warp(gdk_seat_get_pointer(seat), screen, gdk_screen_get_width(screen) - 1,
                    gdk_screen_get_height(screen) - 1);
}

void Settle() {
  // Alternates handling events with a round trip to the server, since handling one event can lead
  // to new requests; the pause leaves time for other clients such as a window manager to respond.
  for (int i = 0; i < 5; ++i) {
    Application->ProcessMessages();
    gdk_display_sync(gdk_display_get_default());
    usleep(20'000);
  }
}

Frame ShownFrame(TForm& form) {
  auto* widget = static_cast<GtkWidget*>(form.Handle());
  GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!window || !GDK_IS_X11_WINDOW(window)) return {};
  Display* display = GDK_WINDOW_XDISPLAY(window);
  // The window must be viewable and the rectangle lie on the screen, or the server answers with an
  // error instead of an image.
  XImage* image = XGetImage(display, GDK_WINDOW_XID(window), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  if (!image) return {};
  Frame frame(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the casts drop the
      // higher bits. 0xFF8040 becomes 31, 16, 8, packed as 0x7E08.
      frame[static_cast<std::size_t>(y * kWidth + x)] =
          Narrow(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p));
    }
  }
  XDestroyImage(image);
  return frame;
}

}  // namespace parity
