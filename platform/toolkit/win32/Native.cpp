/*
 * Converts text between the toolkit's UTF-8 and the system's UTF-16, words system error codes, and
 * ties a hooks pointer to a child window through a window property. Each conversion calls the
 * system twice, first to measure, then to fill a string of that size.
 */
#include "platform/toolkit/win32/Native.h"

namespace toolkit::win32 {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The explicit length keeps a terminator out of the count: the two bytes of "é" give 1. A count
  // of 0 means failure and yields an empty string.
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count > 0 ? count : 0), L'\0');
  if (count > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), count);
  return wide;
}

std::string Utf8(const wchar_t* wide, std::size_t length) {
  if (length == 0) return {};
  const int count = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
  if (count > 0) WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), utf8.data(), count, nullptr, nullptr);
  return utf8;
}

std::string Utf8(const std::wstring& wide) { return Utf8(wide.data(), wide.size()); }

std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast and
  // the LocalFree below.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string result = n && text ? Utf8(text, n) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ')) result.pop_back();
  return result;
}

namespace {
constexpr wchar_t kHooksProperty[] = L"toolkit.hooks";
}

// The window holds the bare pointer, so the hooks must outlive the property; null removes it.
void SetChildHooks(NativeHwnd child, ChildHooks* hooks) {
  if (hooks) SetPropW(child, kHooksProperty, hooks);
  else RemovePropW(child, kHooksProperty);
}

ChildHooks* HooksOf(NativeHwnd child) {
  return child ? static_cast<ChildHooks*>(GetPropW(child, kHooksProperty)) : nullptr;
}

}  // namespace toolkit::win32
