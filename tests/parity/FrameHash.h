// The menu frame as the screen shows it, reduced to what both window toolkits agree on: 15-bit pixels (the top
// five bits of each 8-bit channel), inside the window's shape, top row first.
#pragma once

#include <cstdint>
#include <vector>

namespace parity {

constexpr int kWidth = 368;
constexpr int kHeight = 289;

// The seed the effects' generator starts from, and the ticks after which the still frame is taken.
constexpr std::uint64_t kSeed = 20240611;
constexpr int kStillTicks = 150;

// Frames after these ticks, as recorded from a build: any build of the same content must show these.
struct RecordedFrame {
  int ticks;
  std::uint64_t hash;
};
// When the build's artwork, fonts or texts change, so do these: record what the failure prints.
constexpr RecordedFrame kRecordedFrames[] = {
    {1, 0x636d14d93432b007},
    {kStillTicks, 0x0c828ef5cb68b672},
    {1000, 0x9dadff2e5154219c},
};

using Frame = std::vector<std::uint16_t>;  // kWidth x kHeight 5-5-5 values, top row first

constexpr std::uint16_t Narrow(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
}

// True where the window's shape keeps the pixel.
bool InShape(int x, int y);

// Pixels outside the shape become 0: the screen shows something else there.
void ClearOutsideShape(Frame& frame);

// FNV-1a over the pixels as 2 little-endian bytes each, outside the shape counted as 0.
std::uint64_t HashFrame(const Frame& frame);

// The number of pixels inside the shape where a and b differ, and the first of them (x, y) when any.
int Differences(const Frame& a, const Frame& b, int& firstX, int& firstY);

// The recorded hash for a tick count; 0 when none is recorded for it.
std::uint64_t RecordedHash(int ticks);

}  // namespace parity
