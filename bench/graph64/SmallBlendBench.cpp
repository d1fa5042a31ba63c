// What one small DrawBlend costs on the installer's 368 x 289 15-bit screen, as the
// menu draws its glyphs (4 to 10 x 10, half strength) and star sprites (1 x 1 to
// 16 x 16, their weights changing per star): many calls of a few rows each, where
// what a call does before its first pixel counts as much as the pixels; and the
// stars again through DrawAddedSprites, which does that once for them all. The screen
// keeps its touch map, as the window's does. ns_per_call is the thread's CPU time
// per sprite drawn.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "graph64/AddedSprites.h"
#include "graph64/graph64.h"

namespace {

constexpr int32_t kWidth = 368;
constexpr int32_t kHeight = 289;
constexpr int kCallsPerIteration = 64;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Random pixels, about a third of them black (which adds nothing), as in glyphs
// and star sprites.
std::unique_ptr<TBitmap64> Sprite(int32_t width, int32_t height, std::mt19937& rng) {
  auto s = std::make_unique<TBitmap64>(width, height, 15);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) s->PutPixel(x, y, rng() % 3 == 0 ? 0 : rng() & 0x7FFF);
  return s;
}

struct Scene {
  TScreen64 screen{kWidth, kHeight, 15};
  std::vector<std::unique_ptr<TBitmap64>> sprites;  // 1 x 1 to 16 x 16
  std::vector<std::unique_ptr<TBitmap64>> glyphs;   // 4 to 10 wide, 10 high

  Scene() {
    screen.Clear(screen.MakeColor(0, 0, 40));
    screen.TrackTouches(true);
    std::mt19937 rng(5);
    for (int32_t size = 1; size <= 16; ++size) sprites.push_back(Sprite(size, size, rng));
    for (int32_t width = 4; width <= 10; ++width) glyphs.push_back(Sprite(width, 10, rng));
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

template <class Draw>
void Measure(benchmark::State& state, Draw draw) {
  Scene& scene = TheScene();
  double seconds = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    draw(scene);
    benchmark::ClobberMemory();
    const double t1 = ThreadSeconds();
    seconds += t1 - t0;
    state.SetIterationTime(t1 - t0);
    scene.screen.ChangesShown();
  }
  state.counters["ns_per_call"] = seconds / static_cast<double>(state.iterations()) / kCallsPerIteration * 1e9;
}

// Glyphs of several widths along a line at half strength, each a column after the
// one before, as a line of text draws them.
void BM_SmallBlendGlyphs(benchmark::State& state) {
  Measure(state, [](Scene& s) {
    int32_t pen = -4, line = 250;
    for (int i = 0; i < kCallsPerIteration; ++i) {
      TBitmap64& glyph = *s.glyphs[static_cast<size_t>(i * 5) % s.glyphs.size()];
      s.screen.DrawBlend(pen, line, glyph, 0.5f, 1.0f);
      pen += glyph.Width + 1;
      if (pen >= kWidth) pen = -4, line += 12;
    }
  });
}

// Star sprites of every size, each at its own weight, spread over the screen.
void BM_SmallBlendStars(benchmark::State& state) {
  Measure(state, [](Scene& s) {
    for (int i = 0; i < kCallsPerIteration; ++i) {
      const float weight = static_cast<float>(i % 11) / 8.0f;
      s.screen.DrawBlend((i * 37) % kWidth - 8, (i * 53) % kHeight - 8, *s.sprites[static_cast<size_t>(i % 16)], weight, 1.0f);
    }
  });
}

// The same stars in one DrawAddedSprites call, as the starfield draws them.
void BM_SmallBlendStarsAdded(benchmark::State& state) {
  Measure(state, [](Scene& s) {
    TAddedSprite stars[kCallsPerIteration];
    for (int i = 0; i < kCallsPerIteration; ++i) {
      const float weight = static_cast<float>(i % 11) / 8.0f;
      stars[i] = {(i * 37) % kWidth - 8, (i * 53) % kHeight - 8, s.sprites[static_cast<size_t>(i % 16)].get(), weight};
    }
    DrawAddedSprites(s.screen, stars, kCallsPerIteration);
  });
}

}  // namespace

BENCHMARK(BM_SmallBlendGlyphs)->UseManualTime();
BENCHMARK(BM_SmallBlendStars)->UseManualTime();
BENCHMARK(BM_SmallBlendStarsAdded)->UseManualTime();
