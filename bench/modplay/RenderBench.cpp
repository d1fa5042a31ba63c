// Render cost of the music: each iteration renders one second of audio at 44100 Hz in the audio callback's
// buffer size, so the CPU time per iteration is the render time per second of audio (1 ms is 0.1 % of one
// core). The interpolation lengths other than the one the library uses show what its choice costs.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "TestModule.h"
#include "platform/modplay/Render.h"
#include "platform/modplay/modplay.h"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kBufferFrames = 1024;

void renderOneSecond(benchmark::State& state, int busyChannels, int taps) {
  const auto module = modtest::makeTestModule(busyChannels);
  auto mod = modplay::createModule(module, MODPLAY_FLAG_LOOP | MODPLAY_FLAG_RAMP);
  if (!mod) {
    state.SkipWithError("module not accepted");
    return;
  }
  if (taps != modplay::kInterpolationTaps)
    openmpt_module_set_render_param(mod.get(), OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, taps);
  modplay::BlockRenderer renderer(std::move(mod), kRate);
  std::array<std::int16_t, kBufferFrames * 2> buffer{};
  for (auto _ : state) {
    std::size_t done = 0;
    while (done < kRate) {
      done += renderer.render(buffer.data(), std::min(kBufferFrames, kRate - done));
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.counters["taps"] = taps;
  state.counters["channels"] = busyChannels;
}

void BM_RenderSecond_LibrarySetting(benchmark::State& state) {
  renderOneSecond(state, 4, modplay::kInterpolationTaps);
}
void BM_RenderSecond_TwoChannels(benchmark::State& state) { renderOneSecond(state, 2, modplay::kInterpolationTaps); }
void BM_RenderSecond_Taps(benchmark::State& state) { renderOneSecond(state, 4, static_cast<int>(state.range(0))); }

// Creating a fresh module instance is what every start of the music costs.
void BM_CreateModule(benchmark::State& state) {
  const auto module = modtest::makeTestModule(4);
  for (auto _ : state) {
    auto mod = modplay::createModule(module, MODPLAY_FLAG_LOOP | MODPLAY_FLAG_RAMP);
    benchmark::DoNotOptimize(mod.get());
  }
}

} // namespace

BENCHMARK(BM_RenderSecond_LibrarySetting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSecond_TwoChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSecond_Taps)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateModule)->Unit(benchmark::kMicrosecond);
