#include "platform/files/WidePath.h"

#include <windows.h>

namespace platform {
namespace {

std::wstring Convert(UINT codePage, DWORD flags, const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

}  // namespace

std::wstring Widen(const std::string& text) {
  // Names from other programs on Windows may arrive in the ANSI code page; UTF-8 is tried first
  // because no ANSI text with bytes above 127 is likely to be valid UTF-8 as well.
  std::wstring wide = Convert(CP_UTF8, MB_ERR_INVALID_CHARS, text);
  if (wide.empty() && !text.empty()) wide = Convert(CP_ACP, 0, text);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
  if (n <= 0) return {};
  std::string narrow(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
  return narrow;
}

std::wstring WidePath(const std::string& path) {
  std::wstring wide = Widen(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0) return wide;
  const bool drive = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
  const bool unc = wide.size() >= 3 && wide[0] == L'\\' && wide[1] == L'\\';
  if (!drive && !unc) return wide;
  // The prefixed form is taken literally: no "." or ".." folding, so only a full path that
  // holds neither gets it.
  if (wide.find(L"\\.\\") != std::wstring::npos || wide.find(L"\\..") != std::wstring::npos) return wide;
  return unc ? L"\\\\?\\UNC\\" + wide.substr(2) : L"\\\\?\\" + wide;
}

}  // namespace platform
