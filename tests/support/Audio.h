// Where the playback library's sound goes in the suites, and what it wrote: the library plays through ALSA's
// default device, which each choice below redefines; the file device writes exactly what would have been heard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

inline constexpr int kAudioRate = 44100;
// What the file device writes per frame: signed 16-bit, left then right, little-endian.
inline constexpr std::size_t kAudioFrameBytes = 4;

inline std::size_t AudioSeconds(double s) { return static_cast<std::size_t>(s * kAudioRate); }

// The device writes what it plays into Output as raw frames, at the pace of real time.
void PlayIntoFile(const std::filesystem::path& Output);
// A device that takes the sound and discards it.
void PlayIntoNothing();
// No device at all: no configuration defines one, as on a machine without sound.
void PlayNowhere();
// A device the configuration names on a sound card the machine lacks: opening it fails.
void PlayIntoMissingCard();

std::size_t WrittenFrames(const std::filesystem::path& Output);
// Waits (bounded) until the file holds at least that many frames; false on time-out.
bool WaitForFrames(const std::filesystem::path& Output, std::size_t Frames);

struct Pcm {
  std::vector<std::int16_t> samples;  // interleaved left, right
  std::size_t Frames() const { return samples.size() / 2; }
  std::int16_t Left(std::size_t Frame) const { return samples[Frame * 2]; }
  std::int16_t Right(std::size_t Frame) const { return samples[Frame * 2 + 1]; }
  bool SilentFrame(std::size_t Frame) const { return Left(Frame) == 0 && Right(Frame) == 0; }
  // The first frame at or after From that is not silent; Frames() if none.
  std::size_t FirstSound(std::size_t From = 0) const;
  // One past the last frame that is not silent; 0 if none.
  std::size_t SoundEnd() const;
  // The start of the first run of at least Length silent frames at or after From; Frames() if none.
  std::size_t SilenceRun(std::size_t From, std::size_t Length) const;
  bool Silent(std::size_t From, std::size_t To) const;
  // Whether frames [A, A + Count) equal frames [B, B + Count) of Other, both lying wholly inside.
  bool Same(std::size_t A, const Pcm& Other, std::size_t B, std::size_t Count) const;
  // The first P >= From where frames [P, P + Count) equal Other's frames [B, B + Count); Frames() if none.
  std::size_t Find(std::size_t From, const Pcm& Other, std::size_t B, std::size_t Count) const;
};

// The raw file, read whole; throws unless it holds whole frames.
Pcm ReadPcm(const std::filesystem::path& Output);

}  // namespace testsupport
