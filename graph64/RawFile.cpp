// The raw surface file: a 32-byte header, then the block of a 15- or 16-bit
// surface exactly as it lies in memory.
#include <climits>

#include "graph64/BinaryFile.h"
#include "graph64/ImageLoad.h"

namespace {
constexpr uint64_t kHeaderSize = 32;
// Only the two size fields are read, so a file without pixels may end right after them.
constexpr uint64_t kReadHeaderSize = 12;
}

void TBitmap64::LoadRaw(const std::string& fileName) {
  graph64::RefuseScreen(*this);
  if (BitsPerPixel != 15 && BitsPerPixel != 16) return;
  graph64::InputFile file(fileName);
  uint8_t header[kReadHeaderSize];
  file.ReadAt(0, header, sizeof header);
  const int32_t width = graph64::LoadI32(header + 4);
  const int32_t height = graph64::LoadI32(header + 8);
  // A row the surface's pitch cannot address is a false size, not a lack of memory.
  if (width < 0 || height < 0 || int64_t{BytesPerPixel} * width > INT32_MAX)
    throw EInOutError("Invalid raw surface size in " + fileName);
  const uint64_t size =
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(BytesPerPixel);
  if (size > 0) file.Require(kHeaderSize, size);
  graph64::PrepareBlock(*this, width, height);
  if (size > 0) file.ReadAt(kHeaderSize, Bits, size);
}
