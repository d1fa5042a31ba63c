// Uncompressed true-colour TGA files: loading into any surface but the screen,
// and saving any surface as 5-5-5 words.
#include <memory>
#include <vector>

#include "graph64/BinaryFile.h"
#include "graph64/ImageLoad.h"

namespace {
constexpr uint64_t kHeaderSize = 18;

int SourceBytesPerPixel(int depth) {
  switch (depth) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 1;
  }
}
}  // namespace

void TBitmap64::LoadTGA(const std::string& fileName) {
  graph64::RefuseScreen(*this);
  graph64::InputFile file(fileName);
  uint8_t header[kHeaderSize];
  file.ReadAt(0, header, sizeof header);
  // An image ID or a colour map is not skipped: pixels always start at offset 18.
  const int32_t width = graph64::LoadU16(header + 12);
  const int32_t height = graph64::LoadU16(header + 14);
  int depth = header[16];
  const uint8_t descriptor = header[17];
  // Colour-mapped, grey and run-length encoded files are not loaded; the
  // surface keeps its size and pixels rather than taking a size it cannot fill.
  if (header[2] != 2) return;

  const uint64_t dataSize =
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(SourceBytesPerPixel(depth));
  file.Require(kHeaderSize, dataSize);
  auto pixels = std::make_unique_for_overwrite<uint8_t[]>(dataSize);
  file.ReadAt(kHeaderSize, pixels.get(), dataSize);
  if (depth == 16) depth = 15;  // the attribute bit travels as bit 15 of a 1-5-5-5 value
  graph64::AdoptPicture(*this, width, height, pixels.get(), depth);
  if (descriptor & 0x20) FlipVertical();
  if (depth == 24) SwapRedBlue();
}

namespace {
// One surface row as 5-5-5 words, bit 15 clear.
void PackRow(TBitmap64& s, const uint8_t* row, uint8_t* out) {
  const int32_t w = s.Width;
  auto put = [&out](uint32_t red, uint32_t green, uint32_t blue) {
    graph64::StoreU16(out, static_cast<uint16_t>((red << 10) | (green << 5) | blue));
    out += 2;
  };
  switch (s.BitsPerPixel) {
    case 15:
    case 16: {
      // 16 bits keep the top 5 of their 6 green bits.
      const uint32_t greenShift = s.GreenShift + (s.BitsPerPixel == 16 ? 1u : 0u);
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t p = graph64::LoadU16(row + 2 * x);
        put((p & s.RedMask) >> s.RedShift, (p & s.GreenMask) >> greenShift, p & s.BlueMask);
      }
      break;
    }
    case 32:
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = row + 4 * x;
        put(p[2] >> 3, p[1] >> 3, p[0] >> 3);
      }
      break;
    case 24:
      // A 24-bit block holds blue, green, red bytes: saved as the colours they are.
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = row + 3 * x;
        put(p[2] >> 3, p[1] >> 3, p[0] >> 3);
      }
      break;
    case 8:
      // An 8-bit surface is saved through its palette; without one every pixel is black.
      for (int32_t x = 0; x < w; ++x) {
        if (s.Palette == nullptr) {
          put(0, 0, 0);
        } else {
          const TColorTriple& c = s.Palette[row[x]];
          put(c.Red >> 3, c.Green >> 3, c.Blue >> 3);
        }
      }
      break;
    default:
      for (int32_t x = 0; x < w; ++x) put(0, 0, 0);
      break;
  }
}
}  // namespace

void TBitmap64::SaveTGA(const std::string& fileName) {
  // The header has 16 bits per side; a larger surface would be written as a
  // file that lies about its size, so it is refused before the file is made.
  if (Width > 0xFFFF || Height > 0xFFFF) throw EInOutError("Surface too large for a TGA file: " + fileName);
  uint8_t header[kHeaderSize] = {};
  header[2] = 2;
  graph64::StoreU16(header + 12, static_cast<uint16_t>(Width));
  graph64::StoreU16(header + 14, static_cast<uint16_t>(Height));
  header[16] = 16;
  graph64::OutputFile file(fileName);
  file.Write(header, sizeof header);
  if (Width > 0 && Height > 0) {
    std::vector<uint8_t> words(static_cast<size_t>(Width) * 2);
    for (int32_t y = Height - 1; y >= 0; --y) {
      PackRow(*this, RowAddress(y), words.data());
      file.Write(words.data(), words.size());
    }
  }
  file.Close();
}
