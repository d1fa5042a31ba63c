// The LZ77 layer shared by both compression methods: blocks of two Huffman tables,
// literals, new matches and four repeat distances, decoded into the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/acelib/core/BitReader.h"
#include "platform/acelib/core/Huffman.h"
#include "platform/acelib/core/Window.h"

namespace ace {

class LzLayer {
 public:
  enum class Stop { kLimit, kSwitch };

  // Every entry starts with no tables, an empty block and the distance history 0,0,0,0.
  void ResetMember();

  // Decodes until the window position reaches limit or, when allowSwitch, a mode switch
  // symbol is read. A match that would reach past hardEnd is corrupt; one that reaches
  // past limit (< hardEnd) is finished by the next call.
  Stop Decode(BitReader& bits, Window& window, uint64_t limit, uint64_t hardEnd, bool allowSwitch);

  // True when a match is still being copied (no symbol boundary).
  bool MidMatch() const { return pendingLen_ != 0; }

 private:
  void ReadBlockHeader(BitReader& bits);
  // Keeps what a decoding loop held in locals for the next call.
  void Save(Window& window, uint64_t pos, uint64_t blockEnd, const uint32_t* history);

  // The main code's lookup (11-bit codes), each entry with the count of extra bits after
  // its code.
  std::array<uint32_t, 1 << 11> mainCodes_{};
  HuffmanTable lengths_;
  uint32_t blockLeft_ = 0;
  uint32_t history_[4] = {0, 0, 0, 0};
  size_t pendingLen_ = 0;
  size_t pendingDist_ = 0;
};

}  // namespace ace
