// The library's sound output on Linux: ALSA, looked up at run time, written to from a thread of the library's
// own. Desktops with a sound server route ALSA's default device to it; a machine without ALSA or without a
// device plays nothing, and says nothing.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/loader/SharedLibrary.h"
#include "platform/modplay/Playback.h"

namespace modplay {
namespace {

// About 23 ms at 44100 Hz: short enough that stopping is heard at once.
constexpr std::size_t kBlockFrames = 1024;
// How far ahead of what is heard the device is kept, in microseconds.
constexpr unsigned kLatencyMicroseconds = 50'000;

// ALSA's handles and constants, as its interface defines them; its headers are not needed at run time.
struct snd_pcm_t;
using snd_pcm_sframes_t = long;
using snd_pcm_uframes_t = unsigned long;
constexpr int kStreamPlayback = 0;
constexpr int kFormatS16Le = 2;
constexpr int kAccessRwInterleaved = 3;

extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

struct Alsa {
  void* library = nullptr;
  int (*setErrorHandler)(void*) = nullptr;
  int (*open)(snd_pcm_t**, const char*, int, int) = nullptr;
  int (*setParams)(snd_pcm_t*, int, int, unsigned, unsigned, int, unsigned) = nullptr;
  snd_pcm_sframes_t (*writei)(snd_pcm_t*, const void*, snd_pcm_uframes_t) = nullptr;
  int (*recover)(snd_pcm_t*, int, int) = nullptr;
  int (*drop)(snd_pcm_t*) = nullptr;
  int (*close)(snd_pcm_t*) = nullptr;
  int (*nameHint)(int, const char*, void***) = nullptr;
  char* (*hintValue)(const void*, const char*) = nullptr;
  int (*freeHint)(void**) = nullptr;
  int (*freeGlobalConfig)() = nullptr;

  bool load() {
    // The system's own library, found by its name along the system's paths.
    library = platform::OpenSharedLibrary("libasound.so.2", nullptr);
    if (library == nullptr)
      return false;
    const auto find = [this](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(platform::FindEntryPoint(library, name));
      return function != nullptr;
    };
    if (find(setErrorHandler, "snd_lib_error_set_handler") && find(open, "snd_pcm_open") &&
        find(setParams, "snd_pcm_set_params") && find(writei, "snd_pcm_writei") &&
        find(recover, "snd_pcm_recover") && find(drop, "snd_pcm_drop") && find(close, "snd_pcm_close") &&
        find(nameHint, "snd_device_name_hint") && find(hintValue, "snd_device_name_get_hint") &&
        find(freeHint, "snd_device_name_free_hint")) {
      // The player is meant to stay silent where there is no sound: ALSA's printer would fill stderr with
      // configuration errors on such a machine.
      setErrorHandler(reinterpret_cast<void*>(&ignoreAlsaError));
      find(freeGlobalConfig, "snd_config_update_free_global");
      return true;
    }
    unload();
    return false;
  }

  void unload() {
    // Back to ALSA's own printer before this library's handler could go away with it.
    if (setErrorHandler != nullptr)
      setErrorHandler(nullptr);
    // ALSA keeps the configuration it parsed for the life of the process; a library unloaded with it kept would
    // leave it behind, out of anyone's reach.
    if (freeGlobalConfig != nullptr)
      freeGlobalConfig();
    if (library != nullptr)
      platform::CloseSharedLibrary(library);
    *this = Alsa{};
  }

  // The name of the index-th playback device ALSA lists; empty when there is none.
  std::string deviceName(std::int32_t index) {
    void** hints = nullptr;
    if (nameHint(-1, "pcm", &hints) != 0 || hints == nullptr)
      return {};
    std::string found;
    std::int32_t n = 0;
    for (void** h = hints; *h != nullptr && found.empty(); ++h) {
      char* name = hintValue(*h, "NAME");
      char* direction = hintValue(*h, "IOID");
      // No direction named means both.
      const bool output = direction == nullptr || std::strcmp(direction, "Output") == 0;
      if (name != nullptr && output && n++ == index)
        found = name;
      std::free(name);
      std::free(direction);
    }
    freeHint(hints);
    return found;
  }
};

constinit Playback instance;

} // namespace

struct Playback::Output {
  Alsa alsa;
  snd_pcm_t* pcm = nullptr;
  std::mutex filling;
  std::atomic<bool> stopping{false};
  std::thread writer;

  void run(Playback& playback, std::uint32_t frequency) {
    std::vector<std::int16_t> block(kBlockFrames * kChannels);
    // A device that takes samples at once (a sink that discards them, a file) sets no pace of its own: the
    // writer keeps to the time the samples take to play, never more than two latencies ahead.
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t sent = 0;
    while (!stopping.load()) {
      const auto ahead = std::chrono::microseconds(sent * 1'000'000 / frequency) -
                         (std::chrono::steady_clock::now() - start);
      if (ahead > std::chrono::microseconds(2 * kLatencyMicroseconds))
        std::this_thread::sleep_for(ahead - std::chrono::microseconds(2 * kLatencyMicroseconds));
      {
        std::lock_guard lock(filling);
        playback.fill(block.data(), kBlockFrames);
      }
      const std::int16_t* next = block.data();
      std::size_t left = kBlockFrames;
      while (left > 0 && !stopping.load()) {
        const snd_pcm_sframes_t written = alsa.writei(pcm, next, left);
        if (written < 0) {
          // An underrun or a suspended device starts again; anything else ends the sound, silently.
          if (alsa.recover(pcm, static_cast<int>(written), 1) < 0)
            return;
          continue;
        }
        next += static_cast<std::size_t>(written) * kChannels;
        left -= static_cast<std::size_t>(written);
        sent += static_cast<std::uint64_t>(written);
      }
    }
  }
};

Playback& playback() { return instance; }

bool Playback::openOutput(std::int32_t device, std::uint32_t frequency) {
  auto output = std::make_unique<Output>();
  if (!output->alsa.load())
    return false;
  const std::string name = device < 0 ? std::string("default") : output->alsa.deviceName(device);
  if (name.empty() || output->alsa.open(&output->pcm, name.c_str(), kStreamPlayback, 0) != 0) {
    output->alsa.unload();
    return false;
  }
  // ALSA converts to whatever the device wants (soft resampling on): the player always writes its own format.
  if (output->alsa.setParams(output->pcm, kFormatS16Le, kAccessRwInterleaved, kChannels, frequency, 1,
                             kLatencyMicroseconds) != 0) {
    output->alsa.close(output->pcm);
    output->alsa.unload();
    return false;
  }
  output_ = output.release();
  output_->writer = std::thread([this, frequency] { output_->run(*this, frequency); });
  return true;
}

void Playback::lockOutput() { output_->filling.lock(); }
void Playback::unlockOutput() { output_->filling.unlock(); }

void Playback::closeOutput() {
  output_->stopping.store(true);
  // A blocked write returns within the device's latency.
  output_->writer.join();
  output_->alsa.drop(output_->pcm);
  output_->alsa.close(output_->pcm);
  output_->alsa.unload();
  delete output_;
  output_ = nullptr;
}

} // namespace modplay
