#pragma once

namespace tools {

// Every tool reports the same release, so a user can tell which set a binary came from.
inline constexpr const char* kVersion = "1.0.0";

}  // namespace tools
