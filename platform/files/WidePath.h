// Windows file names: a program's 8-bit path text in UTF-8 (or, when it is not valid UTF-8,
// in the system's ANSI code page) turned into the wide characters the Windows API takes.
#pragma once

#include <string>

namespace platform {

// The wide form of path; an absolute drive or UNC path gets the prefix that lifts the
// 260-character limit. Forward slashes become backslashes.
std::wstring WidePath(const std::string& path);

// Plain conversion of 8-bit text, without any path handling.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);  // to UTF-8

}  // namespace platform
