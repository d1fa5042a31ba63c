// The playback library built for Windows: libopenmpt from Debian's sources renders the module the same way every
// time and in the same fixed blocks whatever the output asks for, and the DLL's five entry points behave under
// Wine with or without a sound device: answers agree with whether an output opened, and nothing hangs. Run by
// with-sound.sh, the sound device is a file or is missing for certain: what reaches the file is the rendering
// itself, sample for sample, and without a device every call answers false.
#include "platform/toolkit/win32/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/modplay/Render.h"
#include "platform/modplay/modplay.h"
#include "platform/toolkit/Library.h"
#include "platform/toolkit/TempFiles.h"
#include "tests/modplay/TestModule.h"

namespace {

constexpr std::uint32_t kLoopRamp = MODPLAY_FLAG_LOOP | MODPLAY_FLAG_RAMP;
constexpr int kRate = 44100;

std::vector<std::int16_t> Render(const std::vector<std::byte>& module, std::size_t frames, std::size_t chunk) {
  modplay::BlockRenderer renderer(modplay::createModule(module, kLoopRamp), kRate);
  std::vector<std::int16_t> out(frames * 2);
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t got = renderer.render(out.data() + done * 2, std::min(chunk, frames - done));
    if (got == 0) break;
    done += got;
  }
  out.resize(done * 2);
  return out;
}

TEST(MusicTest, RenderingIsTheSameForEveryStartAndEveryRequestSize) {
  const auto module = modtest::makeTestModule(4);
  ASSERT_TRUE(modplay::createModule(module, kLoopRamp));
  const std::size_t frames = kRate / 2;
  const std::vector<std::int16_t> reference = Render(module, frames, 1024);
  ASSERT_EQ(reference.size(), frames * 2);
  EXPECT_TRUE(std::any_of(reference.begin(), reference.end(), [](std::int16_t s) { return s != 0; })) << "silent";
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{256}, std::size_t{441}, std::size_t{4096}})
    EXPECT_EQ(Render(module, frames, chunk), reference) << chunk;
}

// A path of the machine running Wine, as the program sees it.
std::string WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string DllPath() { return WindowsPath(MODPLAY_DLL); }

struct Library {
  HMODULE module = LoadLibrary(DllPath());
  BassmodInitProc init = Entry<BassmodInitProc>("BASSMOD_Init");
  BassmodMusicLoadProc load = Entry<BassmodMusicLoadProc>("BASSMOD_MusicLoad");
  BassmodMusicPlayProc play = Entry<BassmodMusicPlayProc>("BASSMOD_MusicPlay");
  BassmodMusicStopProc stop = Entry<BassmodMusicStopProc>("BASSMOD_MusicStop");
  BassmodMusicFreeProc release = Entry<BassmodMusicFreeProc>("BASSMOD_MusicFree");
  ~Library() {
    if (module) FreeLibrary(module);
  }
  bool Complete() const { return module && init && load && play && stop && release; }

 private:
  template <class Proc>
  Proc Entry(const char* name) {
    return module ? reinterpret_cast<Proc>(GetProcAddress(module, name)) : nullptr;
  }
};

// The raw 16-bit stereo samples the sound device wrote into the file that with-sound.sh named.
std::vector<std::int16_t> Captured(const char* unixPath) {
  std::ifstream in(WindowsPath(unixPath), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::int16_t> samples(bytes.size() / 4 * 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Stereo samples with the frames that are silent in both channels left out.
std::vector<std::int16_t> WithoutSilence(const std::vector<std::int16_t>& samples) {
  std::vector<std::int16_t> kept;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
    if (samples[i] != 0 || samples[i + 1] != 0) kept.insert(kept.end(), {samples[i], samples[i + 1]});
  return kept;
}

TEST(MusicTest, TheSoundDeviceReceivesTheRenderingSampleForSample) {
  const char* capture = std::getenv("MODPLAY_CAPTURE");
  if (!capture) GTEST_SKIP() << "no sound device writing to a file (with-sound.sh capture gives one)";
  const auto module = modtest::makeTestModule(4);
  {
    Library library;
    ASSERT_TRUE(library.Complete()) << LibraryError();
    ASSERT_NE(library.init(-1, kRate, 0), 0) << "the file-backed device did not open";
    ASSERT_NE(library.load(1, module.data(), 0, static_cast<std::uint32_t>(module.size()), kLoopRamp), 0);
    ASSERT_NE(library.play(), 0);
    Sleep(700);
    library.release();
  }
  // The device adds silence of its own: before the first block, and wherever a busy machine let it run dry.
  // Without silent frames, what it received must be the rendering, in order and unchanged.
  const std::vector<std::int16_t> heard = WithoutSilence(Captured(capture));
  const std::vector<std::int16_t> reference = WithoutSilence(Render(module, kRate / 4, 1024));
  ASSERT_FALSE(reference.empty()) << "the rendering is silent";
  ASSERT_GE(heard.size(), reference.size()) << "the device received less than a quarter second of sound";
  std::size_t same = 0;
  while (same < reference.size() && heard[same] == reference[same]) ++same;
  EXPECT_EQ(same, reference.size()) << "the device's samples leave the rendering's after " << same / 2
                                    << " sounding frames";
}

TEST(MusicTest, WithoutASoundDeviceEveryCallAnswersFalse) {
  if (!std::getenv("MODPLAY_NO_DEVICE")) GTEST_SKIP() << "a sound device may be present (with-sound.sh none removes it)";
  const auto module = modtest::makeTestModule(4);
  Library library;
  ASSERT_TRUE(library.Complete()) << LibraryError();
  EXPECT_EQ(library.init(-1, kRate, 0), 0);
  EXPECT_EQ(library.load(1, module.data(), 0, static_cast<std::uint32_t>(module.size()), kLoopRamp), 0);
  EXPECT_EQ(library.play(), 0);
  EXPECT_EQ(library.stop(), 0);
  library.release();
  EXPECT_EQ(library.play(), 0) << "released";
}

TEST(MusicTest, EntryPointsAnswerAsTheOutputAllows) {
  HMODULE library = LoadLibrary(DllPath());
  ASSERT_NE(library, nullptr) << LibraryError();
  auto init = reinterpret_cast<BassmodInitProc>(GetProcAddress(library, "BASSMOD_Init"));
  auto load = reinterpret_cast<BassmodMusicLoadProc>(GetProcAddress(library, "BASSMOD_MusicLoad"));
  auto play = reinterpret_cast<BassmodMusicPlayProc>(GetProcAddress(library, "BASSMOD_MusicPlay"));
  auto stop = reinterpret_cast<BassmodMusicStopProc>(GetProcAddress(library, "BASSMOD_MusicStop"));
  auto release = reinterpret_cast<BassmodMusicFreeProc>(GetProcAddress(library, "BASSMOD_MusicFree"));
  ASSERT_TRUE(init && load && play && stop && release);

  const auto module = modtest::makeTestModule(4);
  const std::string file = GetTempFileName(GetTempPath(), "mod");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(module.data()),
                                              static_cast<std::streamsize>(module.size()));

  EXPECT_EQ(init(-2, 44100, 0), 0) << "no such device";
  EXPECT_EQ(init(-1, 1000, 0), 0) << "no such rate";
  EXPECT_EQ(play(), 0) << "nothing loaded";
  // Wine may or may not find a sound device here: without one everything answers false and stays silent.
  const bool output = init(-1, 44100, 0) != 0;
  EXPECT_EQ(load(0, file.c_str(), 0, 0, kLoopRamp) != 0, output);
  EXPECT_EQ(play() != 0, output);
  Sleep(100);
  EXPECT_EQ(play() != 0, output) << "a second start restarts";
  EXPECT_EQ(stop() != 0, output);
  EXPECT_EQ(load(0, "Q:\\missing.mod", 0, 0, kLoopRamp), 0);
  EXPECT_EQ(play(), 0) << "a failed load forgets the module before it";
  EXPECT_EQ(load(1, module.data(), 0, static_cast<std::uint32_t>(module.size()), kLoopRamp) != 0, output);
  release();
  EXPECT_EQ(play(), 0) << "released";
  EXPECT_TRUE(FreeLibrary(library));
  std::remove(file.c_str());
}

}  // namespace
