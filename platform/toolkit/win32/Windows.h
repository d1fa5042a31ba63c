// Internal: the Windows API for the toolkit's Windows sources. The toolkit's public headers use the original
// platform's names (HWND, HMODULE, FARPROC, HPALETTE, MessageBox, MB_OK, VK_ESCAPE, ...) for types and
// constants of their own, so the system's versions are renamed while <windows.h> is read: its handle types
// become NativeHwnd, NativeModule, NativeFarproc, NativePalette, and its colour, dialog and key macros are
// dropped afterwards. Include this before any toolkit header.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif

#define HWND NativeHwnd
#define HMODULE NativeModule
#define FARPROC NativeFarproc
#define HPALETTE NativePalette
#define GetTickCount NativeGetTickCount
#define CreatePalette NativeCreatePalette
#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>
#undef HWND
#undef HMODULE
#undef FARPROC
#undef HPALETTE
#undef GetTickCount
#undef CreatePalette

// Function-name macros of the system that name toolkit functions.
#undef MessageBox
#undef FindResource
#undef RT_RCDATA
#undef GetTempPath
#undef GetTempFileName
#undef LoadLibrary
#undef RGB
#undef GetRValue
#undef GetGValue
#undef GetBValue
// Constants the toolkit declares itself, with the same values.
#undef MB_OK
#undef MB_OKCANCEL
#undef MB_YESNOCANCEL
#undef MB_YESNO
#undef MB_ICONERROR
#undef MB_ICONSTOP
#undef MB_ICONQUESTION
#undef MB_ICONWARNING
#undef MB_ICONEXCLAMATION
#undef MB_ICONINFORMATION
#undef IDOK
#undef IDCANCEL
#undef IDYES
#undef IDNO
#undef VK_BACK
#undef VK_TAB
#undef VK_RETURN
#undef VK_SHIFT
#undef VK_CONTROL
#undef VK_MENU
#undef VK_PAUSE
#undef VK_CAPITAL
#undef VK_ESCAPE
#undef VK_SPACE
#undef VK_PRIOR
#undef VK_NEXT
#undef VK_END
#undef VK_HOME
#undef VK_LEFT
#undef VK_UP
#undef VK_RIGHT
#undef VK_DOWN
#undef VK_INSERT
#undef VK_DELETE
#undef VK_F1
#undef VK_F12
