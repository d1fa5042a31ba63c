#include "effects/Random.h"

#include <chrono>

namespace {

// A permuted congruential generator (64-bit state, 32-bit output): small, fast
// and the same on every platform, so a seed names one sequence everywhere.
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;

uint64_t State = 0x853C49E6748FEA9Bull;

uint32_t Next32() {
  const uint64_t old = State;
  State = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rotation = static_cast<uint32_t>(old >> 59);
  return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

}  // namespace

void SeedRandom(uint64_t seed) {
  State = 0;
  Next32();
  State += seed;
  Next32();
}

void SeedRandomFromClock() {
  const auto wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const auto fine = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  SeedRandom(wall ^ (fine << 32) ^ (fine >> 32));
}

int32_t RandomBelow(int32_t n) {
  if (n <= 0) return 0;
  // Multiply-and-shift with rejection of the short last interval: exactly
  // uniform, and only rarely more than one draw.
  const auto range = static_cast<uint32_t>(n);
  uint64_t product = static_cast<uint64_t>(Next32()) * range;
  auto low = static_cast<uint32_t>(product);
  if (low < range) {
    const uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = static_cast<uint64_t>(Next32()) * range;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int32_t>(product >> 32);
}
