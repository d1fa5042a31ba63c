// The Qt backend paints into the window's backing store: its image is what the screen receives.
#include <QBackingStore>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include "platform/toolkit/Application.h"
#include "tests/parity/ShownFrame.h"

namespace parity {

void KeepPointerOff() {
  // The bottom right of a QRect is its last pixel, not one past it: (1919, 1079) for a 1920x1080
  // screen at the origin.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) QCursor::setPos(screen->geometry().bottomRight());
}

void Settle() {
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
}

Frame ShownFrame(TForm& form) {
  auto* window = static_cast<QWidget*>(form.Handle());
  QBackingStore* store = window ? window->backingStore() : nullptr;
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  // The cast below holds only for a device that is an image; a window not yet given a backing
  // store also ends here, with an empty frame.
  if (!device || device->devType() != QInternal::Image) return {};
  const QImage& image = *static_cast<QImage*>(device);
  // A larger image is accepted and read from its top left corner; a smaller one would put the
  // loops outside its pixels.
  if (image.width() < kWidth || image.height() < kHeight) return {};
  Frame frame(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const QRgb p = image.pixel(x, y);
      frame[static_cast<std::size_t>(y * kWidth + x)] =
          Narrow(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                 static_cast<std::uint8_t>(qBlue(p)));
    }
  }
  return frame;
}

}  // namespace parity
