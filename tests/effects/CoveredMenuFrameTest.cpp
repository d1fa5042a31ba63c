// Menu frames on a screen that keeps touch maps, and so clears and redraws the
// artwork only where the frame before or this one drew, are the frames of whole
// clears: through pointer moves that light the hints and the title tab, a change
// to the folder screen and back, and things drawn over the artwork before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/Fonts.h"
#include "effects/Starfield.h"
#include "tests/effects/MenuFrame.h"

using namespace menu_frame;

namespace {

struct Frames {
  std::vector<uint64_t> hashes;
  int wholeFrames = 0;  // frames after which the presenter would have to look at everything
};

// 700 frames with the same events, the screen keeping touch maps or not.
Frames ComposeFrames(bool keepTouches) {
  TMenuScene scene;
  LoadMenuScene(scene, 3);
  scene.Screen.TrackTouches(keepTouches);
  Frames run;
  for (int frame = 0; frame < 700; ++frame) {
    if (frame == 50) scene.Frame.PointerX = 220, scene.Frame.PointerY = 20;   // on "install": its hint
    if (frame == 90) scene.Frame.PointerX = 100, scene.Frame.PointerY = 10;   // the title tab lights
    if (frame == 130) scene.Frame.PointerX = 300, scene.Frame.PointerY = 200;
    if (frame == 200) scene.Frame.State = FolderScreen;
    if (frame == 230) scene.Frame.PointerX = 250, scene.Frame.PointerY = 95;  // "new folder"'s hint
    if (frame == 260) scene.Frame.State = MenuScreen;
    if (frame == 400) scene.Frame.MusicOff = true;                      // another word in the same place

    BeginCoveredFrame(scene.Screen, 0, 0, *scene.FrameOverlay, scene.Screen.MakeColor(0, 0, 40));
    DrawSceneUnderArtwork(scene.Frame);
    if (frame >= 300 && frame < 320) {
      // A sprite sliding across the artwork's edges, under it.
      scene.Screen.DrawBlend(frame - 310, 130, *StarSprites[0], 1.0f, 1.0f);
      scene.Screen.FillRect(340, frame - 300, 367, frame - 290, scene.Screen.MakeColor(200, 0, 0));
    }
    DrawFrameCover(scene.Screen, 0, 0, *scene.FrameOverlay);
    DrawText(scene.Screen, SmallFont, 15, 9, 1.0, "quorl installer");
    if (frame >= 500 && frame < 510) DrawText(scene.Screen, SmallFont, 200 + frame - 500, 280, 1.0, "over it");

    run.hashes.push_back(HashPixels(scene.Screen));
    if (scene.Screen.ChangedBlocks().All) ++run.wholeFrames;
    scene.Screen.ChangesShown();
  }
  return run;
}

TEST(CoveredMenuFrame, KeptTouchesGiveTheFramesOfWholeClears) {
  const Frames kept = ComposeFrames(true);
  const Frames whole = ComposeFrames(false);
  ASSERT_EQ(kept.hashes.size(), whole.hashes.size());
  for (size_t i = 0; i < kept.hashes.size(); ++i) ASSERT_EQ(kept.hashes[i], whole.hashes[i]) << "frame " << i;
  // Only the first frame is whole: the frames after it redraw what changed.
  EXPECT_EQ(kept.wholeFrames, 1);
  EXPECT_EQ(whole.wholeFrames, 700);
}

}  // namespace
