/*
 * Copies a window's client area from the screen into a vector of 0xRRGGBB values, top row first
 * and without padding, so callers index it as y * client width + x.
 */
#include "platform/toolkit/win32/Windows.h"

#include "tests/win32window/ScreenPixels.h"

namespace win32test {

std::vector<std::uint32_t> ScreenPixels(TForm& form) {
  NativeHwnd hwnd = static_cast<NativeHwnd>(form.Handle());
  // The screen's pixels, which on a scaled form are more than the form's own.
  RECT client{};
  GetClientRect(hwnd, &client);
  const int width = client.right;
  const int height = client.bottom;
  HDC window = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(window);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, section);
  BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
  // GDI may batch the copy; it must be finished before the section's memory is read directly.
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(p, p + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The fourth byte of a BI_RGB pixel carries no colour, so it is cleared for comparisons.
  for (std::uint32_t& v : pixels) v &= 0xFFFFFF;
  // A bitmap still selected into a context can't be deleted.
  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(hwnd, window);
  return pixels;
}

}  // namespace win32test
