// A menu frame composed the way the main window composes it, step for step, from
// the build's own artwork, fonts and texts, but without a window: for the frame
// test and the frame benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graph64/graph64.h"

namespace menu_frame {

constexpr int32_t Width = 368;
constexpr int32_t Height = 289;

struct TMenuScene {
  TScreen64 Screen{Width, Height, 15};
  std::unique_ptr<TBitmap64> FrameOverlay;
  std::unique_ptr<TBitmap64> Page;
  int32_t PointerX = 0;
  int32_t PointerY = 0;
  double HoverPhase = 0;
  bool MusicOff = false;
  bool FolderScreen = false;  // the folder screen's content under the artwork instead of the menu's
};

// The folder the build generates its assets into.
std::string AssetFolder();

// Loads the fonts, star sprites and frame artwork from the asset folder, fills the
// tables from the build's content and sets every start value, as the window's
// creation and first show do; the stars come from a fixed table and the particles'
// speeds from the generator seeded with seed. Starts text page 0.
void LoadMenuScene(TMenuScene& scene, uint64_t seed);

// One composed menu frame in Screen: the open areas cleared, what lies under the
// artwork, the artwork, the title. Screen tracks touches from LoadMenuScene on, as
// the window's does, so a frame after another clears and redraws only what changed.
void ComposeMenuFrame(TMenuScene& scene);
// The part of a menu frame between the clear and the artwork: the effects, the
// words and the title tab; on the folder screen its scroller, words and title tab.
void DrawMenuUnderArtwork(TMenuScene& scene);

// FNV-1a over the pixel values, top row first.
uint64_t HashPixels(TBitmap64& surface);

// A fingerprint of everything the frames are made from: the asset files, the page
// and scroller texts and the logo.
uint64_t HashContent();

}  // namespace menu_frame
