// The toolkit bitmap: a device-independent bitmap held in our own memory.
// Rows are stored bottom-up and each row is padded to a multiple of 4 bytes,
// so a surface can share the pixels and the window layer can present them.
// Plain C++: no window system is needed to create or draw into one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum class TPixelFormat { pfDevice, pf8bit, pf15bit, pf16bit, pf32bit };

struct TPaletteEntry {
  uint8_t peRed;
  uint8_t peGreen;
  uint8_t peBlue;
  uint8_t peFlags;
};

// The logical palette record handed to CreatePalette: version, entry count, entries.
struct TLogPalette {
  uint16_t palVersion;
  uint16_t palNumEntries;
  TPaletteEntry palPalEntry[256];
};
static_assert(sizeof(TLogPalette) == 1028);

// A palette handle; empty when no palette could be made.
using HPALETTE = std::shared_ptr<const std::array<TPaletteEntry, 256>>;

// Turns a logical palette record into a handle; empty for a record that is not
// version 0x300 or holds more than 256 entries.
HPALETTE CreatePalette(const TLogPalette& record);

// What whoever draws a bitmap knows of its own changes, for a presenter that keeps a copy of the
// pixels it showed: every pixel outside the marked blocks is now what it was in the drawer's state
// From, and the pixels as they stand are its state To. A block is 1 << BlockShift pixels of one row,
// starting at a multiple of that; block c of row y is marked by bit c % 64 of
// Marks[y * WordsPerRow + c / 64]. Width and Height are the pixels the marks were made for.
struct TChangeHint {
  const uint64_t* Marks = nullptr;  // null: no knowledge
  int BlockShift = 0;
  int WordsPerRow = 0;
  int Width = 0;
  int Height = 0;
  uint64_t From = 0;
  uint64_t To = 0;
};

// Calls fn(first, end) for each run of set bits in a word of such marks, bits first to end - 1
// (neighbouring marked blocks), lowest first.
template <class Fn>
inline void ForRunsOfMarks(uint64_t w, Fn&& fn) {
  while (w != 0) {
    // Adding the lowest set bit carries through its run of ones and clears it.
    const uint64_t carried = w + (w & (~w + 1));
    fn(__builtin_ctzll(w), carried == 0 ? 64 : __builtin_ctzll(carried));
    w &= carried;
  }
}

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TPixelFormat PixelFormat() const { return format_; }
  // Each setter reallocates the pixels when the layout changes; the content is then cleared.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetPixelFormat(TPixelFormat format);

  const HPALETTE& Palette() const { return palette_; }
  void SetPalette(HPALETTE palette) { palette_ = std::move(palette); }

  int BytesPerPixel() const;
  // Bytes from one row to the next: width x bytes per pixel rounded up to 4.
  int Stride() const;
  // Start of the pixel memory: the bottom row of the picture. Null while empty.
  uint8_t* Bits() { return pixels_.empty() ? nullptr : pixels_.data(); }
  const uint8_t* Bits() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  // Row y, counted from the top of the picture. Null when y is outside the bitmap.
  uint8_t* ScanLine(int y);
  const uint8_t* ScanLine(int y) const;

  // Bumped on every change of the pixel memory's address or layout, so a
  // presenter can cache its view of the pixels.
  uint64_t Generation() const { return generation_; }

  // Set by the drawer just before the bitmap is shown, cleared after; the marks must outlive the showing.
  void SetChangeHint(const TChangeHint& hint) { hint_ = hint; }
  const TChangeHint& ChangeHint() const { return hint_; }

 private:
  void Reallocate(int width, int height, TPixelFormat format);

  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = TPixelFormat::pfDevice;
  HPALETTE palette_;
  std::vector<uint8_t> pixels_;
  uint64_t generation_ = 0;
  TChangeHint hint_;
};
