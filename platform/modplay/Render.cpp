/*
 * Builds a configured libopenmpt module from bytes, then hands out its samples in whatever amounts
 * the caller asks for. A module is returned only once every setting has been accepted; otherwise
 * ModulePtr destroys it on the way out. Rendering goes through a fixed block whose unread frames
 * stay for the next call.
 */
#include "platform/modplay/Render.h"

#include "platform/modplay/modplay.h"

#include <algorithm>

namespace modplay {

ModulePtr createModule(std::span<const std::byte> bytes, std::uint32_t flags) {
  if (bytes.empty())
    return nullptr;
  int error = 0;
  ModulePtr module(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                                      openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr));
  if (!module)
    return nullptr;
  // Fixed here rather than left to the library's defaults, which may change between its versions. A library
  // that would dither must not play: its output would no longer be reproducible.
  if (!openmpt_module_ctl_set_integer(module.get(), "dither", 0) ||
      openmpt_module_ctl_get_integer(module.get(), "dither") != 0 ||
      !openmpt_module_ctl_set_boolean(module.get(), "render.resampler.emulate_amiga", 0))
    return nullptr;

  const bool ramp = (flags & MODPLAY_FLAG_RAMP) != 0;
  const bool loop = (flags & MODPLAY_FLAG_LOOP) != 0;
  // For libopenmpt a ramping strength of -1 is its default and 0 turns ramping off; a repeat count
  // of -1 is endless and 0 plays once.
  if (!openmpt_module_set_render_param(module.get(), OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                       kInterpolationTaps) ||
      !openmpt_module_set_render_param(module.get(), OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, ramp ? -1 : 0) ||
      !openmpt_module_set_repeat_count(module.get(), loop ? -1 : 0))
    return nullptr;
  return module;
}

std::size_t BlockRenderer::render(std::int16_t* out, std::size_t frames) {
  std::size_t done = 0;
  while (done < frames) {
    if (next_ == filled_) {
      // After a read has given no frames, the module is not read again.
      if (ended_)
        break;
      filled_ = openmpt_module_read_interleaved_stereo(module_.get(), rate_, kBlockFrames, block_.data());
      next_ = 0;
      if (filled_ == 0) {
        ended_ = true;
        break;
      }
    }
    // A first request for 300 frames takes 256, then 44 of the next block, leaving next_ at 44.
    const std::size_t take = std::min(frames - done, filled_ - next_);
    std::copy_n(block_.data() + next_ * 2, take * 2, out + done * 2);
    next_ += take;
    done += take;
  }
  return done;
}

} // namespace modplay
