// A sequential source of packed bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ace {

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Fills up to size bytes; returns 0 only at the end of the stream.
  virtual size_t Read(uint8_t* dst, size_t size) = 0;
};

// A source over memory, for comments and tests.
class MemoryInput final : public ByteInput {
 public:
  MemoryInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Read(uint8_t* dst, size_t size) override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace ace
