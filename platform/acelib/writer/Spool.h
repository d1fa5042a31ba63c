// Holds a member's packed bytes between packing and laying them out: its header, which
// precedes them, needs their size and whether packing paid at all, which only the end
// tells. Small members stay in memory; larger ones spill into a file beside the archive.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace ace::writer {

class Spool {
 public:
  // Without a spill path everything stays in memory (archives built in memory).
  explicit Spool(std::filesystem::path spill = {});
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Starts a member. Past `keepUpTo` bytes the bytes are only counted: the member will
  // be stored instead.
  void Reset(uint64_t keepUpTo);
  void Write(std::span<const uint8_t> bytes);
  uint64_t Size() const { return size_; }
  bool Complete() const { return size_ <= keepUpTo_; }

  // Reads the bytes back in order after the member is complete.
  void Rewind();
  size_t Read(std::span<uint8_t> out);

  // Bytes kept in memory before spilling.
  static constexpr size_t kMemoryLimit = size_t{8} << 20;

 private:
  void CloseSpill();

  std::filesystem::path spillPath_;
  std::FILE* spill_ = nullptr;
  std::vector<uint8_t> memory_;
  uint64_t size_ = 0;
  uint64_t keepUpTo_ = 0;
  uint64_t readAt_ = 0;
};

}  // namespace ace::writer
