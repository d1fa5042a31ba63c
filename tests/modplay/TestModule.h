// A small valid 4-channel "M.K." module made in memory, so the tests depend on no asset file.
#pragma once

#include <cstddef>
#include <vector>

namespace modtest {

// One pattern of 32 rows at speed 3 and tempo 125 (60 ms a row), ended by a pattern break: the song lasts 1.92 s
// and then starts over. Every row of it sounds different, so no stretch of output repeats within one pass.
inline constexpr double kSongSeconds = 32 * 0.06;

// One looped sample; a new note on every row of channel 1 (left) and every fourth row of channel 2 (right).
// busyChannels 4 also fills channels 3 and 4, as a full score would.
std::vector<std::byte> makeTestModule(int busyChannels = 2);

} // namespace modtest
