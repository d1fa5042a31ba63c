#include "Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

#include "platform/modplay/Render.h"

namespace modtest {

namespace {
template <typename Proc>
Proc lookUp(void* handle, const char* name) {
  return reinterpret_cast<Proc>(dlsym(handle, name));
}
} // namespace

Library Library::open() {
  Library lib;
  void* handle = dlopen(MODPLAY_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    return lib;
  lib.handle = handle;
  lib.init = lookUp<BassmodInitProc>(handle, "BASSMOD_Init");
  lib.load = lookUp<BassmodMusicLoadProc>(handle, "BASSMOD_MusicLoad");
  lib.play = lookUp<BassmodMusicPlayProc>(handle, "BASSMOD_MusicPlay");
  lib.stop = lookUp<BassmodMusicStopProc>(handle, "BASSMOD_MusicStop");
  lib.free = lookUp<BassmodMusicFreeProc>(handle, "BASSMOD_MusicFree");
  if (!lib.init || !lib.load || !lib.play || !lib.stop || !lib.free) {
    lib.close();
    return Library{};
  }
  return lib;
}

void Library::close() {
  if (handle != nullptr)
    dlclose(handle);
  *this = Library{};
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "modplay-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a scratch folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::write(const std::string& name, const std::vector<std::byte>& bytes) const {
  const auto file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
  return file;
}

namespace {

std::filesystem::path diskOutput;

// ALSA reads its configuration once and again whenever the list of configuration files changes: each choice
// is a file of its own, removed at exit.
void useAlsaConfig(const std::string& text) {
  static int serial = 0;
  static std::vector<std::filesystem::path> written;
  if (written.empty())
    std::atexit([] {
      std::error_code ignored;
      for (const auto& file : written)
        std::filesystem::remove(file, ignored);
    });
  const auto file = std::filesystem::temp_directory_path() /
                    ("modplay-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".conf");
  std::ofstream(file) << text;
  written.push_back(file);
  setenv("ALSA_CONFIG_PATH", file.c_str(), 1);
}

} // namespace

// ALSA's file plugin over a sink that discards: the file holds exactly what the device would have played, and
// the library keeps the pace of real time.
void useDiskAudio(const std::filesystem::path& output) {
  diskOutput = output;
  useAlsaConfig("pcm.!default { type file slave { pcm { type null } } file \"" + output.string() +
                "\" format raw }\n");
}

// "disk": the file of useDiskAudio; "dummy": a sink that discards; any other name: no device at all.
void useAudioDriver(const char* driver) {
  const std::string name = driver;
  if (name == "disk")
    useDiskAudio(diskOutput);
  else if (name == "dummy")
    useAlsaConfig("pcm.!default { type null }\n");
  else
    useAlsaConfig("");
}

std::size_t writtenFrames(const std::filesystem::path& output) {
  std::error_code error;
  const auto size = std::filesystem::file_size(output, error);
  return error ? 0 : static_cast<std::size_t>(size / kFrameBytes);
}

bool waitForFrames(const std::filesystem::path& output, std::size_t frames) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (writtenFrames(output) < frames) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::size_t Pcm::firstSound(std::size_t from) const {
  for (std::size_t f = from; f < frames(); ++f)
    if (!silentFrame(f))
      return f;
  return frames();
}

std::size_t Pcm::soundEnd() const {
  for (std::size_t f = frames(); f > 0; --f)
    if (!silentFrame(f - 1))
      return f;
  return 0;
}

std::size_t Pcm::silenceRun(std::size_t from, std::size_t length) const {
  std::size_t run = 0;
  for (std::size_t f = from; f < frames(); ++f) {
    run = silentFrame(f) ? run + 1 : 0;
    if (run == length)
      return f + 1 - length;
  }
  return frames();
}

bool Pcm::silent(std::size_t from, std::size_t to) const {
  for (std::size_t f = from; f < to && f < frames(); ++f)
    if (!silentFrame(f))
      return false;
  return true;
}

bool Pcm::same(std::size_t a, const Pcm& other, std::size_t b, std::size_t count) const {
  if (a + count > frames() || b + count > other.frames())
    return false;
  return std::equal(samples.begin() + static_cast<std::ptrdiff_t>(a * 2),
                    samples.begin() + static_cast<std::ptrdiff_t>((a + count) * 2),
                    other.samples.begin() + static_cast<std::ptrdiff_t>(b * 2));
}

std::size_t Pcm::find(std::size_t from, const Pcm& other, std::size_t b, std::size_t count) const {
  for (std::size_t p = from; p + count <= frames(); ++p)
    if (same(p, other, b, count))
      return p;
  return frames();
}

Pcm readPcm(const std::filesystem::path& output) {
  std::ifstream in(output, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (raw.size() % kFrameBytes != 0)
    throw std::runtime_error("output is not whole 16-bit stereo frames");
  Pcm pcm;
  pcm.samples.resize(raw.size() / 2);
  for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
    const auto lo = static_cast<std::uint8_t>(raw[i * 2]);
    const auto hi = static_cast<std::uint8_t>(raw[i * 2 + 1]);
    pcm.samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8)); // little-endian
  }
  return pcm;
}

Pcm renderReference(const std::vector<std::byte>& module, std::uint32_t flags, std::size_t frames,
                    std::size_t chunk) {
  Pcm pcm;
  auto mod = modplay::createModule(module, flags);
  if (!mod)
    return pcm;
  modplay::BlockRenderer renderer(std::move(mod), kRate);
  pcm.samples.assign(frames * 2, 0);
  std::size_t done = 0;
  for (std::size_t size = chunk; done < frames; size = chunk != 0 ? chunk : size % 997 + 37) {
    const std::size_t got = renderer.render(pcm.samples.data() + done * 2, std::min(size, frames - done));
    done += got;
    if (renderer.ended())
      break;
  }
  pcm.samples.resize(done * 2);
  return pcm;
}

} // namespace modtest
