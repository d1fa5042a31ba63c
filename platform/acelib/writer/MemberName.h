// Member names as the format stores them: relative paths with backslash separators.
#pragma once

#include <string>
#include <string_view>

namespace ace::writer {

// Converts a relative name with '/' separators into its stored form, or throws Error
// saying why the format (or an extractor on the archive's platform) cannot hold it:
// empty, absolute, '.' or '..' components, a backslash, a character a Windows file name
// cannot carry, a character outside ASCII, a trailing space or dot, a reserved device
// name, or too long.
std::string StoredName(std::string_view name);

// Why the format cannot hold a name, empty when it can.
std::string NameProblem(std::string_view name);

}  // namespace ace::writer
