// What the music tests share: a scratch folder, SDL's audio driver choice, the recorded output of
// the disk driver, the library files the engine leaves in a folder, and an observer that answers
// message boxes and remembers them.
#pragma once

#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace musictest {

namespace fs = std::filesystem;

inline constexpr int kRate = 44100;
// Audio that may be on its way but not yet in the file when a call returns: the buffer being
// written and the file's own write buffer. File sizes read before and after a call bound where
// its effect can show.
inline constexpr std::size_t kInFlight = 4096;

inline std::size_t Seconds(double s) { return static_cast<std::size_t>(s * kRate); }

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

// SDL's disk driver writes what the device would play into Output, at many times real time.
void UseDiskAudio(const fs::path& Output);
void UseAudioDriver(const char* Driver);

std::size_t WrittenFrames(const fs::path& Output);
// Waits (bounded) until the file holds at least that many frames; false on time-out.
bool WaitForFrames(const fs::path& Output, std::size_t Frames);

// Signed 16-bit stereo, left then right, as the disk driver writes it.
struct Pcm {
  std::vector<std::int16_t> samples;
  std::size_t frames() const { return samples.size() / 2; }
  bool SilentFrame(std::size_t f) const { return samples[f * 2] == 0 && samples[f * 2 + 1] == 0; }
  // The first frame at or after From that is not silent; frames() if none.
  std::size_t FirstSound(std::size_t From = 0) const;
  bool Silent(std::size_t From, std::size_t To) const;
  // Whether frames [A, A + Count) equal frames [B, B + Count), both lying wholly inside.
  bool Same(std::size_t A, std::size_t B, std::size_t Count) const;
  // The first P >= From where frames [P, P + Count) equal frames [B, B + Count); frames() if none.
  std::size_t Find(std::size_t From, std::size_t B, std::size_t Count) const;
};
Pcm ReadPcm(const fs::path& Output);

// How a message box looked when it came up.
struct BoxSeen {
  std::string caption;
  std::string text;
  int icon = 0;  // QMessageBox::Icon
  int buttons = 0;  // QMessageBox::StandardButtons
  bool owned = false;  // it had a parent window
};

// While it exists, answers every message box that comes up with its default button and records it.
class BoxWatcher {
 public:
  BoxWatcher();
  ~BoxWatcher();
  const std::vector<BoxSeen>& Seen() const { return seen_; }

 private:
  void Poll();
  std::vector<BoxSeen> seen_;
  QTimer timer_;
};

}  // namespace musictest
