// The library's one output and one module: what is loaded and what plays is the same on every system, and each
// system's Player.cpp supplies only the sound output and where the one instance lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/modplay/Render.h"

namespace modplay {

inline constexpr int kChannels = 2;
inline constexpr std::size_t kFrameBytes = kChannels * sizeof(std::int16_t);

class Playback {
public:
  Playback() = default;
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;
  // Runs when the host unloads the library (or exits) without releasing it first: the output's thread must not
  // outlive the code it calls back into.
  ~Playback() { release(); }

  bool open(std::int32_t device, std::uint32_t frequency);
  bool load(std::optional<std::vector<std::byte>> bytes, std::uint32_t flags);
  bool play();
  bool stop();
  void release();

private:
  // The system's sound output, made by openOutput and freed by closeOutput.
  struct Output;

  // The system's side. openOutput sets output_ and starts calling fill from the output's own thread (device is
  // -1 for the default, or a valid index); while the output is locked that thread is not inside fill; after
  // closeOutput no thread runs this library's code and output_ is null.
  bool openOutput(std::int32_t device, std::uint32_t frequency);
  void lockOutput();
  void unlockOutput();
  void closeOutput();

  // Writes frames of interleaved stereo: the playing module, then silence.
  void fill(std::int16_t* out, std::size_t frames);
  void exchangePlaying(std::unique_ptr<BlockRenderer> next);
  void forgetModule();

  std::mutex calls_;
  Output* output_ = nullptr;
  int frequency_ = 0;
  std::vector<std::byte> bytes_;
  std::uint32_t flags_ = 0;
  bool loaded_ = false;
  // Shared with the output's thread: changed only while the output is locked.
  std::unique_ptr<BlockRenderer> playing_;
};

// The one instance; each system decides how it is constructed.
Playback& playback();

} // namespace modplay
