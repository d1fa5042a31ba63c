#include "TestModule.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace modtest {
namespace {

// Amiga periods for three octaves, C-1 to B-3.
constexpr std::array<std::uint16_t, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

constexpr int kRows = 32;
constexpr std::size_t kSampleBytes = 64;
constexpr std::size_t kHeaderBytes = 1084;
constexpr std::size_t kPatternBytes = 64 * 4 * 4;

void putBigEndian16(std::vector<std::byte>& out, std::size_t at, std::uint16_t value) {
  out[at] = std::byte(value >> 8);
  out[at + 1] = std::byte(value & 0xFF);
}

void putCell(std::vector<std::byte>& out, int row, int channel, int sample, std::uint16_t period, int effect,
             int param) {
  const std::size_t at = kHeaderBytes + static_cast<std::size_t>(row * 4 + channel) * 4;
  out[at] = std::byte((sample & 0xF0) | ((period >> 8) & 0x0F));
  out[at + 1] = std::byte(period & 0xFF);
  out[at + 2] = std::byte(((sample & 0x0F) << 4) | (effect & 0x0F));
  out[at + 3] = std::byte(param);
}

std::uint16_t period(int index) { return kPeriods[static_cast<std::size_t>(index % 36)]; }

} // namespace

std::vector<std::byte> makeTestModule(int busyChannels) {
  std::vector<std::byte> out(kHeaderBytes + kPatternBytes + kSampleBytes);
  const char title[] = "modplay test";
  std::memcpy(out.data(), title, sizeof title - 1);

  // Sample 1: 32 words, looped whole, volume 48. The other 30 headers stay empty with the usual loop length 1.
  for (int s = 0; s < 31; ++s) {
    const std::size_t header = 20 + static_cast<std::size_t>(s) * 30;
    putBigEndian16(out, header + 28, 1);
    if (s == 0) {
      std::memcpy(&out[header], "wave", 4);
      putBigEndian16(out, header + 22, kSampleBytes / 2);
      out[header + 25] = std::byte(48);
      putBigEndian16(out, header + 26, 0);
      putBigEndian16(out, header + 28, kSampleBytes / 2);
    }
  }
  out[950] = std::byte(1);   // song length: one order
  out[951] = std::byte(127); // restart byte as trackers write it
  std::memcpy(&out[1080], "M.K.", 4);

  for (int row = 0; row < kRows; ++row) {
    putCell(out, row, 0, 1, period(row * 7), 0, 0);
    if (row % 4 == 0)
      putCell(out, row, 1, 1, period(row / 4 * 5 + 3), 0, 0);
    if (busyChannels >= 4) {
      if (row % 2 == 0)
        putCell(out, row, 2, 1, period(row * 11 + 5), 0, 0);
      putCell(out, row, 3, 1, period(row * 13 + 9), 0, 0);
    }
  }
  // Speed and the pattern break ride on channel 3's effect column, which carries no other effect.
  const std::size_t speedCell = kHeaderBytes + (0 * 4 + 2) * 4;
  out[speedCell + 2] = std::byte((std::to_integer<int>(out[speedCell + 2]) & 0xF0) | 0x0F);
  out[speedCell + 3] = std::byte(3);
  const std::size_t breakCell = kHeaderBytes + static_cast<std::size_t>((kRows - 1) * 4 + 2) * 4;
  out[breakCell + 2] = std::byte((std::to_integer<int>(out[breakCell + 2]) & 0xF0) | 0x0D);
  out[breakCell + 3] = std::byte(0);

  // A bright, asymmetric wave: a square with a ramp on top, signed 8-bit.
  const std::size_t data = kHeaderBytes + kPatternBytes;
  for (std::size_t i = 0; i < kSampleBytes; ++i) {
    const int value = (i < kSampleBytes / 2 ? 60 : -60) + static_cast<int>(i % 16) * 3 - 24;
    out[data + i] = std::byte(static_cast<std::uint8_t>(static_cast<std::int8_t>(value)));
  }
  return out;
}

} // namespace modtest
