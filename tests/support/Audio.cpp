#include "tests/support/Audio.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport {

namespace {

// The system's temporary folder as the process found it: tests point TMPDIR at folders whose content they check.
const std::filesystem::path configFolder = [] {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : folder;
}();

// ALSA reads its configuration once, and again whenever the list of configuration files changes: each choice
// is a file of its own, removed at exit.
void UseAlsaConfig(const std::string& text) {
  // ALSA keeps what it parsed, and some of what a failed open parsed, for the life of the process: held loaded
  // here, that stays reachable once the playback library lets go of ALSA, and is no leak of the library's.
  static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  (void)alsa;
  static int serial = 0;
  static std::vector<std::filesystem::path> written;
  if (written.empty())
    std::atexit([] {
      std::error_code ignored;
      for (const auto& file : written) std::filesystem::remove(file, ignored);
    });
  const auto file = configFolder / ("audio-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".conf");
  std::ofstream(file) << text;
  written.push_back(file);
  setenv("ALSA_CONFIG_PATH", file.c_str(), 1);
}

}  // namespace

// The file plugin over a sink that discards: the null device keeps the pace of real time.
void PlayIntoFile(const std::filesystem::path& Output) {
  UseAlsaConfig("pcm.!default { type file slave { pcm { type null } } file \"" + Output.string() +
                "\" format raw }\n");
}

void PlayIntoNothing() { UseAlsaConfig("pcm.!default { type null }\n"); }

void PlayNowhere() { UseAlsaConfig(""); }

void PlayIntoMissingCard() { UseAlsaConfig("pcm.!default { type hw card 31 }\n"); }

std::size_t WrittenFrames(const std::filesystem::path& Output) {
  std::error_code error;
  const auto size = std::filesystem::file_size(Output, error);
  return error ? 0 : static_cast<std::size_t>(size / kAudioFrameBytes);
}

bool WaitForFrames(const std::filesystem::path& Output, std::size_t Frames) {
  // The device plays at real time; the bound leaves room for a loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (WrittenFrames(Output) < Frames) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::size_t Pcm::FirstSound(std::size_t From) const {
  for (std::size_t f = From; f < Frames(); ++f)
    if (!SilentFrame(f)) return f;
  return Frames();
}

std::size_t Pcm::SoundEnd() const {
  for (std::size_t f = Frames(); f > 0; --f)
    if (!SilentFrame(f - 1)) return f;
  return 0;
}

std::size_t Pcm::SilenceRun(std::size_t From, std::size_t Length) const {
  std::size_t run = 0;
  for (std::size_t f = From; f < Frames(); ++f) {
    run = SilentFrame(f) ? run + 1 : 0;
    if (run == Length) return f + 1 - Length;
  }
  return Frames();
}

bool Pcm::Silent(std::size_t From, std::size_t To) const {
  for (std::size_t f = From; f < To && f < Frames(); ++f)
    if (!SilentFrame(f)) return false;
  return true;
}

bool Pcm::Same(std::size_t A, const Pcm& Other, std::size_t B, std::size_t Count) const {
  if (A + Count > Frames() || B + Count > Other.Frames()) return false;
  return std::equal(samples.begin() + static_cast<std::ptrdiff_t>(A * 2),
                    samples.begin() + static_cast<std::ptrdiff_t>((A + Count) * 2),
                    Other.samples.begin() + static_cast<std::ptrdiff_t>(B * 2));
}

std::size_t Pcm::Find(std::size_t From, const Pcm& Other, std::size_t B, std::size_t Count) const {
  for (std::size_t p = From; p + Count <= Frames(); ++p)
    if (Same(p, Other, B, Count)) return p;
  return Frames();
}

Pcm ReadPcm(const std::filesystem::path& Output) {
  std::ifstream in(Output, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (raw.size() % kAudioFrameBytes != 0) throw std::runtime_error("the output is not whole 16-bit stereo frames");
  Pcm pcm;
  pcm.samples.resize(raw.size() / 2);
  for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
    const auto lo = static_cast<std::uint8_t>(raw[i * 2]);
    const auto hi = static_cast<std::uint8_t>(raw[i * 2 + 1]);
    pcm.samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
  }
  return pcm;
}

}  // namespace testsupport
