// One composed frame of the menu or the folder screen, as a function of the little the window's
// state holds for it. The window calls it every tick; the frame tests and benchmarks call the very
// same function with scenes of their own, so what they check and time is the frame that ships.
#pragma once

#include <cstdint>
#include <span>

#include "app/Layout.h"

class TBitmap64;
class TScreen64;

// A button word: what is drawn where, the rectangle that lights it and the hint it shows.
struct TMenuWord {
  const char* Text;  // null: the music word, which follows MusicOff
  int32_t X, Y;
  TButtonRect Hot;
  const char* Hint;
};

// The words of the menu and of the folder screen, in the order they are drawn.
std::span<const TMenuWord> ScreenWords(int32_t state);

// What a frame reads of the window: the surfaces it draws on and with, the screen, the pointer and
// the music word; HoverPhase advances by one step per composed frame. The effects' own state (stars,
// dots, pages, scroller) lives in their units.
struct TFrameScene {
  TScreen64* Screen = nullptr;
  TBitmap64* FrameOverlay = nullptr;  // the artwork, its open areas keyed out in pure red
  int32_t State = MenuScreen;
  int32_t PointerX = PointerAway;
  int32_t PointerY = PointerAway;
  bool MusicOff = false;
  double HoverPhase = 0;
};

// The whole frame: the open areas cleared, the screen's content, the artwork on top, the title last.
void ComposeScene(TFrameScene& scene);
// The part between the clear and the artwork: the effects, the words and the title tab of the
// menu; the scroller, the words, the caption and the title tab of the folder screen.
void DrawSceneUnderArtwork(TFrameScene& scene);
// The screen's words, the one under the pointer pulsing and showing its hint.
void DrawSceneWords(TFrameScene& scene);
