// Loads the playback library the way the application does (by file name, functions looked up by name); its
// sound goes where tests/support/Audio.h chooses, and the file device's recording is read back there too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/modplay/modplay.h"
#include "tests/support/Audio.h"

namespace modtest {

inline constexpr int kRate = testsupport::kAudioRate;
using testsupport::Pcm;
using testsupport::ReadPcm;
using testsupport::WaitForFrames;
using testsupport::WrittenFrames;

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

// What the library's renderer makes of the module with these flags, as the first `frames` frames, asked for in
// pieces of `chunk` frames (0: ever-changing sizes from 1 to 1033).
Pcm renderReference(const std::vector<std::byte>& module, std::uint32_t flags, std::size_t frames,
                    std::size_t chunk = 1024);

inline std::size_t seconds(double s) { return testsupport::AudioSeconds(s); }

} // namespace modtest
