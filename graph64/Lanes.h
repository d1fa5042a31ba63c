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

// The lanes of a block that lie within the first `count` pixels (0 to a block's
// count): all ones there. Read from a window onto ones followed by zeros.
template <class T>
inline Lanes<T> FirstLanes(int32_t count) {
  alignas(32) static constexpr uint8_t kWindow[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return LoadLanes<T>(kWindow + 16 - static_cast<size_t>(count) * sizeof(T));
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
        const Lanes<T> sv = LoadLanes<T>(s + static_cast<size_t>(i) * kSize);
        const Lanes<T> dv = LoadLanes<T>(d + static_cast<size_t>(i) * kSize);
        Lanes<T> out = mix(sv, dv);
        if constexpr (kKeyed) out = sv == keys ? dv : out;
        StoreLanes<T>(d + static_cast<size_t>(i) * kSize, out);
      }
      if (i < n) {
        const size_t offset = static_cast<size_t>(i) * kSize;
        if (reach.Holds(d + offset, s + offset, 16)) {
          const Lanes<T> sv = LoadLanes<T>(s + offset);
          const Lanes<T> dv = LoadLanes<T>(d + offset);
          Lanes<T> out = mix(sv, dv);
          if constexpr (kKeyed) out = sv == keys ? dv : out;
          StoreLanes<T>(d + offset, FirstLanes<T>(n - i) ? out : dv);
          return;
        }
        // Otherwise (a whole narrow glyph row at the block's end) as one block
        // through a buffer, so nothing beyond the row is read or written.
        const size_t rest = static_cast<size_t>(n - i) * kSize;
        uint8_t sb[16] = {}, db[16] = {};
        MoveShort(sb, s + offset, rest);
        MoveShort(db, d + offset, rest);
        const Lanes<T> sv = LoadLanes<T>(sb);
        const Lanes<T> dv = LoadLanes<T>(db);
        Lanes<T> out = mix(sv, dv);
        if constexpr (kKeyed) out = sv == keys ? dv : out;
        StoreLanes<T>(db, out);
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

}  // namespace graph64_detail
