// Placeholder bodies, replaced as this file is written.
#include "effects/TextPages.h"

uint8_t ScrollText[ScrollTextSize];
int32_t ScrollLength = 130;
int32_t ScrollIndex = 0;
double ScrollOffset = 0;
int32_t FirstAdvance = 0;
TPageLine PageTexts[PageLineCount];
std::vector<TParticle> ParticleList;
TBitmap64* PageSurface = nullptr;
int32_t PageIndex = 0;
int32_t RevealedCount = 0;
int32_t HoldFrames = 0;
double PageOpacity = 1.0;
bool AssemblingPage = true;
bool ShowingPage = false;
bool HoldingPage = false;

void DrawScroller(TBitmap64&) {}
void ResetTextPages() {}
void StartTextPage(int32_t) {}
void StepParticles(TBitmap64&) {}
void FadeTextPage(TBitmap64&) {}
void TickPageClock() {}
