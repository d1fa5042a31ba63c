// Reads one entry's contents front to back, from memory or from its file, a buffer at a
// time, so that no member is ever held whole. Each pass checks the file against the
// size (and, when known, the checksum) it had when the member was planned: a file that
// changes between passes would otherwise leave a header that lies about its data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "platform/acelib/writer/AceWriter.h"

namespace ace::writer {

class MemberReader {
 public:
  MemberReader(const Entry& entry, uint64_t size);
  ~MemberReader();
  MemberReader(const MemberReader&) = delete;
  MemberReader& operator=(const MemberReader&) = delete;

  // Fills `out` whole unless the member ends first; returns the bytes given.
  size_t Read(std::span<uint8_t> out);

  uint64_t Size() const { return size_; }
  uint32_t Crc() const { return crc_; }

  // Throws Error when the member did not have the planned size or checksum.
  void Finish(std::optional<uint32_t> expectedCrc = std::nullopt);

 private:
  [[noreturn]] void Changed() const;

  const Entry& entry_;
  uint64_t size_;
  uint64_t done_ = 0;
  uint32_t crc_;
  std::FILE* file_ = nullptr;
};

}  // namespace ace::writer
