// The five entry points. Nothing may escape them: no exception crosses into the host, and a missing output or
// an unreadable module only gives the answer false.
#include "platform/modplay/modplay.h"

#include <utility>

#include "platform/modplay/ModuleSource.h"
#include "platform/modplay/Player.h"

extern "C" {

MODPLAY_API int32_t BASSMOD_Init(int32_t device, uint32_t frequency, uint32_t /*flags: none defined*/) {
  try {
    return modplay::openOutput(device, frequency) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

MODPLAY_API int32_t BASSMOD_MusicLoad(int32_t from_memory, const void* file, uint32_t offset, uint32_t length,
                                      uint32_t flags) {
  try {
    auto bytes = from_memory != 0 ? modplay::copyModuleMemory(file, offset, length)
                                  : modplay::readModuleFile(static_cast<const char*>(file), offset, length);
    return modplay::loadModule(std::move(bytes), flags) ? 1 : 0;
  } catch (...) {
    try {
      modplay::loadModule(std::nullopt, 0);
    } catch (...) {
    }
    return 0;
  }
}

MODPLAY_API int32_t BASSMOD_MusicPlay(void) {
  try {
    return modplay::playModule() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

MODPLAY_API int32_t BASSMOD_MusicStop(void) {
  try {
    return modplay::stopModule() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

MODPLAY_API void BASSMOD_MusicFree(void) {
  try {
    modplay::releaseAll();
  } catch (...) {
  }
}

} // extern "C"
