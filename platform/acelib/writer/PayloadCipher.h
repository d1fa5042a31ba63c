// Encrypts a member's packed stream while it is read: padded with zeros to whole
// 8-byte blocks and enciphered in CBC mode from a fresh chain, as every member starts
// one of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/acelib/core/Cipher.h"
#include "platform/acelib/writer/LzEncoder.h"

namespace ace::writer {

class EncryptingReader {
 public:
  EncryptingReader(std::string_view password, uint64_t size, const ByteReader& plain);

  static uint64_t PaddedSize(uint64_t size) { return (size + 7) / 8 * 8; }
  uint64_t Size() const { return padded_; }

  // Fills `out` whole unless the stream ends first.
  size_t Read(std::span<uint8_t> out);

 private:
  CbcEncryptor cipher_;
  const ByteReader& plain_;
  uint64_t plainLeft_;
  uint64_t padded_;
  uint64_t paddedLeft_;
  std::vector<uint8_t> buffer_;
  size_t taken_ = 0;
};

}  // namespace ace::writer
