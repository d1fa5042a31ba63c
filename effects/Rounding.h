// Real-to-integer rounding shared by the effects: to the nearest integer, halves
// to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The effects' coordinates are bounded; a value beyond +-2^30 (or NaN) can only
// come from a broken table, and is held there: far outside any surface, with room
// left to add an offset without overflow.
constexpr int32_t RoundingLimit = 1 << 30;

inline int32_t RoundHalfEven(double v) {
#if defined(__SSE2__)
  // One conversion in the current rounding mode, as rint rounds, for every value
  // that needs no limit: the common case of dots and particles on the screen.
  if (v > -RoundingLimit && v < RoundingLimit) return _mm_cvtsd_si32(_mm_set_sd(v));
#endif
  const double r = std::rint(v);  // the default rounding mode: nearest, ties to even
  if (r >= RoundingLimit) return RoundingLimit;
  if (!(r > -RoundingLimit)) return -RoundingLimit;
  return static_cast<int32_t>(r);
}

#if defined(__SSE2__)
// Both lanes of v, each as RoundHalfEven rounds it: one conversion for the pair
// when both need no limit.
inline void RoundHalfEven(__m128d v, int32_t& low, int32_t& high) {
  const __m128d inside = _mm_and_pd(_mm_cmplt_pd(v, _mm_set1_pd(RoundingLimit)),
                                    _mm_cmpgt_pd(v, _mm_set1_pd(-RoundingLimit)));
  if (_mm_movemask_pd(inside) == 3) {
    const __m128i r = _mm_cvtpd_epi32(v);
    low = _mm_cvtsi128_si32(r);
    high = _mm_cvtsi128_si32(_mm_srli_si128(r, 4));
    return;
  }
  low = RoundHalfEven(_mm_cvtsd_f64(v));
  high = RoundHalfEven(_mm_cvtsd_f64(_mm_unpackhi_pd(v, v)));
}
#endif
