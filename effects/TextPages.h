// The credits scroller and the text pages that fly in as particles, hold and fade.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph64/graph64.h"

// Scroller.
constexpr int ScrollTextSize = 4096;
extern uint8_t ScrollText[ScrollTextSize];
extern int32_t ScrollLength;
extern int32_t ScrollIndex;
extern double ScrollOffset;
extern int32_t FirstAdvance;

void DrawScroller(TBitmap64& screen);

// Text pages.
constexpr int PageLineCount = 35;
constexpr int PageLineLength = 40;
struct TPageLine {
  uint8_t Length = 0;
  char Text[PageLineLength] = {};
};
extern TPageLine PageTexts[PageLineCount];

struct TParticle {
  double X = 0;
  double Y = 0;
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  uint16_t Colour = 0;
  double Speed = 0;
  bool Active = false;
};
extern std::vector<TParticle> ParticleList;
// 368 x 289, depth 15, keyed on 0; created by the main window.
extern TBitmap64* PageSurface;

extern int32_t PageIndex;
extern int32_t RevealedCount;
extern int32_t HoldFrames;
extern double PageOpacity;
extern bool AssemblingPage;
extern bool ShowingPage;
extern bool HoldingPage;

// Start values of the page cycle and the scroller.
void ResetTextPages();
void StartTextPage(int32_t n);
void StepParticles(TBitmap64& screen);
void FadeTextPage(TBitmap64& screen);
// The page clock: holds a completed page, then fades it.
void TickPageClock();
