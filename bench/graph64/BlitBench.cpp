// The raster's per-frame hot paths on the installer's 368 x 289 15-bit screen
// surface. Each benchmark times one operation and, in the same iterations, a plain
// memcpy of the same number of bytes, so both see the same machine load; the
// counter x_memcpy is the ratio of the two (1.0: as fast as copying the bytes).
// Both are timed in the thread's CPU time, so that time spent waiting for a core
// on a busy machine counts for neither.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "graph64/graph64.h"

namespace {

constexpr int32_t kWidth = 368;
constexpr int32_t kHeight = 289;
constexpr size_t kScreenBytes = static_cast<size_t>(kWidth) * kHeight * 2;
constexpr int32_t kSpriteSize = 16;
constexpr size_t kSpriteBytes = kSpriteSize * kSpriteSize * 2;
constexpr int kSpritesPerIteration = 64;

// Seconds of CPU time this thread has used.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Scene {
  TScreen64 screen{kWidth, kHeight, 15};
  TBitmap64 picture{0, 0, 15};
  TBitmap64 sprite{0, 0, 15};
  std::vector<uint8_t> copyFrom = std::vector<uint8_t>(kScreenBytes, 0x5A);
  std::vector<uint8_t> copyTo = std::vector<uint8_t>(kScreenBytes, 0);

  Scene() {
    // Frame-like artwork: a noisy border around a pure-red (keyed) inside.
    picture.SetSize(kWidth, kHeight);
    std::mt19937 rng(1);
    const uint32_t key = picture.MakeColor(255, 0, 0);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const bool inside = x >= 24 && x < kWidth - 24 && y >= 24 && y < kHeight - 24;
        picture.PutPixel(x, y, inside ? key : static_cast<uint32_t>(rng()) & 0x7FFF);
      }
    }
    picture.TransparentColor = key;
    // A round glow, black (which adds nothing) outside.
    sprite.SetSize(kSpriteSize, kSpriteSize);
    for (int32_t y = 0; y < kSpriteSize; ++y) {
      for (int32_t x = 0; x < kSpriteSize; ++x) {
        const int32_t dx = 2 * x - 15, dy = 2 * y - 15, d2 = dx * dx + dy * dy;
        const auto level = static_cast<uint8_t>(d2 >= 225 ? 0 : 255 - d2);
        sprite.PutPixel(x, y, sprite.MakeColor(level, level, level));
      }
    }
    screen.Clear(screen.MakeColor(0, 0, 40));
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Times draw(scene) and copy(scene) alternately; reports the draw's time per iteration.
template <class Draw, class Copy>
void Measure(benchmark::State& state, size_t bytes, Draw draw, Copy copy) {
  Scene& scene = TheScene();
  double drawSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    draw(scene);
    benchmark::ClobberMemory();
    const double t1 = ThreadSeconds();
    copy(scene);
    benchmark::DoNotOptimize(scene.copyTo.data());
    benchmark::ClobberMemory();
    const double t2 = ThreadSeconds();
    drawSeconds += t1 - t0;
    copySeconds += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["memcpy_us"] = copySeconds / iterations * 1e6;
  state.counters["x_memcpy"] = copySeconds > 0 ? drawSeconds / copySeconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void CopyScreen(Scene& s) { std::memcpy(s.copyTo.data(), s.copyFrom.data(), kScreenBytes); }

void BM_FillRect(benchmark::State& state) {
  Measure(
      state, kScreenBytes,
      [](Scene& s) { s.screen.FillRect(0, 0, kWidth, kHeight, s.screen.MakeColor(0, 0, 40)); }, CopyScreen);
}

void BM_Draw(benchmark::State& state) {
  Measure(
      state, kScreenBytes,
      [](Scene& s) {
        s.picture.Transparent = false;
        s.screen.Draw(0, 0, s.picture);
      },
      CopyScreen);
}

void BM_DrawKeyed(benchmark::State& state) {
  Measure(
      state, kScreenBytes,
      [](Scene& s) {
        s.picture.Transparent = true;
        s.screen.Draw(0, 0, s.picture);
      },
      CopyScreen);
}

// A keyed draw of artwork whose pixels were just read: a read is no change, so the artwork's
// key runs made for the last draw still serve.
void BM_DrawKeyedAfterReads(benchmark::State& state) {
  Measure(
      state, kScreenBytes,
      [](Scene& s) {
        s.picture.Transparent = true;
        benchmark::DoNotOptimize(s.picture.GetPixel(kWidth / 2, kHeight / 2));
        s.screen.Draw(0, 0, s.picture);
      },
      CopyScreen);
}

// Every pixel of the screen read one by one, as a test's frame hash does.
void BM_GetPixelScreen(benchmark::State& state) {
  Measure(
      state, kScreenBytes,
      [](Scene& s) {
        uint32_t sum = 0;
        for (int32_t y = 0; y < kHeight; ++y)
          for (int32_t x = 0; x < kWidth; ++x) sum += s.screen.GetPixel(x, y);
        benchmark::DoNotOptimize(sum);
      },
      CopyScreen);
}

// The whole-screen page: additive at half strength (DestWeight 1.0, the fast path),
// fully additive, and a cross-fade that takes the general weighted path.
void BM_DrawBlendScreen(benchmark::State& state) {
  const float sourceWeight = static_cast<float>(state.range(0)) / 100.0f;
  const float destWeight = static_cast<float>(state.range(1)) / 100.0f;
  Measure(
      state, kScreenBytes,
      [=](Scene& s) {
        s.picture.Transparent = false;
        s.screen.DrawBlend(0, 0, s.picture, sourceWeight, destWeight);
      },
      CopyScreen);
}

// Glyph- and star-sized sprites spread over the screen, against as many 512-byte copies.
void BM_DrawBlendSprite(benchmark::State& state) {
  Measure(
      state, kSpriteBytes * kSpritesPerIteration,
      [](Scene& s) {
        for (int i = 0; i < kSpritesPerIteration; ++i)
          s.screen.DrawBlend((i * 37) % (kWidth - kSpriteSize), (i * 53) % (kHeight - kSpriteSize), s.sprite, 0.5f,
                             1.0f);
      },
      [](Scene& s) {
        for (int i = 0; i < kSpritesPerIteration; ++i)
          std::memcpy(s.copyTo.data() + static_cast<size_t>(i) * 1024, s.copyFrom.data() + static_cast<size_t>(i) * 512,
                      kSpriteBytes);
      });
}

}  // namespace

BENCHMARK(BM_FillRect)->UseManualTime();
BENCHMARK(BM_Draw)->UseManualTime();
BENCHMARK(BM_DrawKeyed)->UseManualTime();
BENCHMARK(BM_DrawKeyedAfterReads)->UseManualTime();
BENCHMARK(BM_GetPixelScreen)->UseManualTime();
BENCHMARK(BM_DrawBlendScreen)
    ->ArgNames({"src%", "dst%"})
    ->Args({50, 100})
    ->Args({100, 100})
    ->Args({50, 50})
    ->UseManualTime();
BENCHMARK(BM_DrawBlendSprite)->UseManualTime();

BENCHMARK_MAIN();
