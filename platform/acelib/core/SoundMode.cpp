/*
 * Decodes interleaved audio channels, predicting each byte from its channel's history and
 * correcting it by a Huffman-coded residual. Decode picks the channel from the mode and the byte
 * index, NextByte turns symbols into a sample and adapts the predictor, and ReadSymbol loads new
 * code tables whenever a block runs out. The block count is shared by the channels, while the
 * history is kept per channel. Start has to come first, as it sets the mode that selects the
 * channel map.
 */
#include "platform/acelib/core/SoundMode.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/acelib/core/Errors.h"

namespace ace {
namespace {

constexpr int kMaxLen = 10;
constexpr int kCap = 290;
constexpr int kSwitch = 288;

constexpr uint8_t kChannelMap[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 2}, {1, 0, 2, 0}};
constexpr int kChannels[4] = {1, 2, 3, 3};

inline int S8(int v) { return static_cast<int8_t>(static_cast<uint8_t>(v)); }
inline int BitLen(unsigned v) { return static_cast<int>(std::bit_width(v)); }

}  // namespace

// mode indexes the tables unchecked, so it must be 3 to 6. With blockLeft_ at 0 the first symbol
// loads the code tables.
void SoundMode::Start(int mode) {
  mode_ = mode;
  channels_ = kChannels[mode - 3];
  index_ = 0;
  blockLeft_ = 0;
  std::memset(ch_, 0, sizeof ch_);
}

int SoundMode::ReadSymbol(BitReader& bits, int model) {
  if (blockLeft_ == 0) {
    for (int m = 0; m < 3 * channels_; ++m) models_[m].Read(bits, kMaxLen, kCap);
    blockLeft_ = bits.Read(15);
    bits.CheckOverrun();
    if (blockLeft_ == 0) throw DataError("empty SOUND block");
  }
  --blockLeft_;
  const int x = models_[model].Decode(bits);
  if (x > kSwitch) throw DataError("invalid SOUND symbol");
  return x;
}

// State 0 reads a residual or a run, state 2 works off the run, and state 1 reads one plain
// residual from the channel's third model. A run symbol x yields x + 1 zero residuals: for x = 3,
// one now, two while run counts down and one on leaving state 2.
int SoundMode::NextByte(BitReader& bits, Channel& ch, int c) {
  int v;
  if (ch.state == 2) {
    v = 0;
    if (ch.run == 0)
      ch.state = 1;
    else
      --ch.run;
  } else if (ch.state == 1) {
    const int x = ReadSymbol(bits, 3 * c + 2);
    if (x == kSwitch) return -1;
    v = x;
    ch.state = 0;
  } else {
    const int x = ReadSymbol(bits, 3 * c + ch.ause);
    if (x == kSwitch) return -1;
    if (x >= 32) {
      v = x - 32;
      // A decaying sum that settles near 8 * v, so the second model takes over once residual codes
      // average above about 5.
      ch.acnt = ((ch.acnt * 7) >> 3) + v;
      ch.ause = ch.acnt > 40 ? 1 : 0;
    } else {
      v = 0;
      if (x == 0) {
        ch.state = 1;
      } else {
        ch.run = x - 1;
        ch.state = 2;
      }
    }
  }
  const int e = (v & 1) ? -((v + 1) / 2) : v / 2;
  // Coefficients count in eighths: last = 10, coef[0] = 8 and dif[0] = 3, the rest 0, give (80 +
  // 24) >> 3 = 13.
  const int full =
      ((8 * ch.last + ch.coef[0] * ch.dif[0] + ch.coef[1] * ch.dif[1] + ch.coef[2] * ch.dif[2] +
        ch.coef[3] * ch.dif[3]) >> 3) & 0xFF;
  const int pred = ch.pc[0] > ch.pc[1] ? ch.last : full;
  const int b = (pred + e) & 0xFF;
  const int s = S8(b);

  ++ch.count;
  // Scaled by 8 to match the coefficients: err - dif[k] is the error had coef[k] been one lower,
  // err + dif[k] one higher. Entry 8 stands for no change.
  const int err = S8(full - s) * 8;
  for (int k = 0; k < 4; ++k) {
    ch.err[2 * k] += static_cast<uint32_t>(std::abs(err - ch.dif[k]));
    ch.err[2 * k + 1] += static_cast<uint32_t>(std::abs(err + ch.dif[k]));
  }
  ch.err[8] += static_cast<uint32_t>(std::abs(err));
  const int delta = S8(s - ch.last);
  ch.pc[0] += BitLen(static_cast<unsigned>(std::abs(err / 8)));
  ch.pc[1] += BitLen(static_cast<unsigned>(std::abs(S8(ch.last - s))));
  ch.last = s;
  // Every 32 samples the cheapest of the nine choices moves at most one coefficient by one step,
  // within -17 to 17.
  if ((ch.count & 31) == 0) {
    int j = 0;
    for (int k = 1; k < 9; ++k)
      if (ch.err[k] < ch.err[j]) j = k;
    for (auto& e2 : ch.err) e2 = 0;
    if (j != 8) {
      const int k = j >> 1;
      if ((j & 1) == 0 && ch.coef[k] >= -16) --ch.coef[k];
      if ((j & 1) == 1 && ch.coef[k] <= 16) ++ch.coef[k];
    }
    if ((ch.count & 255) == 0) {
      for (int k = 0; k < 2; ++k) {
        // Leaves only the cost of the latest 256 samples: totals of 100 and then 140 leave 100 and
        // then 40.
        ch.pc[k] -= ch.lastPc[k];
        ch.lastPc[k] = ch.pc[k];
      }
    }
  }
  ch.dif[3] = ch.dif[2];
  ch.dif[2] = ch.dif[1];
  // Needs the old dif[0], so it must come before that is overwritten.
  ch.dif[1] = delta - ch.dif[0];
  ch.dif[0] = delta;
  return b;
}

bool SoundMode::Decode(BitReader& bits, Window& window, uint64_t limit) {
  while (window.Pos() < limit) {
    const int c = kChannelMap[mode_ - 3][index_ & 3];
    const int b = NextByte(bits, ch_[c], c);
    if (b < 0) {
      bits.CheckOverrun();
      return true;
    }
    ++index_;
    window.Put(static_cast<uint8_t>(b));
  }
  bits.CheckOverrun();
  return false;
}

}  // namespace ace
