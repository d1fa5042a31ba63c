// Blits that mix each source pixel with the destination pixel or with a fixed
// colour, channel by channel on the packed pixel formats: the weighted sum, the
// tinted addition and the two 50 % lenses.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graph64/AddedSprites.h"
#include "graph64/KeyRuns.h"
#include "graph64/Lanes.h"
#include "graph64/PlacedBlit.h"
#include "graph64/graph64.h"

namespace {

namespace g64 = graph64_detail;

// trunc(w x 128) in single precision, once per call. Weights far outside the
// useful range are held at +-65536 (512.0): beyond that every channel that is not
// 0 saturates anyway, and the integer sums stay far from overflowing. NaN is 0.
int32_t IntegerWeight(float w) {
  const float scaled = w * 128.0f;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 65536.0f) return 65536;
  if (scaled <= -65536.0f) return -65536;
  return static_cast<int32_t>(scaled);
}

// Where the three channels (red, green, blue) sit in a destination pixel value and
// where they go back. Taken from the destination's shifts and masks.
struct ChannelLayout {
  int readShift[3];
  uint32_t readMask[3];  // applied after the shift
  int packShift[3];
  uint32_t max[3];       // saturation limit
};

// Shift counts are taken modulo 32, as a 32-bit shift instruction takes them.
ChannelLayout TwoByteLayout(const TBitmap64& dest) {
  const int redShift = dest.RedShift & 31, greenShift = dest.GreenShift & 31;
  const uint32_t green = dest.GreenMask >> greenShift;
  // Red is the whole 16-bit value shifted down, unmasked: a 15-bit pixel's top
  // bit (kept from an attribute bit of an image file) counts as red 32.
  return {{redShift, greenShift, 0}, {0xFFFFFFFFu, green, dest.BlueMask}, {redShift, greenShift, 0}, {31, green, 31}};
}

ChannelLayout FourByteLayout(const TBitmap64& dest) {
  const int redShift = dest.RedShift & 31, greenShift = dest.GreenShift & 31;
  return {{16, 8, 0}, {255, 255, 255}, {redShift, greenShift, 0}, {255, 255, 255}};
}

// The layout in the form a mix works on (every lane, or one int64_t pixel), with
// its shifts and masks taken from the fields at run time: any layout at all.
template <class X>
struct LayoutChannels {
  int readShift[3];
  X readMask[3];
  int packShift[3];
  X max[3];
  X zero;

  explicit LayoutChannels(const ChannelLayout& l)
      : readShift{l.readShift[0], l.readShift[1], l.readShift[2]},
        readMask{g64::Spread<X>(l.readMask[0]), g64::Spread<X>(l.readMask[1]), g64::Spread<X>(l.readMask[2])},
        packShift{l.packShift[0], l.packShift[1], l.packShift[2]},
        max{g64::Spread<X>(l.max[0]), g64::Spread<X>(l.max[1]), g64::Spread<X>(l.max[2])},
        zero(g64::Spread<X>(0)) {}

  X Get(X pixel, int c) const { return (pixel >> readShift[c]) & readMask[c]; }

  X Pack(X red, X green, X blue) const {
    red = g64::Limit(red, zero, max[0]);
    green = g64::Limit(green, zero, max[1]);
    blue = g64::Limit(blue, zero, max[2]);
    if constexpr (std::is_arithmetic_v<X>) {
      // The caller keeps the low 16 or 32 bits, as a 32-bit sum would.
      return static_cast<X>((static_cast<uint64_t>(red) << packShift[0]) +
                            (static_cast<uint64_t>(green) << packShift[1]) +
                            (static_cast<uint64_t>(blue) << packShift[2]));
    } else {
      return (red << packShift[0]) + (green << packShift[1]) + (blue << packShift[2]);
    }
  }
};

// The layouts every surface is made with, each shift and mask a constant, so the
// lanes shift by immediates and keep their registers for the pixels. They give the
// same values as LayoutChannels over the same layout.
template <class X, int kRedShift, int kGreenShift, int kGreenMax, bool kBytes>
struct FixedChannels {
  // What TwoByteLayout or FourByteLayout gives for a destination of this layout.
  static constexpr ChannelLayout kLayout =
      kBytes ? ChannelLayout{{16, 8, 0}, {255, 255, 255}, {kRedShift, kGreenShift, 0}, {255, 255, 255}}
             : ChannelLayout{{kRedShift, kGreenShift, 0},
                             {0xFFFFFFFFu, kGreenMax, 31},
                             {kRedShift, kGreenShift, 0},
                             {31, kGreenMax, 31}};
  X zero, redBlueMax, greenMax;

  explicit FixedChannels(const ChannelLayout&)
      : zero(g64::Spread<X>(0)), redBlueMax(g64::Spread<X>(kBytes ? 255 : 31)), greenMax(g64::Spread<X>(kGreenMax)) {}

  X Get(X pixel, int c) const {
    if constexpr (kBytes) {
      return c == 0 ? (pixel >> 16) & 255 : c == 1 ? (pixel >> 8) & 255 : pixel & 255;
    } else {
      // Red unmasked, as in LayoutChannels.
      return c == 0 ? pixel >> kRedShift : c == 1 ? (pixel >> kGreenShift) & kGreenMax : pixel & 31;
    }
  }

  X Pack(X red, X green, X blue) const {
    red = g64::Limit(red, zero, redBlueMax);
    green = g64::Limit(green, zero, greenMax);
    blue = g64::Limit(blue, zero, redBlueMax);
    return (red << kRedShift) + (green << kGreenShift) + blue;
  }
};

template <class X>
using Channels555 = FixedChannels<X, 10, 5, 31, false>;
template <class X>
using Channels565 = FixedChannels<X, 11, 5, 63, false>;
template <class X>
using Channels888 = FixedChannels<X, 16, 8, 255, true>;

// (source x ws + dest x wd) shifted right by 7, per channel.
template <class X, class Ch>
struct WeightedMix {
  Ch ch;
  X ws, wd;

  WeightedMix(const ChannelLayout& layout, int32_t sourceWeight, int32_t destWeight)
      : ch(layout), ws(g64::Spread<X>(sourceWeight)), wd(g64::Spread<X>(destWeight)) {}

  X Mix(X s, X d) const {
    const X red = (ch.Get(s, 0) * ws + ch.Get(d, 0) * wd) >> 7;
    const X green = (ch.Get(s, 1) * ws + ch.Get(d, 1) * wd) >> 7;
    const X blue = (ch.Get(s, 2) * ws + ch.Get(d, 2) * wd) >> 7;
    return ch.Pack(red, green, blue);
  }
};

// dest + ((source x w) shifted right by 7), per channel with its own weight.
template <class X, class Ch>
struct AddedMix {
  Ch ch;
  X w[3];

  AddedMix(const ChannelLayout& layout, const int32_t (&weights)[3])
      : ch(layout), w{g64::Spread<X>(weights[0]), g64::Spread<X>(weights[1]), g64::Spread<X>(weights[2])} {}

  X Mix(X s, X d) const {
    const X red = ch.Get(d, 0) + ((ch.Get(s, 0) * w[0]) >> 7);
    const X green = ch.Get(d, 1) + ((ch.Get(s, 1) * w[1]) >> 7);
    const X blue = ch.Get(d, 2) + ((ch.Get(s, 2) * w[2]) >> 7);
    return ch.Pack(red, green, blue);
  }
};

#if defined(__SSE2__)
// The added mix on eight 2-byte pixels of a fixed layout (5-5-5 or 5-6-5), in
// fewer instructions: the green product taken in place through the high half of
// an unsigned 16-bit multiplication, (g << 5) x (w << 4) / 65536 being exactly
// (g x w) >> 7, and the green sum saturated in place. Chosen only where the lane
// limits hold (0 <= w <= 1040 for these layouts), where w << 4 fits 16 bits and
// every sum stays far below the signed limit: the same values as the plain form.
template <int kRedShift, int kGreenMax>
struct AddedMix<g64::Lanes<uint16_t>, FixedChannels<g64::Lanes<uint16_t>, kRedShift, 5, kGreenMax, false>> {
  using X = g64::Lanes<uint16_t>;
  __m128i red, greenHigh, blue;

  template <class Layout>
  AddedMix(const Layout&, const int32_t (&weights)[3])
      : red(_mm_set1_epi16(static_cast<int16_t>(weights[0]))),
        greenHigh(_mm_set1_epi16(static_cast<int16_t>(weights[1] << 4))),
        blue(_mm_set1_epi16(static_cast<int16_t>(weights[2]))) {}

  X Mix(X sv, X dv) const {
    const __m128i s = reinterpret_cast<__m128i>(sv), d = reinterpret_cast<__m128i>(dv);
    const __m128i low = _mm_set1_epi16(31), green = _mm_set1_epi16(kGreenMax << 5);
    // Red is the whole value shifted down, unmasked, as in FixedChannels.
    const __m128i r = _mm_add_epi16(_mm_srli_epi16(d, kRedShift),
                                    _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, kRedShift), red), 7));
    const __m128i g = _mm_add_epi16(_mm_and_si128(d, green),
                                    _mm_slli_epi16(_mm_mulhi_epu16(_mm_and_si128(s, green), greenHigh), 5));
    const __m128i b = _mm_add_epi16(_mm_and_si128(d, low),
                                    _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(s, low), blue), 7));
    const __m128i packed = _mm_add_epi16(_mm_slli_epi16(_mm_min_epi16(r, low), kRedShift),
                                         _mm_add_epi16(_mm_min_epi16(g, green), _mm_min_epi16(b, low)));
    return reinterpret_cast<X>(packed);
  }
};
#endif

// dest + source, per channel: the added mix with every weight 128 (1.0), where
// (source x 128) >> 7 is the source itself. The plainest and commonest glow.
template <class X, class Ch>
struct SummedMix {
  Ch ch;

  SummedMix(const ChannelLayout& layout, const int32_t (&)[3]) : ch(layout) {}

  X Mix(X s, X d) const {
    return ch.Pack(ch.Get(d, 0) + ch.Get(s, 0), ch.Get(d, 1) + ch.Get(s, 1), ch.Get(d, 2) + ch.Get(s, 2));
  }
};

template <template <class> class Ch>
struct MixesOver {
  template <class X>
  using Weighted = WeightedMix<X, Ch<X>>;
  template <class X>
  using Added = AddedMix<X, Ch<X>>;
  template <class X>
  using Summed = SummedMix<X, Ch<X>>;
};

// Half the destination plus half the source, each with its lowest channel bits dropped.
template <class X>
struct Lens {
  X mask;
  explicit Lens(uint32_t halfMask) : mask(g64::Spread<X>(halfMask)) {}
  X Mix(X s, X d) const { return ((d >> 1) & mask) + ((s >> 1) & mask); }
};

// Half a fixed colour plus half the source; the destination's old value is not used.
template <class X>
struct TintedLens {
  X mask, half;
  TintedLens(uint32_t halfMask, uint32_t halfColor)
      : mask(g64::Spread<X>(halfMask)), half(g64::Spread<X>(halfColor)) {}
  X Mix(X s, X) const { return half + ((s >> 1) & mask); }
};

// Whether the lane form of a channel mix gives the single-pixel results: shifts
// within the lane, no lane product or sum overflowing, and every value before
// saturation below the lane's top bit (the lanes saturate with a signed minimum).
template <class T>
constexpr bool LaneLayoutFits(const ChannelLayout& l) {
  constexpr int kBits = 8 * sizeof(T);
  constexpr uint64_t kSignedMax = std::numeric_limits<T>::max() >> 1;
  for (int c = 0; c < 3; ++c) {
    if (l.readShift[c] >= kBits || l.packShift[c] >= kBits || l.max[c] > kSignedMax) return false;
  }
  return true;
}

template <class T>
constexpr uint64_t LaneChannelMax(const ChannelLayout& l, int c) {
  const uint64_t fromValue = static_cast<uint64_t>(std::numeric_limits<T>::max()) >> l.readShift[c];
  return fromValue < l.readMask[c] ? fromValue : l.readMask[c];
}

// Channel c of the weighted mix, with the two weights adding up to `sum`.
template <class T>
constexpr bool WeightedChannelFits(const ChannelLayout& l, int c, int64_t sum) {
  constexpr uint64_t kMax = std::numeric_limits<T>::max(), kSignedMax = kMax >> 1;
  const uint64_t most = LaneChannelMax<T>(l, c) * static_cast<uint64_t>(sum);
  return sum >= 0 && most <= kMax && (most >> 7) <= kSignedMax;
}

// Channel c of the added mix with weight w.
template <class T>
constexpr bool AddedChannelFits(const ChannelLayout& l, int c, int64_t w) {
  constexpr uint64_t kMax = std::numeric_limits<T>::max(), kSignedMax = kMax >> 1;
  const uint64_t channel = LaneChannelMax<T>(l, c), product = channel * static_cast<uint64_t>(w);
  return w >= 0 && product <= kMax && channel + (product >> 7) <= kSignedMax;
}

template <class T>
bool WeightedFitsLanes(const ChannelLayout& l, int32_t ws, int32_t wd) {
  if (ws < 0 || wd < 0 || !LaneLayoutFits<T>(l)) return false;
  for (int c = 0; c < 3; ++c) {
    if (!WeightedChannelFits<T>(l, c, int64_t{ws} + wd)) return false;
  }
  return true;
}

template <class T>
bool AddedFitsLanes(const ChannelLayout& l, const int32_t (&w)[3]) {
  if (!LaneLayoutFits<T>(l)) return false;
  for (int c = 0; c < 3; ++c) {
    if (!AddedChannelFits<T>(l, c, w[c])) return false;
  }
  return true;
}

// For a layout known when compiling: per channel the largest weight (added) or
// weight sum (weighted) whose lane form holds, -1 for none. Weights are held to
// +-65536, so that is the largest asked about; a channel's test holds for every
// value up to its largest, so a halving search finds it.
struct LaneLimits {
  int64_t added[3];
  int64_t weighted[3];
};

template <class T, class Fits>
constexpr int64_t LargestFitting(int64_t top, Fits fits) {
  if (!fits(0)) return -1;
  int64_t low = 0, high = top;
  while (low < high) {
    const int64_t middle = (low + high + 1) / 2;
    if (fits(middle)) low = middle;
    else high = middle - 1;
  }
  return low;
}

template <class T>
constexpr LaneLimits LaneLimitsOf(const ChannelLayout& l) {
  LaneLimits limits{{-1, -1, -1}, {-1, -1, -1}};
  if (!LaneLayoutFits<T>(l)) return limits;
  for (int c = 0; c < 3; ++c) {
    limits.added[c] = LargestFitting<T>(65536, [&](int64_t w) { return AddedChannelFits<T>(l, c, w); });
    limits.weighted[c] = LargestFitting<T>(2 * 65536, [&](int64_t w) { return WeightedChannelFits<T>(l, c, w); });
  }
  return limits;
}

// AddedFitsLanes and WeightedFitsLanes, from limits worked out when compiling
// where the channel type fixes the layout.
template <class T, template <class> class Ch>
bool AddedLanes(const ChannelLayout& layout, const int32_t (&w)[3]) {
  if constexpr (requires { Ch<int64_t>::kLayout; }) {
    static constexpr LaneLimits kLimits = LaneLimitsOf<T>(Ch<int64_t>::kLayout);
    return w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && w[0] <= kLimits.added[0] && w[1] <= kLimits.added[1] &&
           w[2] <= kLimits.added[2];
  } else {
    return AddedFitsLanes<T>(layout, w);
  }
}

template <class T, template <class> class Ch>
bool WeightedLanes(const ChannelLayout& layout, int32_t ws, int32_t wd) {
  if constexpr (requires { Ch<int64_t>::kLayout; }) {
    static constexpr LaneLimits kLimits = LaneLimitsOf<T>(Ch<int64_t>::kLayout);
    const int64_t sum = int64_t{ws} + wd;
    return ws >= 0 && wd >= 0 && sum <= kLimits.weighted[0] && sum <= kLimits.weighted[1] &&
           sum <= kLimits.weighted[2];
  } else {
    return WeightedFitsLanes<T>(layout, ws, wd);
  }
}

// Walks the placed area with one mix, the keyed/unkeyed and lanes/single choices
// made here once rather than per pixel.
template <class T, template <class> class Op, class... Args>
void MixPlacedRows(TBitmap64& dest, TBitmap64& source, const g64::PlacedArea& area, bool keyed, T key, bool lanes,
                   const Args&... args) {
  const g64::Mixer<T, Op> mix(args...);
  if (keyed && g64::RunsApply(dest, source)) {
    if (const g64::KeyRuns* runs = g64::CurrentKeyRuns(source, false)) {
      if (lanes) {
        g64::WalkPlacedRuns(
            dest, source, area, sizeof(T), *runs,
            [&](uint8_t* d, const uint8_t* s, int32_t n, int32_t room, const g64::Reach& reach) {
              return g64::MixKeyedRunOn<T>(d, s, n, room, key, mix, reach);
            });
        return;
      }
      // Inside a run no pixel is the key.
      g64::WalkPlacedRuns(dest, source, area, sizeof(T), *runs, [&](uint8_t* d, const uint8_t* s, int32_t n) {
        g64::MixRow<T, false, false>(d, s, n, key, mix);
      });
      return;
    }
  }
  if (lanes) {
    keyed ? g64::MixPlacedArea<T, true>(dest, source, area, key, mix)
          : g64::MixPlacedArea<T, false>(dest, source, area, key, mix);
    return;
  }
  auto walk = [&](auto keyedTag) {
    g64::WalkPlacedRows(dest, source, area, sizeof(T), [&](uint8_t* d, const uint8_t* s, int32_t n) {
      g64::MixRow<T, decltype(keyedTag)::value, false>(d, s, n, key, mix);
    });
  };
  keyed ? walk(std::true_type{}) : walk(std::false_type{});
}

// DrawBlend and DrawAdd compare the pixel with the whole 32-bit key, so a 2-byte
// pixel never matches a key above 0xFFFF.
template <class T>
bool KeyedByWholeColor(const TBitmap64& source) {
  return source.Transparent && source.TransparentColor <= std::numeric_limits<T>::max();
}

// What DrawBlend, and a sprite of DrawAddedSprites, raises for a source of another depth.
constexpr const char* kBlendDepthText = "Can't DrawBlend with diferent color depth";

// A 2-byte destination whose fields are those of 5-5-5.
bool Is555(const TBitmap64& dest) {
  return dest.RedShift == 10 && dest.GreenShift == 5 && dest.GreenMask == 0x03E0 && dest.BlueMask == 0x001F;
}

// Calls run.template operator()<Ch>() with the channel type for the destination's
// layout: a fixed one where its fields are those of 5-5-5, 5-6-5 or 8-8-8, else
// the one that reads them.
template <class T, class Run>
void WithChannels(const TBitmap64& dest, Run&& run) {
  if constexpr (sizeof(T) == 2) {
    if (Is555(dest)) {
      run.template operator()<Channels555>();
      return;
    }
    if (dest.RedShift == 11 && dest.GreenShift == 5 && dest.GreenMask == 0x07E0 && dest.BlueMask == 0x001F) {
      run.template operator()<Channels565>();
      return;
    }
  } else {
    if (dest.RedShift == 16 && dest.GreenShift == 8) {
      run.template operator()<Channels888>();
      return;
    }
  }
  run.template operator()<LayoutChannels>();
}

// The added mix, or the summed one where every weight is 1.0.
template <class T, template <class> class Ch>
void AddPlacedRowsWith(TBitmap64& dest, TBitmap64& source, const g64::PlacedArea& area, bool keyed, T key,
                       const ChannelLayout& layout, const int32_t (&w)[3]) {
  const bool lanes = AddedLanes<T, Ch>(layout, w);
  if (w[0] == 128 && w[1] == 128 && w[2] == 128) {
    MixPlacedRows<T, MixesOver<Ch>::template Summed>(dest, source, area, keyed, key, lanes, layout, w);
  } else {
    MixPlacedRows<T, MixesOver<Ch>::template Added>(dest, source, area, keyed, key, lanes, layout, w);
  }
}

template <class T>
void BlendPlacedRows(TBitmap64& dest, TBitmap64& source, const g64::PlacedArea& area, const ChannelLayout& layout,
                     int32_t ws, int32_t wd) {
  const bool keyed = KeyedByWholeColor<T>(source);
  const T key = static_cast<T>(source.TransparentColor);
  WithChannels<T>(dest, [&]<template <class> class Ch>() {
    if (wd == 128) {
      // The destination is multiplied by 128 and divided by 128 exactly:
      // (s x ws + d x 128) >> 7 = d + ((s x ws) >> 7). Half the multiplications.
      const int32_t w[3] = {ws, ws, ws};
      AddPlacedRowsWith<T, Ch>(dest, source, area, keyed, key, layout, w);
    } else {
      MixPlacedRows<T, MixesOver<Ch>::template Weighted>(dest, source, area, keyed, key,
                                                         WeightedLanes<T, Ch>(layout, ws, wd), layout, ws, wd);
    }
  });
}

template <class T>
void AddPlacedRows(TBitmap64& dest, TBitmap64& source, const g64::PlacedArea& area, const ChannelLayout& layout,
                   const int32_t (&w)[3]) {
  const bool keyed = KeyedByWholeColor<T>(source);
  const T key = static_cast<T>(source.TransparentColor);
  WithChannels<T>(dest, [&]<template <class> class Ch>() {
    AddPlacedRowsWith<T, Ch>(dest, source, area, keyed, key, layout, w);
  });
}

// Whether DrawBlend at source weight ws and destination weight 1.0 takes the
// commonest small blend, every glyph and star of a frame: an unkeyed 2-byte source
// added at one weight onto a 5-5-5 destination, straight to the area walk.
bool AddsUnkeyed555(const TBitmap64& dest, const TBitmap64& source, int32_t ws) {
  const int32_t w[3] = {ws, ws, ws};
  return dest.BytesPerPixel == 2 && Is555(dest) && !KeyedByWholeColor<uint16_t>(source) &&
         AddedLanes<uint16_t, Channels555>(Channels555<int64_t>::kLayout, w);
}

// Calls walk(mix) with the mix of that blend: the same as BlendPlacedRows chooses.
template <class Walk>
void WithAddedMix(int32_t ws, Walk&& walk) {
  using Added = MixesOver<Channels555>;
  const int32_t w[3] = {ws, ws, ws};
  if (ws == 128) walk(g64::Mixer<uint16_t, Added::Summed>(Channels555<int64_t>::kLayout, w));
  else walk(g64::Mixer<uint16_t, Added::Added>(Channels555<int64_t>::kLayout, w));
}

}  // namespace

void TBitmap64::DrawBlend(int32_t X, int32_t Y, TBitmap64& Source, float SourceWeight, float DestWeight) {
  g64::PlacedArea area;
  if (!g64::PlaceSource(*this, Source, X, Y, g64::EdgeContact::Counts, area)) return;
  const int32_t ws = IntegerWeight(SourceWeight), wd = IntegerWeight(DestWeight);
  if (BitsPerPixel != Source.BitsPerPixel) throw Exception(kBlendDepthText);
  if (wd == 128 && AddsUnkeyed555(*this, Source, ws)) {
    WithAddedMix(ws, [&](const auto& mix) { g64::MixPlacedArea<uint16_t, false>(*this, Source, area, 0, mix); });
    return;
  }
  switch (BytesPerPixel) {
    case 2: BlendPlacedRows<uint16_t>(*this, Source, area, TwoByteLayout(*this), ws, wd); break;
    case 4: BlendPlacedRows<uint32_t>(*this, Source, area, FourByteLayout(*this), ws, wd); break;
    default: break;
  }
}

void TBitmap64::DrawAdd(int32_t X, int32_t Y, TBitmap64& Source, float RedWeight, float GreenWeight,
                        float BlueWeight) {
  g64::PlacedArea area;
  if (!g64::PlaceSource(*this, Source, X, Y, g64::EdgeContact::Counts, area)) return;
  const int32_t w[3] = {IntegerWeight(RedWeight), IntegerWeight(GreenWeight), IntegerWeight(BlueWeight)};
  if (BitsPerPixel != Source.BitsPerPixel) throw Exception("Sorry, can't ....");
  switch (BytesPerPixel) {
    case 2: AddPlacedRows<uint16_t>(*this, Source, area, TwoByteLayout(*this), w); break;
    case 4: AddPlacedRows<uint32_t>(*this, Source, area, FourByteLayout(*this), w); break;
    default: break;
  }
}

void TBitmap64::DrawLens(int32_t X, int32_t Y, TBitmap64& Source) {
  g64::PlacedArea area;
  if (!g64::PlaceSource(*this, Source, X, Y, g64::EdgeContact::Misses, area)) return;
  if (BytesPerPixel != Source.BytesPerPixel) throw Exception("Can't DrawLens with diferent bpp");
  const uint32_t halfMask = HalfMask(BitsPerPixel);
  // The lenses key 2-byte pixels by the low 16 bits of the key, 4-byte ones by all 32.
  if ((BitsPerPixel == 15 || BitsPerPixel == 16) && BytesPerPixel == 2) {
    MixPlacedRows<uint16_t, Lens>(*this, Source, area, Source.Transparent,
                                  static_cast<uint16_t>(Source.TransparentColor), true, halfMask);
  } else if (BitsPerPixel == 32 && BytesPerPixel == 4) {
    MixPlacedRows<uint32_t, Lens>(*this, Source, area, Source.Transparent, Source.TransparentColor, true, halfMask);
  }
}

void TBitmap64::DrawLens(int32_t X, int32_t Y, TBitmap64& Source, uint8_t Red, uint8_t Green, uint8_t Blue) {
  g64::PlacedArea area;
  if (!g64::PlaceSource(*this, Source, X, Y, g64::EdgeContact::Misses, area)) return;
  // The colour is in the source's format; the mask that halves it is the destination's.
  const uint32_t color = Source.MakeColor(Red, Green, Blue);
  const auto color16 = static_cast<uint16_t>(color);
  const uint32_t color32 = color;
  if (BytesPerPixel != Source.BytesPerPixel) throw Exception("Can't DrawLens with diferent bpp");
  const uint32_t halfMask = HalfMask(BitsPerPixel);
  if ((BitsPerPixel == 15 || BitsPerPixel == 16) && BytesPerPixel == 2) {
    const uint32_t half = static_cast<uint16_t>((color16 >> 1) & halfMask);
    MixPlacedRows<uint16_t, TintedLens>(*this, Source, area, Source.Transparent,
                                        static_cast<uint16_t>(Source.TransparentColor), true, halfMask, half);
  } else if (BitsPerPixel == 32 && BytesPerPixel == 4) {
    MixPlacedRows<uint32_t, TintedLens>(*this, Source, area, Source.Transparent, Source.TransparentColor, true,
                                        halfMask, (color32 >> 1) & halfMask);
  }
}

void DrawAddedSprites(TBitmap64& dest, const TAddedSprite* sprites, size_t count) {
  // Taken at the first sprite drawn here.
  TTouchMap* marks = nullptr;
  TRowGrid grid;
  const uint8_t *destBegin = nullptr, *destEnd = nullptr;
  for (size_t i = 0; i < count; ++i) {
    const TAddedSprite& sprite = sprites[i];
    if (sprite.Source == nullptr) continue;
    TBitmap64& source = *sprite.Source;
    g64::PlacedArea area;
    if (!g64::PlaceSource(dest, source, sprite.X, sprite.Y, g64::EdgeContact::Counts, area)) continue;
    const int32_t ws = IntegerWeight(sprite.Weight);
    if (dest.BitsPerPixel != source.BitsPerPixel) throw Exception(kBlendDepthText);
    if (area.Empty()) continue;
    if (!AddsUnkeyed555(dest, source, ws) || !g64::RunsApply(dest, source)) {
      dest.DrawBlend(sprite.X, sprite.Y, source, sprite.Weight, 1.0f);
      continue;
    }
    if (destEnd == nullptr) {
      marks = dest.Touches();
      grid = g64::Access::DrawGrid(dest);
      if (grid.Top == nullptr) {
        dest.DrawBlend(sprite.X, sprite.Y, source, sprite.Weight, 1.0f);
        continue;
      }
      destBegin = g64::GridBegin(grid);
      destEnd = g64::GridEnd(grid, dest);
    }
    const TRowGrid sourceGrid = source.SourceGrid();
    if (sourceGrid.Top == nullptr || area.destY + area.height > grid.Rows ||
        area.sourceY + area.height > sourceGrid.Rows) {
      dest.DrawBlend(sprite.X, sprite.Y, source, sprite.Weight, 1.0f);
      continue;
    }
    if (marks != nullptr) marks->MarkRect(area.destX, area.destY, area.destX + area.width, area.destY + area.height);
    const g64::GriddedArea rows{grid.Row(area.destY) + static_cast<size_t>(area.destX) * 2, grid.Step,
                                sourceGrid.Row(area.sourceY) + static_cast<size_t>(area.sourceX) * 2, sourceGrid.Step,
                                area.width, area.height,
                                {destEnd, g64::GridEnd(sourceGrid, source), destBegin, g64::GridBegin(sourceGrid)}};
    WithAddedMix(ws, [&](const auto& mix) { g64::MixGriddedArea<uint16_t, false>(rows, 0, mix); });
  }
}
