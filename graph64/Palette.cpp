// The colour table of an 8-bit surface, read from "default.pal" in the current folder.
#include <cstdlib>
#include <new>

#include "graph64/BinaryFile.h"
#include "graph64/graph64.h"

void TBitmap64::LoadDefaultPalette() {
  if (Palette == nullptr) {
    // Cleared, so a palette file that cannot be read leaves black entries, not garbage.
    Palette = static_cast<TColorTriple*>(std::calloc(256, sizeof(TColorTriple)));
    if (Palette == nullptr) throw std::bad_alloc();
  }
  graph64::InputFile file("default.pal");
  uint8_t entries[256 * 3];
  file.ReadAt(0, entries, sizeof entries);
  // Components run from 0 to 63; times 4 in 8 bits, so 63 becomes 252 and 64 wraps to 0.
  for (int i = 0; i < 256; ++i) {
    Palette[i].Red = static_cast<uint8_t>(entries[3 * i] * 4);
    Palette[i].Green = static_cast<uint8_t>(entries[3 * i + 1] * 4);
    Palette[i].Blue = static_cast<uint8_t>(entries[3 * i + 2] * 4);
  }
}
