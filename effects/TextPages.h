// The credits scroller and the text pages that fly in as particles, hold and fade.
// Every routine here is one step of its effect per composed frame.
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

// Draws 49 characters from ScrollIndex at half weight along y = 270, then moves
// the line one pixel to the left.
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
  // Plotted on its target, to which it only ever draws nearer (a speed of at least
  // 1): it shows there for good, so its position is no longer stepped.
  bool Settled = false;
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

// Start values of the page cycle and the scroller; empties ParticleList.
void ResetTextPages();
// Renders page n (0 to 4) into PageSurface and replaces ParticleList by its
// particles, one per lit pixel. A page number outside 0 to 4 renders blank.
void StartTextPage(int32_t n);
// Moves, plots and releases the particles; sets the page showing once all have arrived.
void StepParticles(TBitmap64& screen);
// Adds the page onto the frame at PageOpacity; once that is down to 0, starts the next page.
void FadeTextPage(TBitmap64& screen);
// The page clock, run every menu frame: while HoldingPage is set it counts the
// held frames and, after 100 of them, lowers PageOpacity frame by frame.
void TickPageClock();
