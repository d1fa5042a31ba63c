// The renderer's settings, without any audio device.
#include <gtest/gtest.h>

#include "Harness.h"
#include "TestModule.h"
#include "platform/modplay/Render.h"

using namespace modtest;

namespace {

constexpr std::uint32_t kLoopRamp = MODPLAY_FLAG_LOOP | MODPLAY_FLAG_RAMP;

TEST(Render, SameModuleGivesSameSamplesAndDitherIsOff) {
  const auto module = makeTestModule(4);
  const Pcm first = renderReference(module, kLoopRamp, seconds(1.0));
  const Pcm second = renderReference(module, kLoopRamp, seconds(1.0));
  ASSERT_EQ(first.Frames(), seconds(1.0));
  EXPECT_TRUE(first.Same(0, second, 0, first.Frames()));

  auto mod = modplay::createModule(module, kLoopRamp);
  ASSERT_TRUE(mod);
  EXPECT_EQ(openmpt_module_ctl_get_integer(mod.get(), "dither"), 0);
}

// libopenmpt's volume ramps depend on where its reads begin and end; the renderer hides that, so the samples do
// not depend on how much the audio device asks for at a time.
TEST(Render, SamplesDoNotDependOnHowMuchIsAskedAtATime) {
  const auto module = makeTestModule(4);
  for (const std::uint32_t flags : {kLoopRamp, std::uint32_t{MODPLAY_FLAG_LOOP}}) {
    SCOPED_TRACE(flags);
    const Pcm reference = renderReference(module, flags, seconds(0.5));
    ASSERT_EQ(reference.Frames(), seconds(0.5));
    for (const std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{441}, std::size_t{4096}}) {
      SCOPED_TRACE(chunk);
      const Pcm other = renderReference(module, flags, seconds(0.5), chunk);
      EXPECT_TRUE(other.Same(0, reference, 0, reference.Frames()));
    }
  }
}

TEST(Render, LoopFlagRepeatsEndlesslyWithoutItTheSongEnds) {
  const auto module = makeTestModule();
  const std::size_t past = seconds(kSongSeconds * 3);
  const Pcm looped = renderReference(module, kLoopRamp, past);
  const Pcm once = renderReference(module, MODPLAY_FLAG_RAMP, past);
  EXPECT_EQ(looped.Frames(), past);
  EXPECT_FALSE(looped.Silent(past - seconds(0.5), past));
  // Without the loop the song ends after one pass plus a short fade.
  EXPECT_GT(once.Frames(), seconds(kSongSeconds - 0.1));
  EXPECT_LT(once.SoundEnd(), seconds(kSongSeconds + 1.0));
}

TEST(Render, RampFlagSoftensVolumeChanges) {
  const auto module = makeTestModule();
  const Pcm ramped = renderReference(module, kLoopRamp, seconds(0.3));
  const Pcm hard = renderReference(module, MODPLAY_FLAG_LOOP, seconds(0.3));
  ASSERT_EQ(ramped.Frames(), hard.Frames());
  EXPECT_FALSE(ramped.Same(0, hard, 0, ramped.Frames()));
  // The first note starts from silence: with ramping its first frames rise gently instead of jumping.
  const std::size_t start = hard.FirstSound();
  long rampedLevel = 0;
  long hardLevel = 0;
  for (std::size_t f = start; f < start + 16; ++f) {
    rampedLevel += std::abs(ramped.Left(f));
    hardLevel += std::abs(hard.Left(f));
  }
  EXPECT_LT(rampedLevel, hardLevel);
}

TEST(Render, WhatIsNoModuleIsRefused) {
  const std::vector<std::byte> empty;
  std::vector<std::byte> noise(4096);
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = std::byte((i * 7919u + 13u) >> 3);
  EXPECT_FALSE(modplay::createModule(empty, kLoopRamp));
  EXPECT_FALSE(modplay::createModule(noise, kLoopRamp));
  EXPECT_TRUE(modplay::createModule(makeTestModule(), kLoopRamp));
}

} // namespace
