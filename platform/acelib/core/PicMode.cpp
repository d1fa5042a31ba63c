/*
 * Rebuilds picture rows sample by sample from a predicted value plus a coded residual, and feeds
 * the finished rows to the output window. Start reads the geometry and resets the models, so it
 * has to run before Decode. Decode asks DecodeRow for a row whenever the last one is used up, and
 * rowOffset_ lets a row be split over several calls. Each context keeps its own statistics, which
 * choose both the predictor and the Rice parameter for its next sample.
 */
#include "platform/acelib/core/PicMode.h"

#include <bit>
#include <cstdlib>

#include "platform/acelib/core/Errors.h"

namespace ace {
namespace {

// The largest index is 81 * 4 + 9 * 4 + 4 = 364, as Quantise stays within -4 to 4 and DecodeRow
// takes the absolute value.
constexpr int kContexts = 365;
constexpr int kMaxWidth = 1 << 20;
constexpr int kMaxPlanes = 1 << 12;
// A residual needs at most 512 one-bits even with k = 0; longer runs are damage.
constexpr int kMaxUnary = 1024;

inline int S8(int v) { return static_cast<int8_t>(static_cast<uint8_t>(v)); }
inline int BitLen(unsigned v) { return static_cast<int>(std::bit_width(v)); }

// The k low bits come first, then the quotient as a run of one-bits closed by a zero. With k = 2,
// low bits 3 and then 110, q is 2 and the result 3 + (2 << 2) = 11.
uint32_t Rice(BitReader& bits, int k) {
  const uint32_t r = bits.Read(k);
  uint32_t q = 0;
  for (;;) {
    const uint32_t word = bits.Peek(32);
    const int ones = std::countl_one(word);
    if (ones < 32) {
      bits.Skip(ones + 1);
      q += static_cast<uint32_t>(ones);
      break;
    }
    bits.Skip(32);
    q += 32;
    if (q > kMaxUnary) throw DataError("PIC residual too long");
  }
  if (q > kMaxUnary) throw DataError("PIC residual too long");
  return r + (q << k);
}

// Unfolds the sign from the lowest bit: 0, 1, 2, 3, 4 become 0, -1, 1, -2, 2.
int SignedRice(BitReader& bits, int k) {
  const uint32_t v = Rice(bits, k);
  return (v & 1) ? -static_cast<int>((v + 1) / 2) : static_cast<int>(v / 2);
}

inline int Quantise(int d) {
  const int a = std::abs(d);
  int q = a == 0 ? 0 : a <= 2 ? 1 : a <= 6 ? 2 : a <= 20 ? 3 : 4;
  return d < 0 ? -q : q;
}

// Expresses sample t relative to u, its neighbour in the plane before, centred on 128. For kind 1,
// t = 10 and u = 12 give 126; DecodeRow undoes it with 126 + 12 - 128 = 10.
inline int Map(int kind, int t, int u) {
  if (kind == 0) return t;
  if (kind == 1) return (128 + t - u) & 0xFF;
  return (128 + t - ((S8(u) * 11) >> 4)) & 0xFF;
}

}  // namespace

void PicMode::Start(BitReader& bits) {
  const uint32_t width = Rice(bits, 12);
  const uint32_t planes = Rice(bits, 2);
  bits.CheckOverrun();
  if (width == 0 || planes == 0 || width > kMaxWidth || planes > kMaxPlanes)
    throw DataError("bad PIC geometry");
  width_ = static_cast<int>(width);
  planes_ = static_cast<int>(planes);
  // A row that counts as used up makes Decode read the flag bit before the first row.
  rowOffset_ = width_;
  // The extra planes_ zeros let DecodeRow look one pixel to the right of the last one in the row
  // above.
  prev_.assign(static_cast<size_t>(width_ + planes_), 0);
  cur_.assign(static_cast<size_t>(width_ + planes_), 0);
  models_.assign(2 * kContexts, Context{0, 0, 4, {0, 0, 0, 0}});
}

void PicMode::DecodeRow(BitReader& bits) {
  uint8_t* const prev = prev_.data();
  uint8_t* const cur = cur_.data();
  for (int plane = 0; plane < planes_; ++plane) {
    int kind = 0;
    if (plane > 0) {
      kind = static_cast<int>(bits.Read(2));
      if (kind == 3) throw DataError("bad PIC plane kind");
    }
    // The first plane has its own contexts; all later planes share the second set.
    Context* const model = models_.data() + (plane == 0 ? 0 : kContexts);
    const int init = kind == 0 ? 0 : 128;
    // Within the loop a is the sample above, b the one to the left, c above left and d above
    // right. Outside the row they take the value Map gives for zeros.
    int a = init, b = init, c = init, x = init;
    int d = Map(kind, prev[plane], plane > 0 ? prev[plane - 1] : 0);
    for (int col = plane; col < width_; col += planes_) {
      c = a;
      a = d;
      b = x;
      d = Map(kind, prev[col + planes_], prev[col + planes_ - 1]);
      Context& ctx = model[std::abs(81 * Quantise(d - a) + 9 * Quantise(a - c) + Quantise(c - b))];
      ++ctx.used;
      // Valid residuals keep k at 9 or less; a bound keeps damaged streams in range.
      const int64_t mean = ctx.avg / ctx.used;
      // Below this bound k is at most 16, and with q at most 1024 the value from Rice stays under
      // 2^27.
      if (mean >= (int64_t{1} << 16)) throw DataError("bad PIC residual");
      const int k = BitLen(static_cast<unsigned>(mean));
      const int eps = SignedRice(bits, k);
      const int p[4] = {a, b, (a + b) >> 1, (a + b - c) & 0xFF};
      x = (p[ctx.pred] + eps) & 0xFF;
      ctx.avg += eps < 0 ? -eps : eps;
      // Halving both keeps the mean about the same while newer residuals gain weight.
      if (ctx.used == 128) {
        ctx.used = 64;
        ctx.avg >>= 1;
      }
      int best = 0;
      bool halve = false;
      for (int n = 0; n < 4; ++n) {
        const int e = S8(x - p[n]);
        // Charges each predictor the bit length of its folded error, whichever one was used:
        // errors 3 and -3 fold to 6 and 5, 3 bits each. The cheapest predicts the next sample in
        // this context, the lower number winning a tie.
        ctx.errc[n] += e >= 0 ? BitLen(static_cast<unsigned>(2 * e)) : BitLen(static_cast<unsigned>(-2 * e - 1));
        if (ctx.errc[n] < ctx.errc[best]) best = n;
        if (ctx.errc[n] > 127) halve = true;
      }
      ctx.pred = best;
      if (halve)
        for (int& e : ctx.errc) e >>= 1;
      const int u = col > 0 ? cur[col - 1] : 0;
      if (kind == 0)
        cur[col] = static_cast<uint8_t>(x);
      else if (kind == 1)
        cur[col] = static_cast<uint8_t>((x + u - 128) & 0xFF);
      else
        cur[col] = static_cast<uint8_t>((x + ((S8(u) * 11) >> 4) - 128) & 0xFF);
    }
  }
  prev_.swap(cur_);
  // The new row now lives in prev_; cur_ is refilled by the next row. Positions at and
  // past the width stay zero in both.
}

bool PicMode::Decode(BitReader& bits, Window& window, uint64_t limit) {
  while (window.Pos() < limit) {
    if (rowOffset_ >= width_) {
      if (bits.Read(1) == 0) {
        bits.CheckOverrun();
        return true;
      }
      DecodeRow(bits);
      bits.CheckOverrun();
      // Set only after the overrun check, so no byte of a truncated row reaches the window.
      rowOffset_ = 0;
    }
    const uint8_t* row = prev_.data();
    while (rowOffset_ < width_ && window.Pos() < limit) window.Put(row[rowOffset_++]);
  }
  return false;
}

}  // namespace ace
