// Blocked-compression PIC sections (mode 7): rows of interleaved colour planes coded
// with a context-modelled predictor and Golomb-Rice residuals.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/acelib/core/BitReader.h"
#include "platform/acelib/core/Window.h"

namespace ace {

class PicMode {
 public:
  // Reads the row width and plane count and creates fresh models.
  void Start(BitReader& bits);

  // Produces bytes into the window until its position reaches limit; returns true when
  // a mode switch (a 0 bit before a row) came first.
  bool Decode(BitReader& bits, Window& window, uint64_t limit);

 private:
  struct Context {
    int used, pred;
    int64_t avg;
    int errc[4];
  };

  void DecodeRow(BitReader& bits);

  int width_ = 0;
  int planes_ = 0;
  int rowOffset_ = 0;  // bytes of cur_ already handed out
  std::vector<uint8_t> prev_;
  std::vector<uint8_t> cur_;
  std::vector<Context> models_;  // two models of 365 contexts
};

}  // namespace ace
