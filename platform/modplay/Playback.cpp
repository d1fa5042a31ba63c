// What the library's calls do with the one output and the one module, on every system.
#include "platform/modplay/Playback.h"

#include <cstring>
#include <utility>

#include "platform/modplay/Player.h"

namespace modplay {
namespace {
constexpr std::uint32_t kMinFrequency = 8000;
constexpr std::uint32_t kMaxFrequency = 192000;
} // namespace

bool Playback::open(std::int32_t device, std::uint32_t frequency) {
  std::lock_guard lock(calls_);
  if (output_ != nullptr)
    return true;
  if (device < -1 || frequency < kMinFrequency || frequency > kMaxFrequency)
    return false;
  if (!openOutput(device, frequency))
    return false;
  frequency_ = static_cast<int>(frequency);
  return true;
}

bool Playback::load(std::optional<std::vector<std::byte>> bytes, std::uint32_t flags) {
  std::lock_guard lock(calls_);
  forgetModule();
  if (output_ == nullptr || !bytes || !createModule(*bytes, flags))
    return false;
  bytes_ = std::move(*bytes);
  flags_ = flags;
  loaded_ = true;
  return true;
}

bool Playback::play() {
  std::lock_guard lock(calls_);
  if (output_ == nullptr || !loaded_)
    return false;
  // A fresh instance for every start: seeking back would keep channel and mixer state from before, and the
  // restart would not sound exactly like the first start.
  ModulePtr fresh = createModule(bytes_, flags_);
  if (!fresh)
    return false;
  exchangePlaying(std::make_unique<BlockRenderer>(std::move(fresh), frequency_));
  return true;
}

bool Playback::stop() {
  std::lock_guard lock(calls_);
  if (output_ == nullptr || !loaded_)
    return false;
  exchangePlaying(nullptr);
  return true;
}

void Playback::release() {
  std::lock_guard lock(calls_);
  forgetModule();
  if (output_ != nullptr)
    closeOutput();
}

void Playback::fill(std::int16_t* out, std::size_t frames) {
  std::size_t done = 0;
  if (playing_)
    done = playing_->render(out, frames);
  // Silence when stopped, and after the end of a module played without the loop flag.
  std::memset(out + done * kChannels, 0, (frames - done) * kFrameBytes);
}

// The old module is destroyed after the output is unlocked, so the output's thread never waits for a release.
void Playback::exchangePlaying(std::unique_ptr<BlockRenderer> next) {
  if (output_ != nullptr)
    lockOutput();
  std::swap(playing_, next);
  if (output_ != nullptr)
    unlockOutput();
}

void Playback::forgetModule() {
  exchangePlaying(nullptr);
  std::vector<std::byte>().swap(bytes_);
  flags_ = 0;
  loaded_ = false;
}

bool openOutput(std::int32_t device, std::uint32_t frequency) { return playback().open(device, frequency); }
bool loadModule(std::optional<std::vector<std::byte>> bytes, std::uint32_t flags) {
  return playback().load(std::move(bytes), flags);
}
bool playModule() { return playback().play(); }
bool stopModule() { return playback().stop(); }
void releaseAll() { playback().release(); }

} // namespace modplay
