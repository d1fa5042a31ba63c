// Calls in every order, bad arguments, no output device, and unloading with the output thread running.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>

#include "Harness.h"
#include "TestModule.h"

using namespace modtest;

namespace {

constexpr std::uint32_t kEngineFlags = MODPLAY_FLAG_LOOP | MODPLAY_FLAG_RAMP;

std::size_t threadCount() {
  std::size_t count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir))
      count += entry->d_name[0] != '.';
    closedir(dir);
  }
  return count;
}

struct NoOutputCase {
  const char* name;
  void (*choose)();
};
void PrintTo(const NoOutputCase& c, std::ostream* os) { *os << c.name; }

class NoOutput : public ::testing::TestWithParam<NoOutputCase> {};

// No sound card, no server: every call returns, answers false, and nothing is written anywhere.
TEST_P(NoOutput, EveryCallReturnsQuietly) {
  ScratchDir scratch;
  const auto module = scratch.write("song.mod", makeTestModule());
  GetParam().choose();
  Library lib = Library::open();
  ASSERT_TRUE(lib.ok());
  const std::size_t threads = threadCount();
  for (int attempt = 0; attempt < 2; ++attempt) { // the application tries again at every start of the music
    EXPECT_EQ(lib.init(-1, kRate, 0), 0);
    EXPECT_EQ(lib.load(0, module.c_str(), 0, 0, kEngineFlags), 0);
    EXPECT_EQ(lib.play(), 0);
    EXPECT_EQ(lib.stop(), 0);
    lib.free();
  }
  EXPECT_EQ(threadCount(), threads);
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
    written.push_back(entry.path().filename().string());
  EXPECT_EQ(written, std::vector<std::string>{"song.mod"});
  lib.close();
}

// ALSA's file device opens without its file, so a file that cannot be written is no case of its own.
INSTANTIATE_TEST_SUITE_P(Outputs, NoOutput,
                         ::testing::Values(NoOutputCase{"NoDeviceConfigured", testsupport::PlayNowhere},
                                           NoOutputCase{"CardMissing", testsupport::PlayIntoMissingCard}),
                         [](const auto& p) { return std::string(p.param.name); });

// ALSA with no usable configuration fails the way it does on a machine without a sound card, and would print
// its errors to stderr.
TEST(NoOutputAlsa, SaysNothing) {
  ScratchDir scratch;
  const auto module = scratch.write("song.mod", makeTestModule());
  const auto config = scratch.write("asound.conf", {});
  setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  // ALSA keeps its parsed configuration for the life of the process; held loaded to the end here, that stays
  // reachable and is no leak of ours.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr)
    GTEST_SKIP() << "no ALSA on this machine";
  Library lib = Library::open();
  ASSERT_TRUE(lib.ok());
  ::testing::internal::CaptureStderr();
  const int32_t opened = lib.init(-1, kRate, 0);
  const int32_t loaded = lib.load(0, module.c_str(), 0, 0, kEngineFlags);
  const int32_t played = lib.play();
  lib.free();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(played, 0);
  EXPECT_EQ(said, "");
  lib.close();
}

TEST(Lifecycle, CallsOutOfOrderAnswerFalseAndHarmNothing) {
  ScratchDir scratch;
  const auto module = scratch.write("song.mod", makeTestModule());
  testsupport::PlayIntoNothing();
  Library lib = Library::open();
  ASSERT_TRUE(lib.ok());

  lib.free();                                                        // nothing to release yet
  EXPECT_EQ(lib.stop(), 0);                                          // no output
  EXPECT_EQ(lib.play(), 0);                                          // no output
  EXPECT_EQ(lib.load(0, module.c_str(), 0, 0, kEngineFlags), 0);     // no output to play it on
  EXPECT_EQ(lib.init(-2, kRate, 0), 0);                              // no such device
  EXPECT_EQ(lib.init(999, kRate, 0), 0);                             // no such device
  EXPECT_EQ(lib.init(-1, 0, 0), 0);                                  // no such frequency
  EXPECT_EQ(lib.init(-1, 10'000'000, 0), 0);                         // no such frequency

  ASSERT_EQ(lib.init(-1, kRate, 0), 1);
  EXPECT_EQ(lib.init(-1, kRate, 0), 1); // a second init keeps the open output
  EXPECT_EQ(lib.play(), 0);             // nothing loaded
  EXPECT_EQ(lib.stop(), 0);             // nothing loaded
  ASSERT_EQ(lib.load(0, module.c_str(), 0, 0, kEngineFlags), 1);
  EXPECT_EQ(lib.stop(), 1); // stopping what is not playing is fine
  EXPECT_EQ(lib.play(), 1);
  EXPECT_EQ(lib.play(), 1);
  EXPECT_EQ(lib.stop(), 1);
  EXPECT_EQ(lib.stop(), 1);
  EXPECT_EQ(lib.play(), 1); // the module stays loaded after a stop
  lib.free();
  EXPECT_EQ(lib.play(), 0); // released with the output
  EXPECT_EQ(lib.stop(), 0);
  lib.free();
  ASSERT_EQ(lib.init(-1, kRate, 0), 1); // and everything can start again
  ASSERT_EQ(lib.load(0, module.c_str(), 0, 0, kEngineFlags), 1);
  EXPECT_EQ(lib.play(), 1);
  lib.free();
  lib.close();
}

TEST(Lifecycle, LoadReadsTheGivenPartOfAFileOrOfMemory) {
  ScratchDir scratch;
  const auto module = makeTestModule();
  // The module between 100 bytes that are no module header (sample volumes above 64) and 50 bytes of trailer.
  std::vector<std::byte> wrapped(100 + module.size() + 50, std::byte{0xEE});
  std::fill_n(wrapped.begin(), 100, std::byte{0xFF});
  std::copy(module.begin(), module.end(), wrapped.begin() + 100);
  std::vector<std::byte> noise(4096);
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = std::byte((i * 7919u + 13u) >> 3);
  const auto plain = scratch.write("plain.mod", module).string();
  const auto inside = scratch.write("inside.bin", wrapped).string();
  const auto garbage = scratch.write("noise.bin", noise).string();
  const auto empty = scratch.write("empty.mod", {}).string();
  const auto missing = (scratch.path() / "missing.mod").string();
  const auto folder = scratch.path().string();
  const auto size = static_cast<std::uint32_t>(module.size());
  const auto wrappedSize = static_cast<std::uint32_t>(wrapped.size());

  struct Case {
    const char* what;
    int32_t fromMemory;
    const void* source;
    std::uint32_t offset;
    std::uint32_t length;
    int32_t expected;
  };
  const Case cases[] = {
      {"whole file", 0, plain.c_str(), 0, 0, 1},
      {"whole file, exact length", 0, plain.c_str(), 0, size, 1},
      {"inside a file", 0, inside.c_str(), 100, size, 1},
      {"inside a file, to its end", 0, inside.c_str(), 100, 0, 1},
      {"inside a file, from its start", 0, inside.c_str(), 0, 0, 0},
      {"offset at the end", 0, plain.c_str(), size, 0, 0},
      {"offset past the end", 0, plain.c_str(), size + 1, 0, 0},
      {"length past the end", 0, inside.c_str(), 100, wrappedSize, 0},
      {"huge length", 0, plain.c_str(), 0, 0xFFFFFFFFu, 0},
      {"no module", 0, garbage.c_str(), 0, 0, 0},
      {"empty file", 0, empty.c_str(), 0, 0, 0},
      {"missing file", 0, missing.c_str(), 0, 0, 0},
      {"a folder", 0, folder.c_str(), 0, 0, 0},
      {"no name", 0, nullptr, 0, 0, 0},
      {"empty name", 0, "", 0, 0, 0},
      {"memory", 1, module.data(), 0, size, 1},
      {"memory with offset", 1, wrapped.data(), 100, size, 1},
      {"memory without length", 1, module.data(), 0, 0, 0},
      {"no memory", 1, nullptr, 0, size, 0},
  };

  testsupport::PlayIntoNothing();
  Library lib = Library::open();
  ASSERT_TRUE(lib.ok());
  ASSERT_EQ(lib.init(-1, kRate, 0), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Load something good first: a failed load must replace it all the same.
    ASSERT_EQ(lib.load(0, plain.c_str(), 0, 0, kEngineFlags), 1);
    ASSERT_EQ(lib.play(), 1);
    EXPECT_EQ(lib.load(c.fromMemory, c.source, c.offset, c.length, kEngineFlags), c.expected);
    EXPECT_EQ(lib.play(), c.expected);
    EXPECT_EQ(lib.stop(), c.expected);
  }
  lib.free();
  lib.close();
}

struct UnloadCase {
  const char* name;
  bool releaseFirst;
};
void PrintTo(const UnloadCase& c, std::ostream* os) { *os << c.name; }

class Unload : public ::testing::TestWithParam<UnloadCase> {};

// The library's output thread calls into it; once the library is released or unloaded, that thread is gone.
TEST_P(Unload, LeavesNoThreadBehindAndCanLoadAgain) {
  ScratchDir scratch;
  const auto module = scratch.write("song.mod", makeTestModule());
  testsupport::PlayIntoNothing();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::size_t threads = threadCount();
    Library lib = Library::open();
    ASSERT_TRUE(lib.ok());
    ASSERT_EQ(lib.init(-1, kRate, 0), 1);
    ASSERT_EQ(lib.load(0, module.c_str(), 0, 0, kEngineFlags), 1);
    ASSERT_EQ(lib.play(), 1);
    EXPECT_GT(threadCount(), threads) << "no audio thread to check";
    if (GetParam().releaseFirst) {
      EXPECT_EQ(lib.stop(), 1);
      lib.free();
      EXPECT_EQ(threadCount(), threads);
    }
    lib.close();
    EXPECT_EQ(threadCount(), threads);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, Unload,
                         ::testing::Values(UnloadCase{"StopFreeUnload", true}, UnloadCase{"UnloadWhilePlaying", false}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
