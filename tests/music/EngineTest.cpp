// The engine on its own: the library file's life, the answers before and after loading, restarts
// heard through ALSA's file device, the warning for a temporary folder that cannot be written, and
// no sound device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "Support.h"
#include "music/ModEngine.h"
#include "platform/toolkit/Dialogs.h"

using namespace musictest;

namespace {

const std::string kModule = MUSIC_TEST_MODULE;

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = scratch_.path() / "tmp";
    fs::create_directories(temp_);
    setenv("TMPDIR", temp_.c_str(), 1);
    output_ = scratch_.path() / "out.raw";
    testsupport::PlayIntoNothing();
  }
  void TearDown() override { unsetenv("TMPDIR"); }

  ScratchFolder scratch_;
  fs::path temp_;
  fs::path output_;
};

TEST_F(Engine, BeforeTheFirstPlayNothingIsLoadedOrWritten) {
  BoxWatcher boxes;
  auto engine = std::make_unique<TModEngine>(nullptr);
  EXPECT_FALSE(engine->Stop());
  EXPECT_FALSE(engine->Pause());
  EXPECT_EQ(FilesUnder(scratch_.path()), std::vector<std::string>{});
  engine.reset();
  EXPECT_EQ(FilesUnder(scratch_.path()), std::vector<std::string>{});
  EXPECT_TRUE(boxes.Seen().empty());
}

enum class Call { Play, Pause, Stop };

struct LifeCase {
  const char* name;
  std::vector<Call> calls;  // the first is always Play
  std::vector<bool> answers;
  bool freedWithOwner;
};
void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

class LibraryFileLife : public Engine, public ::testing::WithParamInterface<LifeCase> {};

// One file from the first Play on, whatever follows; it holds the library, the library is loaded
// from it, and both are gone once the engine is freed.
TEST_P(LibraryFileLife, FromTheFirstPlayUntilTheEngineIsFreed) {
  const LifeCase& c = GetParam();
  const std::vector<std::uint8_t> library = MusicResource();
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* engine = new TModEngine(c.freedWithOwner ? owner.get() : nullptr);
  fs::path file;
  for (std::size_t i = 0; i < c.calls.size(); ++i) {
    SCOPED_TRACE(i);
    bool answer = false;
    switch (c.calls[i]) {
      case Call::Play: answer = engine->Play(kModule); break;
      case Call::Pause: answer = engine->Pause(); break;
      case Call::Stop: answer = engine->Stop(); break;
    }
    EXPECT_EQ(answer, c.answers[i]);
    const std::vector<fs::path> files = LibraryFiles(temp_);
    ASSERT_EQ(files.size(), 1u);
    if (i == 0) file = files[0];
    EXPECT_EQ(files[0], file) << "one library file for the engine's whole life";
    EXPECT_EQ(ReadBytes(file), library);
    EXPECT_TRUE(IsMapped(file));
  }
  if (c.freedWithOwner) owner.reset();
  else delete engine;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(IsMapped(file)) << "the library stays loaded";
  EXPECT_EQ(FilesUnder(scratch_.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LibraryFileLife,
    ::testing::Values(LifeCase{"Play", {Call::Play}, {true}, false},
                      LifeCase{"PlayTwice", {Call::Play, Call::Play}, {true, true}, false},
                      // The music toggled off, then the window closed.
                      LifeCase{"PausedThenStopped", {Call::Play, Call::Pause, Call::Stop}, {true, true, true}, false},
                      LifeCase{"PausedAndPlayedAgain", {Call::Play, Call::Pause, Call::Play}, {true, true, true}, false},
                      LifeCase{"StoppedAndPlayedAgain", {Call::Play, Call::Stop, Call::Play}, {true, true, true}, false},
                      // A stop frees the module: nothing is left to stop or pause.
                      LifeCase{"StoppedTwice", {Call::Play, Call::Stop, Call::Stop, Call::Pause}, {true, true, false, false},
                               false},
                      LifeCase{"FreedWithItsOwner", {Call::Play, Call::Pause}, {true, true}, true}),
    [](const auto& p) { return std::string(p.param.name); });

enum class Between { Nothing, Pause, Stop };

struct RestartCase {
  const char* name;
  Between between;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class Restart : public Engine, public ::testing::WithParamInterface<RestartCase> {};

// The module sounds from the first Play, and every later Play starts it over from its first sample:
// what follows the restart is, sample for sample, what followed the first start.
TEST_P(Restart, PlayStartsTheModuleFromItsFirstSample) {
  testsupport::PlayIntoFile(output_);
  TModEngine engine(nullptr);
  ASSERT_TRUE(engine.Play(kModule));
  const std::size_t afterStart = WrittenFrames(output_);
  ASSERT_TRUE(WaitForFrames(output_, afterStart + Seconds(1.2)));
  const std::size_t beforeBreak = WrittenFrames(output_);
  std::size_t afterBreak = beforeBreak;
  Pcm firstRun;
  switch (GetParam().between) {
    case Between::Nothing: break;
    case Between::Pause:
      ASSERT_TRUE(engine.Pause());
      afterBreak = WrittenFrames(output_);
      ASSERT_TRUE(WaitForFrames(output_, afterBreak + Seconds(0.4)));
      break;
    case Between::Stop:
      ASSERT_TRUE(engine.Stop());  // closes the output: the next start writes a new file
      firstRun = ReadPcm(output_);
      break;
  }
  const std::size_t beforePlay = GetParam().between == Between::Stop ? 0 : WrittenFrames(output_);
  ASSERT_TRUE(engine.Play(kModule));
  const std::size_t afterPlay = WrittenFrames(output_);
  ASSERT_TRUE(WaitForFrames(output_, afterPlay + Seconds(1.2)));
  ASSERT_TRUE(engine.Stop());
  Pcm out = ReadPcm(output_);
  if (GetParam().between != Between::Stop) firstRun = out;

  // The output runs silent from its opening until the module starts; the module sounds from its
  // first sample on.
  const std::size_t first = firstRun.FirstSound();
  ASSERT_LE(first, afterStart + kInFlight) << "the module is not heard from the start";
  if (GetParam().between == Between::Pause) {
    EXPECT_TRUE(out.Silent(afterBreak + kInFlight, beforePlay)) << "the pause is not silent";
  }
  // Appending the first run lets one search cover both the same file and a new one.
  const std::size_t offset = GetParam().between == Between::Stop ? firstRun.Frames() : 0;
  if (offset != 0) out.samples.insert(out.samples.begin(), firstRun.samples.begin(), firstRun.samples.end());
  const std::size_t again = out.Find(offset + beforePlay, out, first, Seconds(1.0));
  ASSERT_LT(again, out.Frames()) << "the opening second is not heard again";
  EXPECT_LE(again, offset + afterPlay + kInFlight) << "the opening came back too late";
}

INSTANTIATE_TEST_SUITE_P(Ways, Restart,
                         ::testing::Values(RestartCase{"WhilePlaying", Between::Nothing},
                                           RestartCase{"AfterPause", Between::Pause},
                                           RestartCase{"AfterStop", Between::Stop}),
                         [](const auto& p) { return std::string(p.param.name); });

struct UnwritableCase {
  const char* name;
  // Makes the temporary folder's name under the scratch folder; what exists afterwards stays.
  fs::path (*make)(const fs::path& scratch);
};
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class UnwritableTemp : public Engine, public ::testing::WithParamInterface<UnwritableCase> {};

// Each Play that finds the library unwritten tries again and warns again; pausing and stopping
// stay quiet. Once the folder can be used, the music starts.
TEST_P(UnwritableTemp, WarnsOncePerPlayAndPlaysOnceTheFolderWorks) {
  const fs::path unusable = GetParam().make(scratch_.path());
  const std::vector<std::string> before = FilesUnder(scratch_.path());
  setenv("TMPDIR", unusable.c_str(), 1);
  BoxWatcher boxes;
  auto engine = std::make_unique<TModEngine>(nullptr);
  EXPECT_FALSE(engine->Play(kModule));
  EXPECT_EQ(boxes.Seen().size(), 1u);
  EXPECT_FALSE(engine->Play(kModule));
  EXPECT_FALSE(engine->Pause());
  EXPECT_FALSE(engine->Stop());
  EXPECT_EQ(boxes.Seen().size(), 2u);
  EXPECT_FALSE(engine->Play(kModule));
  ASSERT_EQ(boxes.Seen().size(), 3u);
  for (const drive::Dialog& box : boxes.Seen()) {
    EXPECT_EQ(box.caption, "Music Engine : Error");
    EXPECT_EQ(box.text, "Cannot Load Module Engine");
    EXPECT_EQ(box.icon, unsigned(MB_ICONWARNING));
    EXPECT_EQ(box.buttons, unsigned(MB_OK));
    EXPECT_FALSE(box.input);
    EXPECT_FALSE(box.owned);
  }
  EXPECT_EQ(FilesUnder(scratch_.path()), before) << "something was written after all";

  setenv("TMPDIR", temp_.c_str(), 1);
  EXPECT_TRUE(engine->Play(kModule));
  EXPECT_EQ(LibraryFiles(temp_).size(), 1u);
  EXPECT_EQ(boxes.Seen().size(), 3u);
  engine.reset();
  EXPECT_TRUE(LibraryFiles(temp_).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritableTemp,
    ::testing::Values(
        // Nothing can be created below a regular file, not even by the superuser.
        UnwritableCase{"BelowARegularFile",
                       [](const fs::path& scratch) {
                         std::ofstream(scratch / "file") << "x";
                         return scratch / "file" / "tmp";
                       }},
        // A folder that exists, but whose name does not fit the engine's name buffers: a
        // shortened name would point somewhere else.
        UnwritableCase{"NameTooLong",
                       [](const fs::path& scratch) {
                         const fs::path deep = scratch / std::string(200, 'a') / std::string(100, 'b');
                         fs::create_directories(deep);
                         return deep;
                       }}),
    [](const auto& p) { return std::string(p.param.name); });

struct NoDeviceCase {
  const char* name;
  void (*choose)();
};
void PrintTo(const NoDeviceCase& c, std::ostream* os) { *os << c.name; }

class NoDevice : public Engine, public ::testing::WithParamInterface<NoDeviceCase> {};

// Without a sound device every call returns quietly and answers false; the library is still
// written, loaded and cleaned up.
TEST_P(NoDevice, SilenceWithoutAnyMessage) {
  GetParam().choose();
  BoxWatcher boxes;
  auto engine = std::make_unique<TModEngine>(nullptr);
  EXPECT_FALSE(engine->Play(kModule));
  EXPECT_FALSE(engine->Pause());
  EXPECT_FALSE(engine->Play(kModule));
  EXPECT_FALSE(engine->Stop());
  EXPECT_EQ(LibraryFiles(temp_).size(), 1u);
  engine.reset();
  EXPECT_TRUE(boxes.Seen().empty());
  EXPECT_EQ(FilesUnder(scratch_.path()), std::vector<std::string>{});
}

// ALSA's file device opens without its file: a recording that cannot be written is a device that plays.
INSTANTIATE_TEST_SUITE_P(Devices, NoDevice,
                         ::testing::Values(NoDeviceCase{"NoDeviceConfigured", testsupport::PlayNowhere},
                                           NoDeviceCase{"CardMissing", testsupport::PlayIntoMissingCard}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
