// Loads the playback library the way the application does (by file name, functions looked up by name), chooses
// its sound output (ALSA's configuration), and reads what the file-writing output (ALSA's file device) wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/modplay/modplay.h"

namespace modtest {

inline constexpr int kRate = 44100;
inline constexpr std::size_t kFrameBytes = 4; // what the file output writes: signed 16-bit, left then right

struct Library {
  void* handle = nullptr;
  BassmodInitProc init = nullptr;
  BassmodMusicLoadProc load = nullptr;
  BassmodMusicPlayProc play = nullptr;
  BassmodMusicStopProc stop = nullptr;
  BassmodMusicFreeProc free = nullptr;

  // Empty handle when the file cannot be loaded or a function is missing.
  static Library open();
  void close();
  bool ok() const { return handle != nullptr; }
};

// A fresh folder under the system's temporary folder, removed by the destructor.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::vector<std::byte>& bytes) const;

private:
  std::filesystem::path path_;
};

// Output goes to a raw file, at the pace of real time.
void useDiskAudio(const std::filesystem::path& output);
void useAudioDriver(const char* driver);

std::size_t writtenFrames(const std::filesystem::path& output);
// Waits (bounded) until the file holds at least that many frames; false on time-out.
bool waitForFrames(const std::filesystem::path& output, std::size_t frames);

struct Pcm {
  std::vector<std::int16_t> samples; // interleaved left, right
  std::size_t frames() const { return samples.size() / 2; }
  std::int16_t left(std::size_t frame) const { return samples[frame * 2]; }
  std::int16_t right(std::size_t frame) const { return samples[frame * 2 + 1]; }
  bool silentFrame(std::size_t frame) const { return left(frame) == 0 && right(frame) == 0; }
  // Index of the first frame at or after `from` that is not silent; frames() if none.
  std::size_t firstSound(std::size_t from = 0) const;
  // Index one past the last frame that is not silent; 0 if none.
  std::size_t soundEnd() const;
  // Start of the first run of at least `length` silent frames at or after `from`; frames() if none.
  std::size_t silenceRun(std::size_t from, std::size_t length) const;
  bool silent(std::size_t from, std::size_t to) const;
  // Whether frames [a, a + count) equal frames [b, b + count) of `other`, both lying wholly inside.
  bool same(std::size_t a, const Pcm& other, std::size_t b, std::size_t count) const;
  // First frame index p >= from where frames [p, p + count) equal `other`'s frames [b, b + count).
  std::size_t find(std::size_t from, const Pcm& other, std::size_t b, std::size_t count) const;
};

// The raw file, read whole; its size must be a multiple of one frame.
Pcm readPcm(const std::filesystem::path& output);
// What the library's renderer makes of the module with these flags, as the first `frames` frames, asked for in
// pieces of `chunk` frames (0: ever-changing sizes from 1 to 1033).
Pcm renderReference(const std::vector<std::byte>& module, std::uint32_t flags, std::size_t frames,
                    std::size_t chunk = 1024);

inline std::size_t seconds(double s) { return static_cast<std::size_t>(s * kRate); }

} // namespace modtest
