// The Win32 backend hands device-independent bitmaps to the window's device context: reading that context
// back gives what the system made of them.
#include "platform/toolkit/win32/Windows.h"

#include "platform/toolkit/Application.h"
#include "tests/parity/ShownFrame.h"
#include "tests/win32window/ScreenPixels.h"

namespace parity {

void KeepPointerOff() {
  // Wine moves the pointer only for a window in front, so the form's place matters more.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

void Settle() {
  for (int i = 0; i < 5; ++i) {
    Application->ProcessMessages();
    Sleep(20);
  }
}

Frame ShownFrame(TForm& form) {
  if (form.ClientWidth() < kWidth || form.ClientHeight() < kHeight) return {};
  const std::vector<std::uint32_t> pixels = win32test::ScreenPixels(form);
  const auto stride = static_cast<std::size_t>(form.ClientWidth());
  Frame frame(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t p = pixels[y * stride + static_cast<std::size_t>(x)];
      frame[static_cast<std::size_t>(y * kWidth + x)] = Narrow(static_cast<std::uint8_t>(p >> 16),
                                                               static_cast<std::uint8_t>(p >> 8),
                                                               static_cast<std::uint8_t>(p));
    }
  }
  return frame;
}

}  // namespace parity
