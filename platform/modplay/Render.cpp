#include "platform/modplay/Render.h"

#include "platform/modplay/modplay.h"

namespace modplay {

ModulePtr createModule(std::span<const std::byte> bytes, std::uint32_t flags) {
  if (bytes.empty())
    return nullptr;
  // Fixed here rather than left to the library's defaults, which may change between its versions.
  const openmpt_module_initial_ctl ctls[] = {
      {"dither", "0"},
      {"render.resampler.emulate_amiga", "0"},
      {nullptr, nullptr},
  };
  int error = 0;
  ModulePtr module(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                                      openmpt_error_func_ignore, nullptr, &error, nullptr, ctls));
  if (!module)
    return nullptr;
  // A dithering or otherwise unexpected library must not play: output would no longer be reproducible.
  const char* dither = openmpt_module_ctl_get_text(module.get(), "dither");
  const bool ditherOff = dither != nullptr && dither[0] == '0' && dither[1] == '\0';
  openmpt_free_string(dither);
  if (!ditherOff)
    return nullptr;

  const bool ramp = (flags & MODPLAY_FLAG_RAMP) != 0;
  const bool loop = (flags & MODPLAY_FLAG_LOOP) != 0;
  if (!openmpt_module_set_render_param(module.get(), OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                       kInterpolationTaps) ||
      !openmpt_module_set_render_param(module.get(), OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, ramp ? -1 : 0) ||
      !openmpt_module_set_repeat_count(module.get(), loop ? -1 : 0))
    return nullptr;
  return module;
}

} // namespace modplay
