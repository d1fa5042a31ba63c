#include "platform/acelib/core/WindowsNames.h"

#include <array>
#include <cwctype>

namespace ace {
namespace {

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (std::towupper(a[k]) != std::towupper(b[k])) return false;
  }
  return true;
}

// Device names are reserved with any extension and with spaces before it ("NUL .txt").
bool IsDeviceName(std::wstring_view component) {
  std::wstring_view base = component.substr(0, component.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
  static constexpr std::array<std::wstring_view, 6> kFixed = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (std::wstring_view name : kFixed) {
    if (SameIgnoringCase(base, name)) return true;
  }
  if (base.size() == 4 && (SameIgnoringCase(base.substr(0, 3), L"COM") || SameIgnoringCase(base.substr(0, 3), L"LPT"))) {
    // Digits 1 to 9, and the superscript digits Windows also takes as ports.
    const wchar_t d = base[3];
    return (d >= L'1' && d <= L'9') || d == L'\u00B9' || d == L'\u00B2' || d == L'\u00B3';
  }
  return false;
}

}  // namespace

bool IsPlainWindowsName(std::wstring_view component) {
  if (component.empty() || component == L"." || component == L"..") return false;
  for (wchar_t c : component) {
    if (c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'/' || c == L'\\' || c == L'|' ||
        c == L'?' || c == L'*') {
      return false;
    }
  }
  // Windows drops trailing dots and spaces, so "a." and "a" would be one file.
  if (component.back() == L'.' || component.back() == L' ') return false;
  return !IsDeviceName(component);
}

}  // namespace ace
