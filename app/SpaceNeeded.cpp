/*
 * Merges the planned files by name, rounds new and existing sizes up to blocks, and adds the total
 * growth to the largest overlap between an old and a new copy.
 */
#include "app/SpaceNeeded.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

uint64_t WholeBlocks(uint64_t bytes, uint64_t blockSize) {
  // Also keeps a block size of 0 out of the division. Otherwise 5000 bytes in blocks of 4096 give
  // 1 + 1 blocks, so 8192.
  if (blockSize <= 1) return bytes;
  const uint64_t blocks = bytes / blockSize + (bytes % blockSize != 0);
  return blocks * blockSize;
}

std::string WithSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

}  // namespace

uint64_t SpaceNeeded(const std::vector<TPlannedFile>& Files, const TExistingSize& ExistingSize, uint64_t BlockSize) {
  std::map<std::string, uint64_t> largest;
  for (const TPlannedFile& file : Files) {
    // "a\b" and "a/b" share one entry, which starts at 0.
    uint64_t& size = largest[WithSlashes(file.Name)];
    size = std::max(size, file.Size);
  }
  uint64_t growth = 0;
  uint64_t whileReplacing = 0;
  for (const auto& [name, size] : largest) {
    const uint64_t taken = WholeBlocks(size, BlockSize);
    const std::optional<uint64_t> existing = ExistingSize ? ExistingSize(name) : std::nullopt;
    const uint64_t held = existing ? WholeBlocks(*existing, BlockSize) : 0;
    // Comparing first keeps the unsigned difference from wrapping. With 4096-byte blocks, 9000
    // bytes replacing 5000 take 12288 against 8192 held: growth 4096 plus overlap 8192 makes
    // 12288, the whole new copy.
    if (taken > held) growth += taken - held;
    // Until the new copy replaces the old, both stand: the part of the new one its growth leaves out.
    whileReplacing = std::max(whileReplacing, std::min(taken, held));
  }
  return growth + whileReplacing;
}

std::string ReadableSize(uint64_t Bytes) {
  char text[48];
  if (Bytes < 1024) {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(Bytes));
  } else if (Bytes < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(Bytes) / 1024);
  } else if (Bytes < uint64_t{1024} * 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(Bytes) / (1024 * 1024));
  } else {
    std::snprintf(text, sizeof text, "%.2f GiB", static_cast<double>(Bytes) / (1024.0 * 1024 * 1024));
  }
  return text;
}
