// Turning module bytes into a libopenmpt module set up for this player: no dither, so the same module and the
// same calls always give the same samples, endless repetition for the loop flag, volume ramping per the ramp flag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include <libopenmpt/libopenmpt.h>

namespace modplay {

struct ModuleDeleter {
  void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};
using ModulePtr = std::unique_ptr<openmpt_module, ModuleDeleter>;

// Taps of the mixer's interpolation filter (libopenmpt's windowed sinc). See bench/modplay for what it costs.
inline constexpr int kInterpolationTaps = 8;

// Null when the bytes are no module libopenmpt can play or a setting cannot be applied. Never prints anything.
ModulePtr createModule(std::span<const std::byte> bytes, std::uint32_t flags);

// Interleaved 16-bit stereo from a module, always rendered in blocks of the same size: libopenmpt's volume ramps
// depend on where its reads begin and end, so this keeps the samples independent of how many frames the audio
// device asks for at a time. No allocation after construction.
class BlockRenderer {
public:
  static constexpr std::size_t kBlockFrames = 256;

  BlockRenderer(ModulePtr module, int rate) : module_(std::move(module)), rate_(rate) {}

  // Writes up to `frames` frames; fewer only once the module has ended.
  std::size_t render(std::int16_t* out, std::size_t frames);
  bool ended() const { return ended_ && next_ == filled_; }

private:
  ModulePtr module_;
  int rate_;
  std::array<std::int16_t, kBlockFrames * 2> block_{};
  std::size_t next_ = 0;   // first frame of block_ not yet handed out
  std::size_t filled_ = 0; // frames rendered into block_
  bool ended_ = false;
};

} // namespace modplay
