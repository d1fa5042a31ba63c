// The playback library built for Windows: libopenmpt from Debian's sources renders the module the same way every
// time and in the same fixed blocks whatever the output asks for, and the DLL's five entry points behave under
// Wine with or without a sound device: answers agree with whether an output opened, and nothing hangs.
#include "platform/toolkit/win32/Windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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

std::string DllPath() {
  std::string path = std::string("Z:") + MODPLAY_DLL;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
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
