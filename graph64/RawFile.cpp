// The raw surface file: a 32-byte header, then the block of a 15- or 16-bit
// surface exactly as it lies in memory.
#include "graph64/BinaryFile.h"
#include "graph64/ImageLoad.h"

namespace {
constexpr uint64_t kHeaderSize = 32;
}

void TBitmap64::LoadRaw(const std::string& fileName) {
  graph64::RefuseScreen(*this);
  if (BitsPerPixel != 15 && BitsPerPixel != 16) return;
  graph64::InputFile file(fileName);
  uint8_t header[kHeaderSize];
  file.ReadAt(0, header, sizeof header);
  const int32_t width = graph64::LoadI32(header + 4);
  const int32_t height = graph64::LoadI32(header + 8);
  if (width < 0 || height < 0) throw EInOutError("Invalid raw surface size in " + fileName);
  const uint64_t size =
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(BytesPerPixel);
  file.Require(kHeaderSize, size);
  graph64::PrepareBlock(*this, width, height);
  if (size > 0) file.ReadAt(kHeaderSize, Bits, size);
}
