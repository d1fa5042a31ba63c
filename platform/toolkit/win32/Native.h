// Internal: what the toolkit's Windows sources share: text conversion, the window of a toolkit handle, the
// frame timers' schedule and the hooks of child controls.
#pragma once

#include "platform/toolkit/win32/Windows.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/Types.h"

namespace toolkit::win32 {

// Every text of the toolkit is UTF-8; the system's wide API takes UTF-16.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
std::string Utf8(const wchar_t* wide, std::size_t length);

inline NativeHwnd Native(HWND h) { return static_cast<NativeHwnd>(h); }
inline HWND Handle(NativeHwnd h) { return static_cast<HWND>(h); }

// The system's text for an error code.
std::string SystemText(DWORD code);

// Frame timers: milliseconds until the earliest one is due (INFINITE when none), and running the ones due.
DWORD TimerWait();
void RunDueTimers();

// A child control's reaction to a notification (WM_COMMAND code) and its colours, kept by its window.
struct ChildHooks {
  std::function<void(int code)> command;
  std::function<bool(std::uint16_t key)> key;  // true: the key was the control's own action
  TColor background = 0;
  TColor text = 0;
  bool coloured = false;
  HBRUSH brush = nullptr;
  std::vector<std::string> items;  // what each entry of a list stands for
};
void SetChildHooks(NativeHwnd child, ChildHooks* hooks);
ChildHooks* HooksOf(NativeHwnd child);

// The dots per inch of the monitor a window is on (the system's where the system cannot tell monitors apart),
// and the whole factor a form's frame is enlarged by on it.
unsigned DpiOf(NativeHwnd window);
// The scale of a form's window: how many of the screen's pixels a frame pixel takes each way; 1 for any other
// window.
int ScaleOfForm(NativeHwnd form);

// Whether the file is one of the temporary files remembered by toolkit::RememberTempFile.
bool IsRememberedTempFile(const std::wstring& name);

}  // namespace toolkit::win32
