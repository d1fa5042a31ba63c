/*
 * Provides a clipped RGB drawing surface and saves it as a PNG. WritePng puts a filter byte before
 * each row, compresses everything with zlib in one go and wraps the result in chunks. Chunk and
 * PutU32 take care of the length, checksum and byte order that each chunk needs.
 */
#include "Png.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace preview {
namespace {

// Highest byte first, the order PNG uses: 368 becomes 00 00 01 70.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// `type` must supply four characters. The length counts the data alone, while the checksum covers
// type and data, which is why `start` is taken after the length has been written.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

Canvas::Canvas(int w, int h, uint8_t r, uint8_t g, uint8_t b) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3) {
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = r;
    rgb[i + 1] = g;
    rgb[i + 2] = b;
  }
}

// Points outside the canvas are ignored, so callers may draw shapes that overlap the edge.
void Canvas::set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  p[0] = r;
  p[1] = g;
  p[2] = b;
}

void Canvas::add(int x, int y, int r, int g, int b, double weight) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  // The weight becomes a whole number of 128ths, cut towards zero. Weight 1.8 gives 230, so a
  // channel of 200 adds 46000 >> 7 = 359 and the sum is held at 255.
  const int w = static_cast<int>(weight * 128);
  p[0] = static_cast<uint8_t>(std::min(255, p[0] + ((r * w) >> 7)));
  p[1] = static_cast<uint8_t>(std::min(255, p[1] + ((g * w) >> 7)));
  p[2] = static_cast<uint8_t>(std::min(255, p[2] + ((b * w) >> 7)));
}

void WritePng(const std::filesystem::path& path, const Canvas& canvas) {
  std::vector<uint8_t> raw;
  // Each row takes three bytes a pixel plus its filter byte.
  raw.reserve(static_cast<size_t>(canvas.width * 3 + 1) * canvas.height);
  for (int y = 0; y < canvas.height; ++y) {
    raw.push_back(0);  // no filter
    const auto row = canvas.rgb.begin() + static_cast<std::ptrdiff_t>(y) * canvas.width * 3;
    raw.insert(raw.end(), row, row + canvas.width * 3);
  }
  // compressBound gives the largest size the result can have. compress2 then overwrites packedSize
  // with the real size, and the buffer is cut to it so that no unused bytes enter the chunk.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("cannot compress the picture");
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(canvas.width));
  PutU32(header, static_cast<uint32_t>(canvas.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  // IHDR has to be the first chunk and IEND, which carries no data, the last.
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace preview
