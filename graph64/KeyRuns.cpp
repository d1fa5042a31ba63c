/*
 * Scans a keyed surface into spans of visible pixels and hands the same result back until the
 * surface differs. CurrentKeyRuns turns down surfaces it cannot serve, then returns the stored
 * runs if Describes finds the recorded properties still equal. Otherwise, once a build is due,
 * ReadRuns refills the surface's KeyRuns and the properties are stamped on it for the next
 * comparison.
 */
#include "graph64/KeyRuns.h"

#include <cstring>
#include <memory>

namespace graph64_detail {

namespace {

template <class T>
void ReadRuns(TBitmap64& source, T key, KeyRuns& runs) {
  // A row without visible pixels adds no run, so its two indices are equal. With key K, a first
  // row K A A K B gives runs {1,3} and {4,5} and leaves rowStart at {0,2}.
  runs.rowStart.assign(1, 0);
  runs.runs.clear();
  for (int32_t y = 0; y < source.Height; ++y) {
    const uint8_t* row = source.SourceRow(y);
    int32_t x = 0;
    while (x < source.Width) {
      T v;
      std::memcpy(&v, row + static_cast<size_t>(x) * sizeof(T), sizeof(T));
      if (v == key) {
        ++x;
        continue;
      }
      const int32_t begin = x;
      for (++x; x < source.Width; ++x) {
        std::memcpy(&v, row + static_cast<size_t>(x) * sizeof(T), sizeof(T));
        if (v == key) break;
      }
      runs.runs.push_back({begin, x});
    }
    runs.rowStart.push_back(static_cast<int32_t>(runs.runs.size()));
  }
}

bool Describes(const KeyRuns& runs, const TBitmap64& source) {
  return runs.bits == source.Bits && runs.width == source.Width && runs.height == source.Height &&
         runs.bytesPerPixel == source.BytesPerPixel && runs.key == PixelKey(source) &&
         runs.generation == source.Generation();
}

}  // namespace

uint32_t PixelKey(const TBitmap64& source) {
  return source.BytesPerPixel == 2 ? (source.TransparentColor & 0xFFFF) : source.TransparentColor;
}

const KeyRuns* CurrentKeyRuns(TBitmap64& source, bool buildNow) {
  if (!source.Transparent || (source.BytesPerPixel != 2 && source.BytesPerPixel != 4)) return nullptr;
  if (source.Width <= 0 || source.Height <= 0) return nullptr;
  if (source.Runs && Describes(*source.Runs, source)) return source.Runs.get();
  const uint64_t now = source.Generation();
  const bool unchangedSinceLastDraw = source.DrawnAtChange == now;
  // Noted before the early return so that the next draw can compare: at generation 7 a first draw
  // stores 7 and gets null, and a second, still at 7, builds.
  source.DrawnAtChange = now;
  if (!buildNow && !unchangedSinceLastDraw) return nullptr;

  // The surface owns this object and a rebuild refills it in place, so a pointer from an earlier
  // call then shows the new runs.
  if (!source.Runs) source.Runs = std::make_unique<KeyRuns>();
  KeyRuns& runs = *source.Runs;
  if (source.BytesPerPixel == 2) ReadRuns<uint16_t>(source, static_cast<uint16_t>(PixelKey(source)), runs);
  else ReadRuns<uint32_t>(source, PixelKey(source), runs);
  runs.bits = source.Bits;
  runs.width = source.Width;
  runs.height = source.Height;
  runs.bytesPerPixel = source.BytesPerPixel;
  runs.key = PixelKey(source);
  runs.generation = source.Generation();
  return &runs;
}

}  // namespace graph64_detail

void PrepareKeyRuns(TBitmap64& surface) { graph64_detail::CurrentKeyRuns(surface, true); }
