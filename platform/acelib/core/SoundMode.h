// Blocked-compression SOUND sections (modes 3 to 6): an adaptive linear predictor per
// channel with Huffman-coded residuals and zero runs.
#pragma once

#include <cstdint>

#include "platform/acelib/core/BitReader.h"
#include "platform/acelib/core/Huffman.h"
#include "platform/acelib/core/Window.h"

namespace ace {

class SoundMode {
 public:
  // Fresh state for mode 3..6.
  void Start(int mode);
  // A new section in the same mode keeps the state but restarts the byte index.
  void NewSection() { index_ = 0; }

  // Produces bytes into the window until its position reaches limit; returns true when
  // a mode switch symbol ended the section first.
  bool Decode(BitReader& bits, Window& window, uint64_t limit);

 private:
  struct Channel {
    int state, run, acnt, ause;
    int coef[4], dif[4];
    uint32_t err[9];
    int pc[2], lastPc[2];
    uint32_t count;
    int last;
  };

  int ReadSymbol(BitReader& bits, int model);
  // Returns -1 for a mode switch, else the byte.
  int NextByte(BitReader& bits, Channel& ch, int c);

  int mode_ = 3;
  int channels_ = 1;
  uint32_t index_ = 0;
  uint32_t blockLeft_ = 0;
  Channel ch_[3];
  HuffmanTable models_[9];
};

}  // namespace ace
