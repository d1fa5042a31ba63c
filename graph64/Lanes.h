// Pixel rows sixteen bytes at a time, through the compiler's generic vector types
// (SSE2 on x86-64, NEON on ARM, plain code where there is no SIMD), with a
// pixel-at-a-time walk for the tail and for rows that read their own writes.
// Internal to the raster library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graph64/PlacedBlit.h"

namespace graph64_detail {

template <class T>
struct LaneTraits;
template <>
struct LaneTraits<uint16_t> {
  typedef uint16_t Vector __attribute__((vector_size(16)));
};
template <>
struct LaneTraits<uint32_t> {
  typedef uint32_t Vector __attribute__((vector_size(16)));
};

// Eight 2-byte or four 4-byte pixels.
template <class T>
using Lanes = typename LaneTraits<T>::Vector;
template <class T>
inline constexpr int32_t kLaneCount = static_cast<int32_t>(16 / sizeof(T));

template <class T>
inline Lanes<T> LoadLanes(const uint8_t* p) {
  Lanes<T> v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
inline void StoreLanes(uint8_t* p, Lanes<T> v) {
  std::memcpy(p, &v, sizeof v);
}

template <class T>
inline T LoadPixel(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
inline void StorePixel(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Fewer than 16 bytes moved in fixed-size pieces. A loop of single pixels here
// would be turned into a library call, costing more than the few bytes it moves.
[[gnu::always_inline]] inline void MoveShort(uint8_t* d, const uint8_t* s, size_t bytes) {
  size_t i = 0;
  if (bytes & 8) std::memcpy(d, s, 8), i = 8;
  if (bytes & 4) std::memcpy(d + i, s + i, 4), i += 4;
  if (bytes & 2) std::memcpy(d + i, s + i, 2), i += 2;
  if (bytes & 1) d[i] = s[i];
}

// Copies bytes between blocks that do not overlap, without a library call: the
// spans a blit copies are many and mostly short. Sixteen bytes at a time, the
// last sixteen overlapping the ones before where the span is not a multiple.
[[gnu::always_inline]] inline void CopySpan(uint8_t* d, const uint8_t* s, size_t bytes) {
  if (bytes < 16) {
    MoveShort(d, s, bytes);
    return;
  }
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) std::memcpy(d + i, s + i, 16);
  if (i < bytes) std::memcpy(d + bytes - 16, s + bytes - 16, 16);
}

// One value in the form a mix works on: a single pixel's int64_t, or every lane.
template <class X, class V>
inline X Spread(V value) {
  if constexpr (std::is_arithmetic_v<X>) {
    return static_cast<X>(value);
  } else {
    using Element = std::remove_cv_t<std::remove_reference_t<decltype(X{}[0])>>;
    return X{} + static_cast<Element>(value);
  }
}

// v limited to hi, and on the single-pixel path also to lo. Lane values are only
// limited where they lie below the top bit of their lane and cannot go below lo,
// so a signed minimum (one instruction on SSE2 for 16-bit lanes) is exact.
template <class X>
inline X Limit(X v, X lo, X hi) {
  if constexpr (std::is_arithmetic_v<X>) {
    v = v > hi ? hi : v;
    return v < lo ? lo : v;
  } else {
    (void)lo;
    using Element = std::remove_cv_t<std::remove_reference_t<decltype(v[0])>>;
    typedef std::make_signed_t<Element> Signed __attribute__((vector_size(sizeof(X))));
    const Signed a = reinterpret_cast<Signed>(v), b = reinterpret_cast<Signed>(hi);
    return reinterpret_cast<X>(a > b ? b : a);
  }
}

// A mix kept in both forms, each with its parameters spread once per call:
// Op<X> has a constructor from Args and X Mix(X source, X dest) const.
template <class T, template <class> class Op>
struct Mixer {
  Op<Lanes<T>> lanes;
  Op<int64_t> single;

  template <class... Args>
  explicit Mixer(const Args&... args) : lanes(args...), single(args...) {}

  Lanes<T> operator()(Lanes<T> s, Lanes<T> d) const { return lanes.Mix(s, d); }
  int64_t operator()(int64_t s, int64_t d) const { return single.Mix(s, d); }
};

// Ones, then zeros, then ones: the windows FirstLanes and LastLanes read.
alignas(64) inline constexpr uint8_t kLaneWindow[48] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The lanes of a block that lie within the first `count` pixels (0 to a block's
// count): all ones there.
template <class T>
inline Lanes<T> FirstLanes(int32_t count) {
  return LoadLanes<T>(kLaneWindow + 16 - static_cast<size_t>(count) * sizeof(T));
}

// The lanes of a block that lie within its last `count` pixels.
template <class T>
inline Lanes<T> LastLanes(int32_t count) {
  return LoadLanes<T>(kLaneWindow + 16 + static_cast<size_t>(count) * sizeof(T));
}

// One block mixed, the destination's lanes kept where kKeyed and the source is the key.
template <class T, bool kKeyed, class Mix>
[[gnu::always_inline]] inline Lanes<T> MixedBlock(Lanes<T> sv, Lanes<T> dv, [[maybe_unused]] Lanes<T> keys,
                                                  const Mix& mix) {
  const Lanes<T> out = mix(sv, dv);
  if constexpr (kKeyed) return sv == keys ? dv : out;
  return out;
}

// d[i] = mix(s[i], d[i]) for the n pixels of a row, left to right, leaving d[i]
// alone where kKeyed and s[i] equals key. With kLanes the row goes sixteen bytes
// at a time; the caller chooses it only where the lane form of the mix gives the
// same values as the single-pixel form. A row that would read pixels it has
// already written (a surface drawn onto itself a little to the right) is walked
// one pixel at a time, as the pixel-by-pixel definition of every blit requires.
// Where the reach holds a whole block past the last few pixels, they are mixed
// in place and the lanes beyond the row written back unchanged.
template <class T, bool kKeyed, bool kLanes, class Mix>
[[gnu::always_inline]] inline void MixRow(uint8_t* d, const uint8_t* s, int32_t n, [[maybe_unused]] T key, const Mix& mix,
                   [[maybe_unused]] const Reach& reach = {}) {
  constexpr size_t kSize = sizeof(T);
  int32_t i = 0;
  if constexpr (kLanes) {
    constexpr int32_t kCount = kLaneCount<T>;
    if (!WalkRereadsOwnWrites(d, s, static_cast<size_t>(n) * kSize)) {
      const Lanes<T> keys = Spread<Lanes<T>>(key);
      for (; i + kCount <= n; i += kCount) {
        const size_t offset = static_cast<size_t>(i) * kSize;
        StoreLanes<T>(d + offset, MixedBlock<T, kKeyed>(LoadLanes<T>(s + offset), LoadLanes<T>(d + offset), keys, mix));
      }
      if (i < n) {
        const size_t offset = static_cast<size_t>(i) * kSize;
        if (reach.Holds(d + offset, s + offset, 16)) {
          const Lanes<T> dv = LoadLanes<T>(d + offset);
          const Lanes<T> out = MixedBlock<T, kKeyed>(LoadLanes<T>(s + offset), dv, keys, mix);
          StoreLanes<T>(d + offset, FirstLanes<T>(n - i) ? out : dv);
          return;
        }
        // Otherwise (a whole narrow glyph row at the block's end) as one block
        // through a buffer, so nothing beyond the row is read or written.
        const size_t rest = static_cast<size_t>(n - i) * kSize;
        uint8_t sb[16] = {}, db[16] = {};
        MoveShort(sb, s + offset, rest);
        MoveShort(db, d + offset, rest);
        StoreLanes<T>(db, MixedBlock<T, kKeyed>(LoadLanes<T>(sb), LoadLanes<T>(db), keys, mix));
        MoveShort(d + offset, db, rest);
        return;
      }
    }
  }
  for (; i < n; ++i) {
    const T sp = LoadPixel<T>(s + static_cast<size_t>(i) * kSize);
    if constexpr (kKeyed) {
      if (sp == key) continue;
    }
    const T dp = LoadPixel<T>(d + static_cast<size_t>(i) * kSize);
    StorePixel<T>(d + static_cast<size_t>(i) * kSize, static_cast<T>(mix(int64_t{sp}, int64_t{dp})));
  }
}

// A run of n pixels that are not the key, mixed in keyed blocks that go on past
// its end, up to room pixels: whatever else a block holds is key, which the keyed
// mix leaves, or the runs that follow, which it mixes now. A page of text, runs of
// a pixel or two a few pixels apart, takes a block for several runs. Returns the
// pixels settled (n or more); a block that would reach beyond either surface, or
// a surface drawn onto itself, leaves the rest of the run to MixRow.
template <class T, class Mix>
[[gnu::always_inline]] inline int32_t MixKeyedRunOn(uint8_t* d, const uint8_t* s, int32_t n, int32_t room, T key,
                                                    const Mix& mix, const Reach& reach) {
  constexpr size_t kSize = sizeof(T);
  constexpr int32_t kCount = kLaneCount<T>;
  if (WalkRereadsOwnWrites(d, s, static_cast<size_t>(room) * kSize)) {
    MixRow<T, false, true>(d, s, n, key, mix, reach);
    return n;
  }
  const Lanes<T> keys = Spread<Lanes<T>>(key);
  int32_t i = 0;
  do {
    const size_t offset = static_cast<size_t>(i) * kSize;
    if (!reach.Holds(d + offset, s + offset, 16)) {
      MixRow<T, false, true>(d + offset, s + offset, n - i, key, mix, reach);
      return n;
    }
    const int32_t count = room - i < kCount ? room - i : kCount;
    const Lanes<T> dv = LoadLanes<T>(d + offset);
    const Lanes<T> out = MixedBlock<T, true>(LoadLanes<T>(s + offset), dv, keys, mix);
    StoreLanes<T>(d + offset, count < kCount ? (FirstLanes<T>(count) ? out : dv) : out);
    i += count;
  } while (i < n);
  return i;
}

// The rows of a placed area in both surfaces: the first row's first pixel and the
// distance to the next row, and where the blocks of rows begin and end.
struct GriddedArea {
  uint8_t* dest;
  ptrdiff_t destStep;
  const uint8_t* source;
  ptrdiff_t sourceStep;
  int32_t width, height;
  Reach reach;
};

// The mix of MixRow with lanes over the rows of two distinct surfaces, for the
// many small sprites and glyphs of a frame, whose rows are a block or two: what
// each row needs is settled once for the area. Rows of a block or more end with
// a block that ends with the row, overlapping the one before where the width is
// no multiple of a block; it is mixed from the pixels as they were, before the
// blocks before it are stored, so the pixels both hold get the same value twice.
// A narrower row is one block that starts with it, or else one that ends with it,
// the pixels beyond the row on that side written back as they were read; where
// neither lies inside both blocks of rows, its pixels go one at a time.
template <class T, bool kKeyed, class Mix>
[[gnu::always_inline]] inline void MixGriddedArea(const GriddedArea& area, T key, const Mix& mix) {
  constexpr size_t kSize = sizeof(T);
  constexpr int32_t kCount = kLaneCount<T>;
  const int32_t n = area.width;
  uint8_t* d = area.dest;
  const uint8_t* s = area.source;
  const Lanes<T> keys = Spread<Lanes<T>>(key);
  if (n >= kCount) {
    const size_t last = static_cast<size_t>(n - kCount) * kSize;
    for (int32_t y = 0; y < area.height; ++y, d += area.destStep, s += area.sourceStep) {
      const Lanes<T> lastOut = MixedBlock<T, kKeyed>(LoadLanes<T>(s + last), LoadLanes<T>(d + last), keys, mix);
      for (size_t i = 0; i < last; i += 16)
        StoreLanes<T>(d + i, MixedBlock<T, kKeyed>(LoadLanes<T>(s + i), LoadLanes<T>(d + i), keys, mix));
      StoreLanes<T>(d + last, lastOut);
    }
    return;
  }
  const Lanes<T> first = FirstLanes<T>(n), lastLanes = LastLanes<T>(n);
  const size_t before = static_cast<size_t>(kCount - n) * kSize;
  for (int32_t y = 0; y < area.height; ++y, d += area.destStep, s += area.sourceStep) {
    if (area.reach.Holds(d, s, 16)) {
      const Lanes<T> dv = LoadLanes<T>(d);
      StoreLanes<T>(d, first ? MixedBlock<T, kKeyed>(LoadLanes<T>(s), dv, keys, mix) : dv);
    } else if (area.reach.HoldsBefore(d, s, before)) {
      const Lanes<T> dv = LoadLanes<T>(d - before);
      StoreLanes<T>(d - before, lastLanes ? MixedBlock<T, kKeyed>(LoadLanes<T>(s - before), dv, keys, mix) : dv);
    } else {
      MixRow<T, kKeyed, false>(d, s, n, key, mix);
    }
  }
}

// MixRow with lanes over a whole placed area: through MixGriddedArea where the
// rows are gridded and the surfaces distinct, else row by row. The whole area
// counts as written, as in WalkPlacedRows.
template <class T, bool kKeyed, class Mix>
void MixPlacedArea(TBitmap64& dest, TBitmap64& source, const PlacedArea& area, T key, const Mix& mix) {
  if (area.Empty()) return;
  if (TTouchMap* marks = dest.Touches())
    marks->MarkRect(area.destX, area.destY, area.destX + area.width, area.destY + area.height);
  const PlacedRows rows(dest, source, area);
  const size_t destOffset = static_cast<size_t>(area.destX) * sizeof(T);
  const size_t sourceOffset = static_cast<size_t>(area.sourceX) * sizeof(T);
  // Only gridded rows of two distinct surfaces have a reach.
  if (rows.reach.destEnd != nullptr) {
    MixGriddedArea<T, kKeyed>({rows.destGrid.Row(area.destY) + destOffset, rows.destGrid.Step,
                               rows.sourceGrid.Row(area.sourceY) + sourceOffset, rows.sourceGrid.Step, area.width,
                               area.height, rows.reach},
                              key, mix);
    return;
  }
  for (int32_t i = 0; i < area.height; ++i)
    MixRow<T, kKeyed, true>(rows.Dest(area.destY + i) + destOffset, rows.Source(area.sourceY + i) + sourceOffset,
                            area.width, key, mix, rows.reach);
}

}  // namespace graph64_detail
