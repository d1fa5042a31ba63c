#include "platform/modplay/QuietAlsa.h"

#include <dlfcn.h>

namespace modplay {
namespace {

// Has the shape of ALSA's error handler; says nothing.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

// ALSA is looked up at run time, as SDL does: a machine without it simply has nothing to mute.
QuietAlsa::QuietAlsa() {
  library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (library_ == nullptr)
    return;
  setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
  if (setHandler_ != nullptr)
    setHandler_(reinterpret_cast<void*>(&ignoreAlsaError));
}

// Back to ALSA's own printer before this library's handler could go away with it.
QuietAlsa::~QuietAlsa() {
  if (setHandler_ != nullptr)
    setHandler_(nullptr);
  if (library_ != nullptr)
    dlclose(library_);
}

} // namespace modplay
