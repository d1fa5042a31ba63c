// The build's content that the installer keeps in tables rather than in files: the character map
// shared by both fonts, the lines of the text pages, the scroller's buffer, the names of the
// default folder and of the archives, the window mask and the logo picture.
// The definitions are generated from the sources beside this header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace content {

// Marks the space in CharMap: no glyph, the pen moves by the advance of glyph 0.
inline constexpr int32_t SpaceGlyph = 100;

// Glyph index for every 8-bit character code; codes without a glyph hold 0.
extern const std::array<int32_t, 256> CharMap;

// The five text pages, page p on lines 7p to 7p + 6. Every line is exactly 40 characters: its
// text padded with spaces. No line starts with a space; blank lines are all spaces.
inline constexpr int PageLineCount = 35;
inline constexpr int PageLineLength = 40;
extern const std::array<std::string_view, PageLineCount> PageTexts;

// The scroller's buffer: 50 spaces, the 80-character credits line, 59 spaces, then zero bytes.
inline constexpr int ScrollTextSize = 4096;
inline constexpr int ScrollTextUsed = 189;
extern const std::array<uint8_t, ScrollTextSize> ScrollText;

// The suggested folder name (25 letters and underscores) and the primary archive's name
// (8 characters), each followed by spaces to 40 characters, as the window stores them; the name
// of the optional second archive (9 characters), unpadded.
extern const std::string_view DefaultFolderName;
extern const std::string_view ArchiveName;
extern const std::string_view SecondArchiveName;

// Volumes the primary archive is expected to span.
extern const uint8_t ArchiveVolumes;

// A two-colour picture, top row first, one byte per pixel: 1 white, 0 black.
struct MonoPicture {
  int32_t Width;
  int32_t Height;
  const uint8_t* Pixels;

  bool IsWhite(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * Width + x] != 0; }
};

// 368 x 289; white pixels are cut away from the window, black ones belong to it.
extern const MonoPicture WindowMask;

// 109 x 20; the word quorl in white on black. Each white pixel becomes a dot of the turning logo.
extern const MonoPicture LogoPicture;

}  // namespace content
