// The rule for a name component that means the same file on every platform an archive
// is made or extracted on: Windows would read some names as devices or streams, or drop
// trailing dots and spaces. Templates so that narrow stored names and wide Windows
// names go through the same rule.
#pragma once

#include <array>
#include <cwctype>
#include <string_view>
#include <type_traits>

namespace ace::format {

// Stored names separate components with a backslash; readers also take '/'.
constexpr char kStoredSeparator = '\\';
template <class Char>
constexpr bool IsStoredSeparator(Char c) {
  return c == Char('/') || c == Char('\\');
}

template <class Char>
constexpr bool IsForbiddenNameChar(Char c) {
  const auto u = static_cast<std::make_unsigned_t<Char>>(c);
  if (u < 0x20) return true;
  for (char bad : std::string_view("<>:\"/\\|?*"))
    if (u == static_cast<unsigned char>(bad)) return true;
  return false;
}

template <class Char>
constexpr bool EndsInDotOrSpace(std::basic_string_view<Char> component) {
  return !component.empty() && (component.back() == Char('.') || component.back() == Char(' '));
}

namespace detail {
inline wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }
inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

template <class Char>
bool SameIgnoringCase(std::basic_string_view<Char> a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (Upper(a[k]) != static_cast<Char>(b[k])) return false;
  return true;
}
}  // namespace detail

// Device names are reserved with any extension and with spaces before it ("NUL .txt").
template <class Char>
bool IsReservedDeviceName(std::basic_string_view<Char> component) {
  std::basic_string_view<Char> base = component.substr(0, component.find(Char('.')));
  while (!base.empty() && base.back() == Char(' ')) base.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> kFixed = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view name : kFixed)
    if (detail::SameIgnoringCase(base, name)) return true;
  if (base.size() == 4 &&
      (detail::SameIgnoringCase(base.substr(0, 3), "COM") || detail::SameIgnoringCase(base.substr(0, 3), "LPT"))) {
    // Digits 1 to 9, and the superscript digits Windows also takes as ports.
    const auto d = static_cast<std::make_unsigned_t<Char>>(base[3]);
    return (d >= '1' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
  }
  return false;
}

// True when component names the same file or folder inside a folder everywhere.
template <class Char>
bool IsPlainComponent(std::basic_string_view<Char> component) {
  if (component.empty()) return false;
  if (component.size() <= 2 && component.find_first_not_of(Char('.')) == component.npos) return false;
  for (Char c : component)
    if (IsForbiddenNameChar(c)) return false;
  return !EndsInDotOrSpace(component) && !IsReservedDeviceName(component);
}

}  // namespace ace::format
