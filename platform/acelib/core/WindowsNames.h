// What a name component must not be on Windows, where the file system would read it as
// something else: a device, a stream, or a different name after trailing dots and spaces go.
#pragma once

#include <string_view>

namespace ace {

// True when component can name a file or folder inside a folder on Windows unchanged.
bool IsPlainWindowsName(std::wstring_view component);

}  // namespace ace
