// The window's own frame, composed from the build's own artwork, fonts and texts
// without a window: for the frame tests and the frame benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/Frame.h"
#include "graph64/graph64.h"

namespace menu_frame {

constexpr int32_t Width = ScreenWidth;
constexpr int32_t Height = ScreenHeight;

// The surfaces a window would own, and the scene the window's frame is composed from.
struct TMenuScene {
  TScreen64 Screen{Width, Height, 15};
  std::unique_ptr<TBitmap64> FrameOverlay;
  std::unique_ptr<TBitmap64> Page;
  TFrameScene Frame;
};

// The folder the build generates its assets into.
std::string AssetFolder();

// Loads the fonts, star sprites and frame artwork from the asset folder, fills the
// tables from the build's content and sets every start value, as the window's
// creation and first show do; the stars come from a fixed table and the particles'
// speeds from the generator seeded with seed. Starts text page 0.
void LoadMenuScene(TMenuScene& scene, uint64_t seed);

// One frame composed by the window's own function. Screen tracks touches from
// LoadMenuScene on, as the window's does, so a frame after another clears and
// redraws only what changed.
inline void ComposeMenuFrame(TMenuScene& scene) { ComposeScene(scene.Frame); }

// FNV-1a over the pixel values, top row first.
uint64_t HashPixels(TBitmap64& surface);

// A fingerprint of everything the frames are made from: the asset files, the page
// and scroller texts and the logo.
uint64_t HashContent();

}  // namespace menu_frame
