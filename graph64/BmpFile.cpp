// Windows bitmap files: uncompressed rows of 15/16, 24 or 32 bits, each row
// padded to 4 bytes, bottom row first.
#include <climits>
#include <cstring>
#include <memory>

#include "graph64/BinaryFile.h"
#include "graph64/ImageLoad.h"

namespace {
constexpr uint64_t kHeadersSize = 14 + 40;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;  // uncompressed rows with channel masks before them

[[noreturn]] void Invalid(const std::string& fileName) {
  throw EInOutError("Invalid bitmap header in " + fileName);
}
}  // namespace

void TBitmap64::LoadBMP(const std::string& fileName) {
  graph64::RefuseScreen(*this);
  if (!graph64::FileExists(fileName)) return;
  graph64::InputFile file(fileName);
  uint8_t header[kHeadersSize];
  file.ReadAt(0, header, sizeof header);
  const uint32_t offset = graph64::LoadU32(header + 10);
  const int32_t width = graph64::LoadI32(header + 18);
  const int32_t storedHeight = graph64::LoadI32(header + 22);
  int bits = graph64::LoadU16(header + 28);
  const uint32_t compression = graph64::LoadU32(header + 30);
  const uint32_t imageSize = graph64::LoadU32(header + 34);

  // Run-length encoded and embedded-picture bitmaps are not loaded; like a TGA
  // file of another image type they leave the surface as it was.
  if (compression != kUncompressed && compression != kBitFields) return;
  if (bits == 16) bits = 15;  // X-5-5-5
  const uint64_t n = (static_cast<uint64_t>(bits) + 7) / 8;
  if (n == 0 || width < 0 || storedHeight == INT32_MIN) Invalid(fileName);
  // A negative height marks top-down rows; they are loaded the right way up.
  const bool topDown = storedHeight < 0;
  const int32_t height = topDown ? -storedHeight : storedHeight;
  // A row the surface's pitch cannot address is a false header, whether or not rows follow it.
  if (int64_t{BytesPerPixel} * width > INT32_MAX) Invalid(fileName);

  const uint64_t rowBytes = static_cast<uint64_t>(width) * n;
  const uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
  // The last row's padding is never used, so a file that leaves it out still loads.
  uint64_t needed = 0;
  if (width > 0 && height > 0) {
    if (__builtin_mul_overflow(stride, static_cast<uint64_t>(height - 1), &needed) ||
        __builtin_add_overflow(needed, rowBytes, &needed))
      Invalid(fileName);
  }
  // The size field may be 0 for uncompressed rows; otherwise it must cover them
  // and lie inside the file like the rows themselves.
  if (imageSize != 0) {
    if (imageSize < needed) Invalid(fileName);
    file.Require(offset, imageSize);
  }
  file.Require(offset, needed);

  auto pixels = std::make_unique_for_overwrite<uint8_t[]>(needed);
  file.ReadAt(offset, pixels.get(), needed);
  if (stride != rowBytes && height > 1) {
    for (int32_t k = 1; k < height; ++k)
      std::memmove(pixels.get() + k * rowBytes, pixels.get() + k * stride, rowBytes);
  }
  graph64::AdoptPicture(*this, width, height, pixels.get(), bits);
  if (topDown) FlipVertical();
  if (bits == 24) SwapRedBlue();
}
