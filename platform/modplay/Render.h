// Turning module bytes into a libopenmpt module set up for this player: no dither, so the same module and the
// same calls always give the same samples, endless repetition for the loop flag, volume ramping per the ramp flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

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

} // namespace modplay
