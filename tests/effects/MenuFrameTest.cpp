// The composed menu frame as a whole: any change in the order of the effects, in
// their rounding or in their blending changes these hashes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "effects/TextPages.h"
#include "tests/effects/MenuFrame.h"

using namespace menu_frame;

namespace {

constexpr uint64_t Seed = 20240611;

// Made from the content fingerprinted here. A change of the build's artwork, fonts
// or texts changes the frames too: record the new values that the failure prints.
constexpr uint64_t RecordedContent = 0x335748c84aa9c204;
constexpr uint64_t RecordedFrames[3] = {0x9d86b421b1799815, 0xa08b39c989476169, 0xd0e45b13f557d88e};  // frames 1, 100 and 1000
constexpr int FrameNumbers[3] = {1, 100, 1000};

std::string Hex(uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

TEST(MenuFrame, FramesOneHundredAndThousandHashToRecordedValues) {
  TMenuScene scene;
  LoadMenuScene(scene, Seed);
  uint64_t hashes[3] = {};
  int next = 0;
  for (int frame = 1; frame <= FrameNumbers[2]; ++frame) {
    ComposeMenuFrame(scene);
    if (frame == FrameNumbers[next]) hashes[next++] = HashPixels(scene.Screen);
  }
  const std::string made = "content " + Hex(HashContent()) + ", frames " + Hex(hashes[0]) + ", " + Hex(hashes[1]) +
                           ", " + Hex(hashes[2]) + " (page " + std::to_string(PageIndex) + ")";
  ASSERT_EQ(HashContent(), RecordedContent) << "the build's content changed; made from it: " << made;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hashes[i], RecordedFrames[i]) << "frame " << FrameNumbers[i] << "; " << made;
}

TEST(MenuFrame, ALoadedSceneStartsFromTheSameState) {
  // Whatever ran before, loading sets every table and start value again.
  uint64_t hash[2] = {};
  for (uint64_t& h : hash) {
    TMenuScene scene;
    LoadMenuScene(scene, Seed);
    for (int frame = 0; frame < 120; ++frame) ComposeMenuFrame(scene);
    h = HashPixels(scene.Screen);
  }
  EXPECT_EQ(hash[0], hash[1]);

  // Another seed gives the particles other speeds, and so another frame.
  TMenuScene scene;
  LoadMenuScene(scene, Seed + 1);
  for (int frame = 0; frame < 120; ++frame) ComposeMenuFrame(scene);
  EXPECT_NE(HashPixels(scene.Screen), hash[0]);
}
