#include "effects/TextPages.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "effects/Fonts.h"
#include "effects/Random.h"
#include "effects/Rounding.h"
#include "graph64/AddedSprites.h"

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

namespace {

constexpr int32_t ScrollerX = 20;
constexpr int32_t ScrollerY = 270;
constexpr int ScrollerCharacters = 49;
constexpr float ScrollerWeight = 0.5f;

constexpr int32_t PageCentreX = 184;
constexpr int32_t PageCentreY = 142;
constexpr int32_t PageLineSpacing = 14;
constexpr double ParticleRadius = 500;
constexpr double ParticleAngleStep = 0.01;
constexpr int32_t HoldLength = 100;
constexpr double FadeStep = 0.004;

// The pen's move for one character of a font: a space moves by glyph 0's advance.
int32_t AdvanceOf(const TGlyphTable& font, uint8_t c) {
  const int32_t g = CharMap[c];
  return g == SpaceGlyph ? font[0].Advance : font[g].Advance;
}

// Spaces and control characters count as blank at either end of a line.
bool IsBlank(char c) { return static_cast<uint8_t>(c) <= ' '; }

// The first and one past the last character of a line without its blank ends;
// first == last for a blank line.
void TrimmedRange(const TPageLine& line, int& first, int& last) {
  const int length = line.Length < PageLineLength ? line.Length : PageLineLength;
  first = 0;
  last = length;
  while (last > 0 && IsBlank(line.Text[last - 1])) --last;
  while (first < last && IsBlank(line.Text[first])) ++first;
}

// Reads one pixel of a row: directly for the two-byte formats the page is made
// with, through the surface otherwise.
uint32_t PagePixel(TBitmap64& page, const uint8_t* row, int32_t x, int32_t y) {
  if (row == nullptr) return page.GetPixel(x, y);
  uint16_t v;
  std::memcpy(&v, row + 2 * static_cast<ptrdiff_t>(x), 2);
  return v;
}

const uint8_t* DirectRow(TBitmap64& page, int32_t y) {
  return page.BytesPerPixel == 2 && (page.BitsPerPixel == 15 || page.BitsPerPixel == 16) ? page.RowAddress(y)
                                                                                         : nullptr;
}

// One step of a particle, and where it lands. Each step covers 1/Speed of the
// remaining distance; a particle that sits exactly on its target column or row
// stops altogether. Where the processor has two-lane vectors both coordinates go
// through the same operations at once: each lane computes what the plain code
// computes, so the positions are the same to the bit, for half the divisions.
inline void MoveParticle(TParticle& p, int32_t& x, int32_t& y) {
#if defined(__SSE2__)
  static_assert(offsetof(TParticle, Y) == offsetof(TParticle, X) + sizeof(double));
  static_assert(offsetof(TParticle, TargetY) == offsetof(TParticle, TargetX) + sizeof(int32_t));
  __m128d at = _mm_loadu_pd(&p.X);
  const __m128d target = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p.TargetX)));
  if (_mm_movemask_pd(_mm_cmpneq_pd(at, target)) == 3) {
    at = _mm_sub_pd(at, _mm_div_pd(_mm_sub_pd(at, target), _mm_set1_pd(p.Speed)));
    _mm_storeu_pd(&p.X, at);
  }
  RoundHalfEven(at, x, y);
#else
  if (p.X != p.TargetX && p.Y != p.TargetY) {
    p.X = p.X - (p.X - p.TargetX) / p.Speed;
    p.Y = p.Y - (p.Y - p.TargetY) / p.Speed;
  }
  x = RoundHalfEven(p.X);
  y = RoundHalfEven(p.Y);
#endif
}

void RenderPage(TBitmap64& page, int32_t n) {
  // A page number outside the table has no lines: it shows as a blank page.
  if (n < 0 || n >= PageLineCount / 7) return;
  // The vertical centring counts only the lines that show.
  int nonBlank = 0;
  for (int j = 0; j < 7; ++j) {
    int first, last;
    TrimmedRange(PageTexts[7 * n + j], first, last);
    if (first < last) ++nonBlank;
  }
  const int32_t h = PageLineSpacing * nonBlank;

  for (int j = 0; j < 7; ++j) {
    const TPageLine& line = PageTexts[7 * n + j];
    int first, last;
    TrimmedRange(line, first, last);
    if (first == last) continue;
    // The line is laid out from its first to its last non-blank character, so a
    // line that begins with spaces is centred on its text and keeps its tail.
    int32_t width = 0;
    for (int i = first; i < last; ++i) width += AdvanceOf(LargeFont, static_cast<uint8_t>(line.Text[i]));
    const int32_t x0 = PageCentreX - width / 2;
    const int32_t y = PageCentreY - h / 2 + PageLineSpacing * j;
    int32_t pen = 0;
    for (int i = first; i < last; ++i) {
      const auto c = static_cast<uint8_t>(line.Text[i]);
      const int32_t g = CharMap[c];
      if (g != SpaceGlyph && LargeFont[g].Surface) page.DrawBlend(x0 + pen, y, *LargeFont[g].Surface, 1.0f, 1.0f);
      pen += AdvanceOf(LargeFont, c);
    }
  }
}

}  // namespace

void DrawScroller(TBitmap64& screen) {
  int32_t pen = ScrollerX - RoundHalfEven(ScrollOffset);
  TAddedSprite glyphs[ScrollerCharacters];
  size_t count = 0;
  for (int i = 0; i < ScrollerCharacters; ++i) {
    // The index wraps inside the buffer, so no setting of the scroller can read past it.
    const uint8_t c = ScrollText[(static_cast<uint32_t>(ScrollIndex) + static_cast<uint32_t>(i)) % ScrollTextSize];
    const int32_t g = CharMap[c];
    int32_t advance;
    if (g == SpaceGlyph) {
      advance = SmallFont[0].Advance;
    } else {
      const TGlyph& glyph = SmallFont[g];
      if (glyph.Surface) glyphs[count++] = {pen, ScrollerY, glyph.Surface.get(), ScrollerWeight};
      advance = glyph.Advance;
    }
    if (i == 0) FirstAdvance = advance;
    pen += advance;
  }
  DrawAddedSprites(screen, glyphs, count);

  // Each character leaves over exactly its own advance, one pixel per frame.
  ScrollOffset += 1;
  if (!(FirstAdvance > ScrollOffset)) {
    ScrollOffset = 0;
    ScrollIndex += 1;
    if (ScrollIndex >= ScrollLength || ScrollIndex < 0) ScrollIndex = 0;
  }
}

void ResetTextPages() {
  ScrollLength = 130;
  ScrollIndex = 0;
  ScrollOffset = 0;
  FirstAdvance = 0;
  PageIndex = 0;
  RevealedCount = 0;
  HoldFrames = 0;
  PageOpacity = 1.0;
  AssemblingPage = true;
  ShowingPage = false;
  HoldingPage = false;
  ParticleList.clear();
}

void StartTextPage(int32_t n) {
  // The list holds the particles of one page only; its storage is kept, so the
  // pages after the first reuse it.
  ParticleList.clear();
  if (PageSurface == nullptr) return;
  TBitmap64& page = *PageSurface;
  page.FillRect(0, 0, page.Width, page.Height, 0);
  RenderPage(page, n);

  size_t lit = 0;
  for (int32_t y = 0; y < page.Height; ++y) {
    const uint8_t* row = DirectRow(page, y);
    for (int32_t x = 0; x < page.Width; ++x)
      if (PagePixel(page, row, x, y) != 0) ++lit;
  }
  ParticleList.reserve(lit);

  // Every lit pixel flies in from a circle around the window's top-left corner,
  // wider than the window; consecutive pixels start a small step apart along it.
  double t = 0;
  for (int32_t y = 0; y < page.Height; ++y) {
    const uint8_t* row = DirectRow(page, y);
    for (int32_t x = 0; x < page.Width; ++x) {
      const uint32_t value = PagePixel(page, row, x, y);
      if (value == 0) continue;
      TParticle& p = ParticleList.emplace_back();
      p.X = ParticleRadius * std::cos(t);
      p.Y = ParticleRadius * std::sin(t) + std::cos(p.X / 10);
      p.TargetX = x;
      p.TargetY = y;
      p.Colour = static_cast<uint16_t>(value);
      p.Speed = 10 + RandomBelow(20);
      p.Active = false;
      t += ParticleAngleStep;
    }
  }
  // The page is added onto every frame until it has faded: only its lit runs need mixing.
  PrepareKeyRuns(page);
}

void StepParticles(TBitmap64& screen) {
  const auto count = static_cast<int32_t>(ParticleList.size());
  int32_t arrived = 0;
  TPixelPlotter plotter(screen);
  for (TParticle& p : ParticleList) {
    if (!p.Active) continue;
    if (p.Settled) {
      plotter.Put(p.TargetX, p.TargetY, p.Colour);
      ++arrived;
      continue;
    }
    int32_t x, y;
    MoveParticle(p, x, y);
    plotter.Put(x, y, p.Colour);
    // Compared as magnitudes; rounding halves to even is symmetric, so the
    // rounded magnitude is the magnitude of the rounded value.
    if (std::abs(x) == std::abs(p.TargetX) && std::abs(y) == std::abs(p.TargetY)) ++arrived;
    // A step never carries a particle past its target nor away from it (it moves by
    // a rounded share of at most the whole distance, and both ends are exact), and
    // rounding keeps that order: once plotted on its target it stays plotted there.
    if (x == p.TargetX && y == p.TargetY && p.Speed >= 1) p.Settled = true;
  }

  if (RevealedCount >= count && arrived == count) {
    HoldFrames = 0;
    RevealedCount = 0;
    HoldingPage = true;
    ShowingPage = true;
    AssemblingPage = false;
  }

  // Release, also in the frame that completes the page: the first step lets go
  // of particles 0 to 6, every later one of the next six.
  int32_t r = RevealedCount;
  if (r < count) ParticleList[r].Active = true;
  r += 1;
  if (r < count) ParticleList[r].Active = true;
  r += 1;
  if (r < count) ParticleList[r].Active = true;
  const int32_t from = r;
  for (int32_t k = from; k <= from + 4; ++k) {
    if (k < count) {
      ParticleList[k].Active = true;
      r = k;
    }
  }
  RevealedCount = r;
}

void FadeTextPage(TBitmap64& screen) {
  if (PageSurface != nullptr) screen.DrawBlend(0, 0, *PageSurface, static_cast<float>(PageOpacity), 1.0f);
  if (PageOpacity > 0) return;

  HoldingPage = false;
  HoldFrames = 0;
  PageOpacity = 1.0;
  RevealedCount = 0;
  AssemblingPage = true;
  ShowingPage = false;
  PageIndex += 1;
  if (PageIndex > 4 || PageIndex < 0) PageIndex = 0;
  StartTextPage(PageIndex);
}

void TickPageClock() {
  if (!HoldingPage) return;
  HoldFrames += 1;
  if (HoldFrames > HoldLength) PageOpacity -= FadeStep;
}
