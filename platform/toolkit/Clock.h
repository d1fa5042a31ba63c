// The millisecond clock.
#pragma once

#include <cstdint>

// Milliseconds on a clock that never goes back; wraps after 2^32.
std::uint32_t GetTickCount();
