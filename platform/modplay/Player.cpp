// The library's sound output on Linux: an SDL audio device whose own thread asks for the samples.
#include <cstring>
#include <memory>

#include <SDL.h>

#include "platform/modplay/Playback.h"
#include "platform/modplay/QuietAlsa.h"

namespace modplay {
namespace {

// About 23 ms at 44100 Hz: short enough that stopping is heard at once.
constexpr Uint16 kBufferFrames = 1024;

// The audio subsystem also starts SDL's event core, which by default takes over SIGINT and SIGTERM; the host
// keeps its own signal handling.
bool startSdlAudio() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// SDL keeps hints and driver state in its own globals; when nobody else in the process uses SDL, let it free
// them so that unloading leaves nothing behind.
void quitSdlIfUnused() {
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
    SDL_Quit();
}

void stopSdlAudio() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  quitSdlIfUnused();
}

constinit Playback instance;

} // namespace

struct Playback::Output {
  SDL_AudioDeviceID device = 0;

  static void SDLCALL fill(void* user, Uint8* stream, int length) {
    const auto bytes = static_cast<std::size_t>(length);
    const std::size_t frames = bytes / kFrameBytes;
    static_cast<Playback*>(user)->fill(reinterpret_cast<std::int16_t*>(stream), frames);
    std::memset(stream + frames * kFrameBytes, 0, bytes - frames * kFrameBytes);
  }
};

Playback& playback() { return instance; }

bool Playback::openOutput(std::int32_t device, std::uint32_t frequency) {
  const QuietAlsa quiet;
  if (!startSdlAudio()) {
    quitSdlIfUnused();
    return false;
  }
  const char* name = nullptr;
  if (device >= 0) {
    if (device >= SDL_GetNumAudioDevices(0) || (name = SDL_GetAudioDeviceName(device, 0)) == nullptr) {
      stopSdlAudio();
      return false;
    }
  }
  auto output = std::make_unique<Output>();
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(frequency);
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &Output::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device wants, and the callback always sees our format.
  output->device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
  if (output->device == 0) {
    stopSdlAudio();
    return false;
  }
  output_ = output.release();
  SDL_PauseAudioDevice(output_->device, 0); // silence until a module plays
  return true;
}

void Playback::lockOutput() { SDL_LockAudioDevice(output_->device); }
void Playback::unlockOutput() { SDL_UnlockAudioDevice(output_->device); }

void Playback::closeOutput() {
  SDL_CloseAudioDevice(output_->device); // joins the audio thread
  delete output_;
  output_ = nullptr;
  stopSdlAudio();
}

} // namespace modplay
