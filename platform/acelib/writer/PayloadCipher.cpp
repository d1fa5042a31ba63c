/*
 * Pulls plain bytes through a 64 KiB buffer, encrypts them there and hands them out in whatever
 * amounts the caller asks for. The buffer is refilled only once drained, so the chunks pass
 * through the cipher in stream order, as chaining needs.
 */
#include "platform/acelib/writer/PayloadCipher.h"

#include <algorithm>

#include "platform/acelib/writer/AceWriter.h"

namespace ace::writer {
namespace {

constexpr size_t kBuffer = size_t{1} << 16;  // whole blocks

}  // namespace

EncryptingReader::EncryptingReader(std::string_view password, uint64_t size, const ByteReader& plain)
    : cipher_(password), plain_(plain), plainLeft_(size), padded_(PaddedSize(size)), paddedLeft_(padded_) {}

size_t EncryptingReader::Read(std::span<uint8_t> out) {
  size_t got = 0;
  while (got < out.size()) {
    if (taken_ == buffer_.size()) {
      if (paddedLeft_ == 0) break;
      const auto n = static_cast<size_t>(std::min<uint64_t>(kBuffer, paddedLeft_));
      const auto plain = static_cast<size_t>(std::min<uint64_t>(n, plainLeft_));
      // Zeros first, then plain bytes over them, so what the last chunk lacks stays as padding: 13
      // bytes left give n = 16 and plain = 13.
      buffer_.assign(n, 0);
      if (plain_(std::span<uint8_t>(buffer_).first(plain)) != plain) throw Error(ErrorKind::kWrite, "the packed data ended early");
      cipher_.Encrypt(buffer_.data(), n);
      plainLeft_ -= plain;
      paddedLeft_ -= n;
      taken_ = 0;
    }
    const size_t n = std::min(out.size() - got, buffer_.size() - taken_);
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(taken_), n, out.begin() + static_cast<std::ptrdiff_t>(got));
    taken_ += n;
    got += n;
  }
  return got;
}

}  // namespace ace::writer
