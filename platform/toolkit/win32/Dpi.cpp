#include "platform/toolkit/win32/Native.h"

namespace toolkit::win32 {

unsigned DpiOf(NativeHwnd window) {
  // The monitor's own DPI came with Windows 10; before it one DPI, the system's, holds everywhere.
  using Query = UINT(WINAPI*)(NativeHwnd);
  static const Query query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (query && window)
    if (const UINT dpi = query(window)) return dpi;
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

}  // namespace toolkit::win32
