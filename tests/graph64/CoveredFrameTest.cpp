// Frames composed over a cleared base under a keyed cover: a screen that keeps
// touch maps, and so clears and covers only what can have changed, shows the same
// pixels frame after frame as one that clears and covers everything, through
// changes of cover, place, colour and size, writes between frames and writes that
// cannot be told block by block; and a presenter that copies only the changed
// blocks keeps an exact copy of it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "graph64/graph64.h"

namespace {

constexpr uint32_t Key = 0x7C00;

// The frame artwork's shape in small: a thick border, a tab, islands, open middle.
void PaintCover(TBitmap64& cover, int32_t islands = 6) {
  const int32_t w = cover.Width, h = cover.Height;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool border = x < 5 || x >= w - 7 || y < 3 || y >= h - 3;
      const bool tab = y < 8 && x >= 40 && x < 77;
      const bool island = (x / 9 + y / 4) % islands == 0 && x % 9 < 5;
      cover.PutPixel(x, y, border || tab || island ? 0x0100 + static_cast<uint32_t>(x * 7 + y * 3) % 0x3000 : Key);
    }
  cover.Transparent = true;
  cover.TransparentColor = Key;
  PrepareKeyRuns(cover);
}

std::unique_ptr<TBitmap64> MakeCover(int32_t w, int32_t h) {
  auto cover = std::make_unique<TBitmap64>(w, h, 15);
  PaintCover(*cover);
  return cover;
}

std::unique_ptr<TBitmap64> MakeSprite(int32_t w, int32_t h, uint32_t seed) {
  auto sprite = std::make_unique<TBitmap64>(w, h, 15);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) sprite->PutPixel(x, y, (seed * 2654435761u + x * 97 + y * 31) & 0x3DEF);
  return sprite;
}

std::vector<uint16_t> PixelsOf(TBitmap64& s) {
  std::vector<uint16_t> out;
  for (int32_t y = 0; y < s.Height; ++y)
    for (int32_t x = 0; x < s.Width; ++x) out.push_back(static_cast<uint16_t>(s.GetPixel(x, y)));
  return out;
}

// What a frame does besides the clear and the cover, decided once and drawn on both screens.
struct Drawing {
  int32_t kind, x, y, a, b;
  uint32_t colour;
};

Drawing RandomDrawing(std::mt19937& rng, int32_t w, int32_t h) {
  auto at = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n + 16)) - 8; };
  return {static_cast<int32_t>(rng() % 5), at(w), at(h), at(w), at(h), static_cast<uint32_t>(rng() & 0x7FFF)};
}

void Draw(TBitmap64& s, const Drawing& d, TBitmap64& sprite) {
  switch (d.kind) {
    case 0: s.FillRect(d.x, d.y, d.x + d.a % 40, d.y + d.b % 5, d.colour); break;
    case 1: s.PutPixel(d.x, d.y, d.colour); break;
    case 2: {
      TPixelPlotter plotter(s);
      for (int i = 0; i < 6; ++i) plotter.Put(d.x + 11 * i, d.y + i, d.colour);
      break;
    }
    case 3: s.DrawBlend(d.x, d.y, sprite, 0.5f, 1.0f); break;
    default: s.Line(d.x, d.y, d.a, d.b, d.colour); break;
  }
}

// The two screens and the presenter's copy of the tracked one.
struct Pair {
  TScreen64 tracked{150, 24, 15};
  TScreen64 plain{150, 24, 15};
  std::vector<uint16_t> shown;

  Pair() {
    tracked.Clear(0x1234);
    plain.Clear(0x1234);
    tracked.TrackTouches(true);
    shown = PixelsOf(tracked);
    tracked.ChangesShown();
  }

  template <class Fn>
  void Both(Fn&& fn) {
    fn(tracked);
    fn(plain);
  }

  // Copies what ChangedBlocks names into the presenter's copy, as a presenter would.
  void Present() {
    const TTouchMap& changed = tracked.ChangedBlocks();
    if (changed.All || static_cast<size_t>(tracked.Width) * tracked.Height != shown.size()) {
      shown = PixelsOf(tracked);
    } else {
      for (int32_t y = 0; y < tracked.Height; ++y)
        changed.ForSpans(y, [&](int32_t x0, int32_t x1) {
          for (int32_t x = x0; x < x1; ++x)
            shown[static_cast<size_t>(y) * tracked.Width + x] = static_cast<uint16_t>(tracked.GetPixel(x, y));
        });
    }
    tracked.ChangesShown();
  }

  void ExpectSame(const std::string& where) {
    const std::vector<uint16_t> pixels = PixelsOf(tracked);
    ASSERT_EQ(pixels, PixelsOf(plain)) << where;
    ASSERT_EQ(pixels, shown) << where << ": the presenter's copy";
  }
};

TEST(CoveredFrame, KeptTouchesGiveTheFramesOfWholeClears) {
  Pair pair;
  auto cover = MakeCover(150, 24);
  auto other = MakeCover(150, 24);
  other->FillRect(60, 10, 90, 12, 0x2222);  // another artwork: an island more
  auto narrow = MakeCover(70, 20);
  auto sprite = MakeSprite(9, 5, 3);
  std::mt19937 rng(11);
  TBitmap64* current = cover.get();
  int32_t X = 0, Y = 0;
  uint32_t colour = 0x0008;

  for (int frame = 0; frame < 400; ++frame) {
    const std::string where = "frame " + std::to_string(frame);
    // The changes of base, each for a stretch of frames.
    if (frame == 60) cover->PutPixel(20, 12, 0x1111);  // the artwork itself changes
    if (frame == 90) colour = 0x0010;
    if (frame == 120) X = 3, Y = -2;
    if (frame == 150) current = narrow.get(), X = 50, Y = 5;  // smaller than the screen, an open rim
    if (frame == 180) current = other.get(), X = 0, Y = 0;
    if (frame == 210) other->Transparent = false;  // covers its whole area
    if (frame == 230) other->Transparent = true;
    if (frame == 250) pair.Both([](TScreen64& s) { s.SetSize(131, 20); });
    if (frame == 300) other->TransparentColor = 0x2222;  // another key, same pixels

    std::vector<Drawing> under, over, between;
    for (uint32_t i = rng() % 6; i > 0; --i) under.push_back(RandomDrawing(rng, 150, 24));
    for (uint32_t i = rng() % 2; i > 0; --i) over.push_back(RandomDrawing(rng, 150, 24));
    if (rng() % 7 == 0) between.push_back(RandomDrawing(rng, 150, 24));
    const bool raw = rng() % 53 == 0;         // a write no block map can follow
    const bool uncovered = rng() % 41 == 0;   // a frame that never draws its cover
    const bool skipPresent = rng() % 5 == 0;  // the presenter misses a frame
    const bool midPresent = rng() % 9 == 0;   // or shows one half drawn

    pair.Both([&](TScreen64& s) {
      BeginCoveredFrame(s, X, Y, *current, colour);
      for (const Drawing& d : under) Draw(s, d, *sprite);
    });
    if (midPresent) pair.Present();
    pair.Both([&](TScreen64& s) {
      if (raw) s.RowAddress(s.Height / 2)[4] ^= 0x55;
      if (uncovered) return;
      DrawFrameCover(s, X, Y, *current);
      for (const Drawing& d : over) Draw(s, d, *sprite);
    });
    if (!skipPresent) {
      pair.Present();
      pair.ExpectSame(where);
    }
    pair.Both([&](TScreen64& s) {
      for (const Drawing& d : between) Draw(s, d, *sprite);
    });
  }
}

TEST(CoveredFrame, AnotherCoverMadeWhereTheLastOneLivedIsAnotherBase) {
  Pair pair;
  std::optional<TBitmap64> cover;
  for (int32_t islands : {6, 6, 4, 4}) {
    if (!cover || islands != 6) {
      // Made in the same place each time, with the same history of changes.
      cover.reset();
      cover.emplace(150, 24, 15);
      PaintCover(*cover, islands);
    }
    pair.Both([&](TScreen64& s) {
      BeginCoveredFrame(s, 0, 0, *cover, 0x0008);
      DrawFrameCover(s, 0, 0, *cover);
    });
    pair.Present();
    pair.ExpectSame("islands every " + std::to_string(islands));
  }
}

TEST(CoveredFrame, ASteadyFrameRedrawsOnlyWhatWasWritten) {
  TScreen64 screen(150, 24, 15);
  auto cover = MakeCover(150, 24);
  screen.TrackTouches(true);
  auto frame = [&](int32_t x) {
    BeginCoveredFrame(screen, 0, 0, *cover, 0x0008);
    screen.FillRect(x, 12, x, 12, 0x7FFF);
    DrawFrameCover(screen, 0, 0, *cover);
  };
  frame(10);
  screen.ChangesShown();
  frame(100);
  // The dot of the last frame is cleared, this frame's is drawn: nothing else was touched.
  const TTouchMap& changed = screen.ChangedBlocks();
  ASSERT_FALSE(changed.All);
  int marked = 0;
  for (int32_t y = 0; y < changed.Rows; ++y)
    for (int32_t c = 0; c < changed.Columns; ++c) marked += changed.Marked(c, y);
  EXPECT_EQ(marked, 2);
  EXPECT_TRUE(changed.Marked(0, 12));
  EXPECT_TRUE(changed.Marked(3, 12));
  EXPECT_EQ(screen.GetPixel(10, 12), 0x0008u);
}

TEST(CoveredFrame, WithoutTouchesTheyAreTheClearAndTheDraw) {
  TScreen64 framed(150, 24, 15), plain(150, 24, 15);
  auto cover = MakeCover(150, 24);
  framed.Clear(0x1234);
  plain.Clear(0x1234);
  BeginCoveredFrame(framed, 2, 1, *cover, 0x0008);
  FillUncovered(plain, 2, 1, *cover, 0x0008);
  EXPECT_EQ(PixelsOf(framed), PixelsOf(plain));
  DrawFrameCover(framed, 2, 1, *cover);
  plain.Draw(2, 1, *cover);
  EXPECT_EQ(PixelsOf(framed), PixelsOf(plain));
}

}  // namespace
