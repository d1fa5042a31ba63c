// Playback heard through ALSA's file device: the file holds exactly what the device would have played.
#include <gtest/gtest.h>

#include "Harness.h"
#include "TestModule.h"

using namespace modtest;

namespace {

constexpr std::uint32_t kEngineFlags = MODPLAY_FLAG_LOOP | MODPLAY_FLAG_RAMP;
// Audio that may be on its way but not yet in the file when a call returns: the buffer being written and the
// file's own write buffer. File sizes read before and after a call bound where its effect can show.
constexpr std::size_t kInFlight = 4096;

class Playback : public ::testing::Test {
protected:
  void SetUp() override {
    module_ = makeTestModule();
    modulePath_ = scratch_.write("song.mod", module_);
    output_ = scratch_.path() / "out.raw";
    testsupport::PlayIntoFile(output_);
    lib_ = Library::open();
    ASSERT_TRUE(lib_.ok()) << dlerrorText();
  }
  void TearDown() override {
    if (lib_.ok()) {
      lib_.free();
      lib_.close();
    }
  }

  static std::string dlerrorText() { return "cannot load " MODPLAY_MODULE_PATH; }

  // What the application does for every start of the music.
  bool startLikeTheEngine(std::uint32_t flags = kEngineFlags) {
    lib_.init(-1, kRate, 0);
    lib_.load(0, modulePath_.c_str(), 0, 0, flags);
    return lib_.play() != 0;
  }

  // Waits until `more` frames beyond what is in the file now have been written.
  void record(std::size_t more) { ASSERT_TRUE(WaitForFrames(output_, WrittenFrames(output_) + more)); }

  ScratchDir scratch_;
  std::vector<std::byte> module_;
  std::filesystem::path modulePath_;
  std::filesystem::path output_;
  Library lib_;
};

struct FlagCase {
  const char* name;
  std::uint32_t flags;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class PlaybackFlags : public Playback, public ::testing::WithParamInterface<FlagCase> {};

// 16-bit little-endian stereo at 44100 Hz, frame for frame what the renderer makes of the module.
TEST_P(PlaybackFlags, OutputIsTheRenderedModule) {
  const std::uint32_t flags = GetParam().flags;
  ASSERT_EQ(lib_.init(-1, kRate, 0), 1);
  ASSERT_EQ(lib_.load(0, modulePath_.c_str(), 0, 0, flags), 1);
  ASSERT_EQ(lib_.play(), 1);
  record(seconds(kSongSeconds + 0.5));
  lib_.free();

  const Pcm out = ReadPcm(output_);
  const Pcm reference = renderReference(module_, flags, seconds(kSongSeconds + 0.3));
  const std::size_t start = out.FirstSound();
  const std::size_t refStart = reference.FirstSound();
  ASSERT_LT(start, out.Frames()) << "nothing audible";
  const std::size_t count = reference.Frames() - refStart;
  EXPECT_TRUE(out.Same(start, reference, refStart, count));
  // Two distinct sides, both sounding.
  bool sidesDiffer = false;
  bool rightSounds = false;
  for (std::size_t f = start; f < start + count; ++f) {
    sidesDiffer |= out.Left(f) != out.Right(f);
    rightSounds |= out.Right(f) != 0;
  }
  EXPECT_TRUE(sidesDiffer);
  EXPECT_TRUE(rightSounds);
}

INSTANTIATE_TEST_SUITE_P(Flags, PlaybackFlags,
                         ::testing::Values(FlagCase{"LoopRamp", MODPLAY_FLAG_LOOP | MODPLAY_FLAG_RAMP},
                                           FlagCase{"LoopNoRamp", MODPLAY_FLAG_LOOP}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Playback, LoopFlagKeepsPlayingWithoutItTheSongEnds) {
  struct Case {
    std::uint32_t flags;
    bool soundsAfterTheEnd;
  };
  for (const Case c : {Case{kEngineFlags, true}, Case{MODPLAY_FLAG_RAMP, false}}) {
    SCOPED_TRACE(c.flags);
    ASSERT_EQ(lib_.init(-1, kRate, 0), 1); // opening the file device starts a new file
    ASSERT_EQ(lib_.load(0, modulePath_.c_str(), 0, 0, c.flags), 1);
    ASSERT_EQ(lib_.play(), 1);
    record(seconds(kSongSeconds * 2 + 0.5));
    lib_.free();
    const Pcm out = ReadPcm(output_);
    const std::size_t start = out.FirstSound();
    const std::size_t lateFrom = start + seconds(kSongSeconds + 1.2);
    const std::size_t lateTo = start + seconds(kSongSeconds * 2);
    ASSERT_GT(out.Frames(), lateTo);
    EXPECT_EQ(!out.Silent(lateFrom, lateTo), c.soundsAfterTheEnd);
    EXPECT_FALSE(out.Silent(start, start + seconds(kSongSeconds - 0.1)));
  }
}

TEST_F(Playback, StopSilencesAtOnceAndStaysSilent) {
  ASSERT_TRUE(startLikeTheEngine());
  record(seconds(0.6));
  const std::size_t beforeStop = WrittenFrames(output_);
  ASSERT_EQ(lib_.stop(), 1);
  const std::size_t afterStop = WrittenFrames(output_);
  record(seconds(0.6));
  lib_.free();

  const Pcm out = ReadPcm(output_);
  const std::size_t end = out.SoundEnd();
  EXPECT_GE(end, beforeStop) << "the music was not playing up to the stop";
  EXPECT_LE(end, afterStop + kInFlight) << "sound continued after the stop";
  EXPECT_GE(out.Frames() - end, seconds(0.5));
}

struct RestartCase {
  const char* name;
  bool likeTheEngine; // the engine initialises and loads again before every play
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class PlaybackRestart : public Playback, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(PlaybackRestart, PlayAfterStopStartsFromTheFirstSample) {
  ASSERT_TRUE(startLikeTheEngine());
  record(seconds(1.2));
  ASSERT_EQ(lib_.stop(), 1);
  record(seconds(0.4));
  const std::size_t beforePlay = WrittenFrames(output_);
  if (GetParam().likeTheEngine)
    ASSERT_TRUE(startLikeTheEngine());
  else
    ASSERT_EQ(lib_.play(), 1);
  const std::size_t afterPlay = WrittenFrames(output_);
  record(seconds(1.2));
  lib_.free();

  const Pcm out = ReadPcm(output_);
  const std::size_t first = out.FirstSound();
  const std::size_t gap = out.SilenceRun(first, seconds(0.3));
  ASSERT_LT(gap, beforePlay) << "no silence between stop and play";
  const std::size_t again = out.FirstSound(gap);
  ASSERT_GE(again, beforePlay);
  EXPECT_LE(again, afterPlay + kInFlight);
  EXPECT_TRUE(out.Same(again, out, first, seconds(1.0))) << "the restart differs from the first start";
}

INSTANTIATE_TEST_SUITE_P(Ways, PlaybackRestart,
                         ::testing::Values(RestartCase{"PlayOnly", false}, RestartCase{"InitLoadPlay", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Playback, SecondPlayWhilePlayingRestarts) {
  ASSERT_TRUE(startLikeTheEngine());
  record(seconds(0.7));
  const std::size_t beforePlay = WrittenFrames(output_);
  ASSERT_TRUE(startLikeTheEngine());
  const std::size_t afterPlay = WrittenFrames(output_);
  record(seconds(1.0));
  lib_.free();

  const Pcm out = ReadPcm(output_);
  const std::size_t first = out.FirstSound();
  // Every row of the song sounds different, so its opening can only reappear this early through a restart.
  const std::size_t again = out.Find(first + 1, out, first, seconds(0.5));
  ASSERT_LT(again, out.Frames()) << "the module did not start over";
  EXPECT_GE(again, beforePlay);
  EXPECT_LE(again, afterPlay + kInFlight);
}

TEST_F(Playback, PlayAfterFreeReopensTheOutputAndSoundsTheSame) {
  ASSERT_TRUE(startLikeTheEngine());
  record(seconds(0.8));
  ASSERT_EQ(lib_.stop(), 1);
  lib_.free(); // what the application's stop does after a successful stop
  const Pcm firstRun = ReadPcm(output_);
  ASSERT_TRUE(startLikeTheEngine()); // a new output truncates the file
  record(seconds(0.8));
  lib_.free();

  const Pcm secondRun = ReadPcm(output_);
  const std::size_t a = firstRun.FirstSound();
  const std::size_t b = secondRun.FirstSound();
  ASSERT_LT(a, firstRun.Frames());
  EXPECT_TRUE(secondRun.Same(b, firstRun, a, seconds(0.5)));
}

} // namespace
