#include "platform/acelib/writer/Filters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ace::writer {
namespace {

constexpr unsigned kExeMode32 = 1;  // E8 operands are 32 bits

// Members this small do not repay a filter.
constexpr size_t kMinFiltered = 4096;

// DELTA blocks of one size that every record width tried divides.
constexpr size_t kDeltaChunk = kMaxDeltaSection - kMaxDeltaSection % 12;
constexpr unsigned kMaxDeltaDistance = 4;

uint32_t Load32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Store32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

// Where the decoder's scan over data[0, end) stops.
size_t ScanEnd(std::span<const uint8_t> data, size_t end) {
  size_t i = 0;
  while (i + 4 < end) i += data[i] == 0xE8 ? 5 : data[i] == 0xE9 ? 3 : 1;
  return i;
}

// The decoder withholds the bytes from the first E8 or E9 after the scan's end until a
// later section; at the end of a member the original reader loses them. An EXE section
// therefore ends where that cannot happen.
size_t CleanExeEnd(std::span<const uint8_t> data) {
  for (size_t end = data.size(); end + 64 > data.size() && end > 16; --end) {
    const size_t stop = ScanEnd(data, end);
    bool held = false;
    for (size_t q = stop + 1; q < end; ++q) held = held || data[q] == 0xE8 || data[q] == 0xE9;
    if (!held) return end;
  }
  return 0;
}

// Calls with a near target (the operand's top byte 00 or FF) are what x86 code is full
// of and other data rarely has.
bool LooksLikeX86(std::span<const uint8_t> data) {
  size_t calls = 0;
  for (size_t i = 0; i + 4 < data.size(); ++i)
    if (data[i] == 0xE8 && (data[i + 4] == 0x00 || data[i + 4] == 0xFF)) ++calls;
  return calls * 400 > data.size();
}

double Entropy(const std::array<uint32_t, 256>& counts, size_t total) {
  double bits = 0;
  for (uint32_t c : counts)
    if (c) bits -= static_cast<double>(c) * std::log2(static_cast<double>(c) / static_cast<double>(total));
  return bits;
}

// The record width whose differences look cheapest to code, or 0 when plain bytes do.
// Only dense data (samples, pixels) is considered: there the order-0 estimate is
// meaningful, while text and code compress through matches the estimate does not see.
unsigned BestDeltaDistance(std::span<const uint8_t> chunk) {
  std::array<std::array<uint32_t, 256>, kMaxDeltaDistance + 1> counts{};
  for (size_t i = 0; i < chunk.size(); ++i) {
    ++counts[0][chunk[i]];
    for (unsigned d = 1; d <= kMaxDeltaDistance; ++d)
      if (i >= d) ++counts[d][static_cast<uint8_t>(chunk[i] - chunk[i - d])];
  }
  const double plain = Entropy(counts[0], chunk.size());
  if (plain < 6.0 * static_cast<double>(chunk.size())) return 0;
  unsigned best = 0;
  double bestBits = 0.8 * plain;
  for (unsigned d = 1; d <= kMaxDeltaDistance; ++d) {
    const double bits = Entropy(counts[d], chunk.size() - d);
    if (bits < bestBits) {
      best = d;
      bestBits = bits;
    }
  }
  return best;
}

}  // namespace

void ExeTranslate(std::span<uint8_t> data, size_t end) {
  size_t i = 0;
  while (i + 4 < end) {
    if (data[i] == 0xE8) {
      Store32(&data[i + 1], Load32(&data[i + 1]) + static_cast<uint32_t>(i));
      i += 5;
    } else if (data[i] == 0xE9) {
      const auto v = static_cast<uint16_t>(data[i + 1] | data[i + 2] << 8);
      const auto t = static_cast<uint16_t>(v + i);
      data[i + 1] = static_cast<uint8_t>(t);
      data[i + 2] = static_cast<uint8_t>(t >> 8);
      i += 3;
    } else {
      ++i;
    }
  }
}

void DeltaEncode(std::span<const uint8_t> block, unsigned distance, uint8_t* running, std::span<uint8_t> out) {
  const size_t per = block.size() / distance;
  size_t k = 0;
  uint8_t previous = *running;
  for (unsigned plane = 0; plane < distance; ++plane) {
    for (size_t pos = 0; pos < per; ++pos) {
      const uint8_t b = block[pos * distance + plane];
      out[k++] = static_cast<uint8_t>(b - previous);
      previous = b;
    }
  }
  *running = previous;
}

FilterPlan PlanFilters(std::span<const uint8_t> data) {
  FilterPlan plan;
  if (data.size() < kMinFiltered) return plan;
  plan.bytes.assign(data.begin(), data.end());

  if (LooksLikeX86(data)) {
    const size_t end = CleanExeEnd(data);
    if (end == 0) return {};
    ExeTranslate(plan.bytes, end);
    plan.sections.push_back({0, mode::kExe, kExeMode32, 8});
    if (end < data.size()) plan.sections.push_back({end, mode::kLz77, 0, 0});
    return plan;
  }

  uint8_t running = 0;
  bool inDelta = false;
  for (size_t at = 0; at < data.size(); at += kDeltaChunk) {
    const std::span<const uint8_t> chunk = data.subspan(at, std::min(kDeltaChunk, data.size() - at));
    const unsigned distance = chunk.size() >= kMinFiltered ? BestDeltaDistance(chunk) : 0;
    const size_t length = distance == 0 ? 0 : chunk.size() - chunk.size() % distance;
    if (length == 0) {
      if (inDelta) plan.sections.push_back({at, mode::kLz77, 0, 0});
      inDelta = false;
      continue;
    }
    DeltaEncode(chunk.first(length), distance, &running, std::span<uint8_t>(plan.bytes).subspan(at, length));
    plan.sections.push_back({at, mode::kDelta, static_cast<uint32_t>(distance << 17 | length), 25});
    inDelta = true;
    if (length < chunk.size()) {
      plan.sections.push_back({at + length, mode::kLz77, 0, 0});
      inDelta = false;
    }
  }
  if (plan.sections.empty()) return {};
  return plan;
}

}  // namespace ace::writer
