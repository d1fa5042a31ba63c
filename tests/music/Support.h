// What the music tests share: a scratch folder, the library files the engine leaves in a folder, the sound
// output's choice and recording (tests/support/Audio.h), and the message boxes answered and remembered
// (tests/support/DialogAnswers.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Audio.h"
#include "tests/support/DialogAnswers.h"

namespace musictest {

namespace fs = std::filesystem;

using testsupport::Pcm;
using testsupport::ReadPcm;
using testsupport::WaitForFrames;
using testsupport::WrittenFrames;

// Audio that may be on its way but not yet in the file when a call returns: the buffer being
// written and the file's own write buffer. File sizes read before and after a call bound where
// its effect can show.
inline constexpr std::size_t kInFlight = 4096;

inline std::size_t Seconds(double s) { return testsupport::AudioSeconds(s); }

// A fresh, empty folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every file under Folder, however deep, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const fs::path& Folder);
// The playback library files in Folder: "sae", four hex digits, ".tmp".
std::vector<fs::path> LibraryFiles(const fs::path& Folder);
std::vector<std::uint8_t> ReadBytes(const fs::path& File);
// The bytes of the MUSIC resource this executable carries.
std::vector<std::uint8_t> MusicResource();
// Whether the file is mapped into this process, that is, a library loaded from it.
bool IsMapped(const fs::path& File);

// Answers every message box that comes up with its default button and remembers how it looked.
class BoxWatcher {
 public:
  const std::vector<drive::Dialog>& Seen() const { return answers_.Seen(); }

 private:
  testsupport::DialogAnswers answers_;
};

}  // namespace musictest
