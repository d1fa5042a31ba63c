#include "platform/modplay/Player.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include <SDL.h>

#include "platform/modplay/QuietAlsa.h"
#include "platform/modplay/Render.h"

namespace modplay {
namespace {

constexpr std::uint32_t kMinFrequency = 8000;
constexpr std::uint32_t kMaxFrequency = 192000;
constexpr int kChannels = 2;
constexpr std::size_t kFrameBytes = kChannels * sizeof(std::int16_t);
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

class Player {
public:
  constexpr Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  // Runs when the host unloads the library (or exits) without releasing it first: SDL's audio thread must not
  // outlive the code it calls back into.
  ~Player() { release(); }

  bool open(std::int32_t device, std::uint32_t frequency) {
    std::lock_guard lock(calls_);
    if (device_ != 0)
      return true;
    if (device < -1 || frequency < kMinFrequency || frequency > kMaxFrequency)
      return false;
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
    frequency_ = static_cast<int>(frequency);
    SDL_AudioSpec want{};
    want.freq = frequency_;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = &Player::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants, and the callback always sees our format.
    device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (device_ == 0) {
      stopSdlAudio();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0); // silence until a module plays
    return true;
  }

  bool load(std::optional<std::vector<std::byte>> bytes, std::uint32_t flags) {
    std::lock_guard lock(calls_);
    forgetModule();
    if (device_ == 0 || !bytes || !createModule(*bytes, flags))
      return false;
    bytes_ = std::move(*bytes);
    flags_ = flags;
    loaded_ = true;
    return true;
  }

  bool play() {
    std::lock_guard lock(calls_);
    if (device_ == 0 || !loaded_)
      return false;
    // A fresh instance for every start: seeking back would keep channel and mixer state from before, and the
    // restart would not sound exactly like the first start.
    ModulePtr fresh = createModule(bytes_, flags_);
    if (!fresh)
      return false;
    exchangePlaying(std::make_unique<BlockRenderer>(std::move(fresh), frequency_));
    return true;
  }

  bool stop() {
    std::lock_guard lock(calls_);
    if (device_ == 0 || !loaded_)
      return false;
    exchangePlaying(nullptr);
    return true;
  }

  void release() {
    std::lock_guard lock(calls_);
    forgetModule();
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_); // joins the audio thread
      device_ = 0;
      stopSdlAudio();
    }
  }

private:
  static void SDLCALL fill(void* user, Uint8* stream, int length) {
    auto& self = *static_cast<Player*>(user);
    const auto bytes = static_cast<std::size_t>(length);
    std::size_t done = 0;
    if (self.playing_)
      done = self.playing_->render(reinterpret_cast<std::int16_t*>(stream), bytes / kFrameBytes) * kFrameBytes;
    // Silence when stopped, and after the end of a module played without the loop flag.
    std::memset(stream + done, 0, bytes - done);
  }

  void stopSdlAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    quitSdlIfUnused();
  }

  // Swaps the module the audio thread renders; the old one is destroyed after the device lock is given back, so
  // the audio thread never waits for a release.
  void exchangePlaying(std::unique_ptr<BlockRenderer> next) {
    if (device_ != 0)
      SDL_LockAudioDevice(device_);
    std::swap(playing_, next);
    if (device_ != 0)
      SDL_UnlockAudioDevice(device_);
  }

  void forgetModule() {
    exchangePlaying(nullptr);
    std::vector<std::byte>().swap(bytes_);
    flags_ = 0;
    loaded_ = false;
  }

  std::mutex calls_;
  SDL_AudioDeviceID device_ = 0;
  int frequency_ = 0;
  std::vector<std::byte> bytes_;
  std::uint32_t flags_ = 0;
  bool loaded_ = false;
  // Shared with the audio thread: changed only under the device lock.
  std::unique_ptr<BlockRenderer> playing_;
};

constinit Player player;

} // namespace

bool openOutput(std::int32_t device, std::uint32_t frequency) { return player.open(device, frequency); }
bool loadModule(std::optional<std::vector<std::byte>> bytes, std::uint32_t flags) {
  return player.load(std::move(bytes), flags);
}
bool playModule() { return player.play(); }
bool stopModule() { return player.stop(); }
void releaseAll() { player.release(); }

} // namespace modplay
