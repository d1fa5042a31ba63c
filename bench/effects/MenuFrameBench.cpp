// What one composed menu frame costs on the 368 x 289 15-bit screen, in its
// heaviest state: the larger page assembling with every particle released, all
// stars and dots, the scroller, the words with a hint, the frame artwork. Each
// iteration starts from the same saved state and is timed beside a plain memcpy of
// the screen's bytes in the thread's CPU time (x_memcpy: the frame's time over the
// copy's). allocs counts heap allocations per frame.
//
// The plain benchmarks clear the whole open area and draw the whole artwork every
// frame (the screen keeps no touch map). The Steady ones keep it, as the window
// does, and time a frame that follows one of the same state: only the blocks that
// frame and the one before wrote are cleared and covered. touched is the share of
// the screen's blocks the timed frame wrote, changed the share it tells a presenter
// may have changed (this frame's and the last one's). The Cold ones first push the
// screen, the artwork and everything else out of the core's caches, as the pause
// between two frames of the running window does; memcpy_us stays a warm copy's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <type_traits>
#include <vector>

#include "effects/DotObject.h"
#include "effects/Fonts.h"
#include "effects/Starfield.h"
#include "effects/TextPages.h"
#include "tests/effects/MenuFrame.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace menu_frame;

constexpr size_t ScreenBytes = static_cast<size_t>(Width) * Height * 2;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Everything a frame changes, saved once and put back before each timed frame
// without allocating.
struct Snapshot {
  std::vector<TParticle> particles;
  std::array<TPoint3, StarCount> stars;
  double starAngles[3], dotAngle, scrollOffset, pageOpacity, hoverPhase;
  int32_t scrollIndex, firstAdvance, pageIndex, revealed, holdFrames;
  bool assembling, showing, holding;

  void Save(const TMenuScene& scene) {
    particles = ParticleList;
    std::copy(std::begin(Stars), std::end(Stars), stars.begin());
    starAngles[0] = StarAngleX, starAngles[1] = StarAngleY, starAngles[2] = StarAngleZ;
    dotAngle = DotAngle, scrollOffset = ScrollOffset, pageOpacity = PageOpacity, hoverPhase = scene.Frame.HoverPhase;
    scrollIndex = ScrollIndex, firstAdvance = FirstAdvance, pageIndex = PageIndex, revealed = RevealedCount;
    holdFrames = HoldFrames, assembling = AssemblingPage, showing = ShowingPage, holding = HoldingPage;
  }
  void Restore(TMenuScene& scene) const {
    ParticleList.resize(particles.size());  // within the capacity the page reserved
    std::copy(particles.begin(), particles.end(), ParticleList.begin());
    std::copy(stars.begin(), stars.end(), std::begin(Stars));
    StarAngleX = starAngles[0], StarAngleY = starAngles[1], StarAngleZ = starAngles[2];
    DotAngle = dotAngle, ScrollOffset = scrollOffset, PageOpacity = pageOpacity, scene.Frame.HoverPhase = hoverPhase;
    ScrollIndex = scrollIndex, FirstAdvance = firstAdvance, PageIndex = pageIndex, RevealedCount = revealed;
    HoldFrames = holdFrames, AssemblingPage = assembling, ShowingPage = showing, HoldingPage = holding;
  }
};

enum class State { Assembling, Showing };

enum class Touches { Off, Kept };
enum class Caches { Warm, Cold };

// Reads a block larger than the core's own caches, leaving little else in them.
void EvictCaches() {
  static std::vector<uint8_t> block(8 << 20, 1);
  uint64_t sum = 0;
  for (size_t i = 0; i < block.size(); i += 64) sum += block[i];
  benchmark::DoNotOptimize(sum);
}

struct Bench {
  TMenuScene scene;
  Snapshot snapshot;
  std::vector<uint8_t> copyFrom = std::vector<uint8_t>(ScreenBytes, 0x5A);
  std::vector<uint8_t> copyTo = std::vector<uint8_t>(ScreenBytes, 0);

  Bench(State state, Touches touches) {
    LoadMenuScene(scene, 1);
    scene.Screen.TrackTouches(touches == Touches::Kept);
    // Pointer on "install": the word pulses and its hint is drawn.
    scene.Frame.PointerX = 220;
    scene.Frame.PointerY = 20;
    // Page 0 is the larger one; run until all its particles are out, or until it stands.
    for (int frame = 0; frame < 5000; ++frame) {
      if (state == State::Assembling && RevealedCount >= static_cast<int32_t>(ParticleList.size())) break;
      if (state == State::Showing && ShowingPage) break;
      ComposeMenuFrame(scene);
    }
    snapshot.Save(scene);
  }
};

Bench& BenchFor(State which, Touches touches) {
  static Bench assembling(State::Assembling, Touches::Off);
  static Bench showing(State::Showing, Touches::Off);
  static Bench steadyAssembling(State::Assembling, Touches::Kept);
  static Bench steadyShowing(State::Showing, Touches::Kept);
  if (touches == Touches::Off) return which == State::Assembling ? assembling : showing;
  return which == State::Assembling ? steadyAssembling : steadyShowing;
}

// The share of the screen's blocks marked in a map.
double Share(const TTouchMap& map) {
  if (map.All) return 1;
  long marked = 0;
  for (int32_t y = 0; y < map.Rows; ++y)
    for (int32_t c = 0; c < map.Columns; ++c) marked += map.Marked(c, y);
  return map.Rows * map.Columns > 0 ? static_cast<double>(marked) / (map.Rows * map.Columns) : 0;
}

// The thread's CPU time while running, summed over its runs.
struct Timer {
  double total = 0, since = 0;
  void Start() { since = ThreadSeconds(); }
  void Stop() {
    benchmark::ClobberMemory();
    total += ThreadSeconds() - since;
  }
};

// Times part(scene) from the saved state; a part that takes the timer may stop it
// over what it does not want timed. With kept touches an untimed frame of the same
// state goes first, so the timed part follows a frame, as in the running window.
template <class Part>
void Measure(benchmark::State& state, State which, Part part, Touches touches = Touches::Off,
             Caches caches = Caches::Warm) {
  Bench& bench = BenchFor(which, touches);
  double partSeconds = 0, copySeconds = 0, touched = 0, changed = 0;
  long allocations = 0;
  for (auto _ : state) {
    bench.snapshot.Restore(bench.scene);
    if (touches == Touches::Kept) {
      ComposeMenuFrame(bench.scene);
      bench.snapshot.Restore(bench.scene);
      bench.scene.Screen.ChangesShown();
    }
    if (caches == Caches::Cold) EvictCaches();
    const long before = alloc_count::Allocations();
    Timer timer;
    timer.Start();
    if constexpr (std::is_invocable_v<Part, TMenuScene&, Timer&>) part(bench.scene, timer);
    else part(bench.scene);
    timer.Stop();
    allocations += alloc_count::Allocations() - before;
    if (TTouchMap* marks = bench.scene.Screen.Touches()) {
      touched += Share(*marks);
      changed += Share(bench.scene.Screen.ChangedBlocks());
    }
    const double t1 = ThreadSeconds();
    std::memcpy(bench.copyTo.data(), bench.copyFrom.data(), ScreenBytes);
    benchmark::DoNotOptimize(bench.copyTo.data());
    benchmark::ClobberMemory();
    const double t2 = ThreadSeconds();
    partSeconds += timer.total;
    copySeconds += t2 - t1;
    state.SetIterationTime(timer.total);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["us"] = partSeconds / iterations * 1e6;
  state.counters["memcpy_us"] = copySeconds / iterations * 1e6;
  state.counters["x_memcpy"] = copySeconds > 0 ? partSeconds / copySeconds : 0;
  state.counters["allocs"] = static_cast<double>(allocations) / iterations;
  state.counters["particles"] = static_cast<double>(ParticleList.size());
  state.counters["dots"] = DotCount;
  if (touches == Touches::Kept) {
    state.counters["touched"] = touched / iterations;
    state.counters["changed"] = changed / iterations;
  }
}

void BM_MenuFrameAssembling(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) { ComposeMenuFrame(scene); });
}

// The page standing at full weight: one whole-screen blend instead of the particles.
void BM_MenuFrameShowing(benchmark::State& state) {
  Measure(state, State::Showing, [](TMenuScene& scene) { ComposeMenuFrame(scene); });
}

// The parts of the heaviest frame, each on its own.
void BM_Starfield(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) {
    AdvanceStarAngles();
    DrawStarfield(scene.Screen);
  });
}

void BM_DotObject(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) { DrawDotObject(scene.Screen); });
}

void BM_StepParticles(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) { StepParticles(scene.Screen); });
}

void BM_Scroller(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) {
    scene.Screen.FillRect(0, 266, Width, Height, scene.Screen.MakeColor(0, 0, 40));
    DrawScroller(scene.Screen);
  });
}

void ClearAndArtwork(TMenuScene& scene);

void BM_ClearAndFrameArtwork(benchmark::State& state) { Measure(state, State::Assembling, ClearAndArtwork); }

void BM_PageAtFullWeight(benchmark::State& state) {
  Measure(state, State::Showing, [](TMenuScene& scene) { FadeTextPage(scene.Screen); });
}

// The frames above, each following a frame of the same state with the touches kept.
void BM_MenuFrameAssemblingSteady(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) { ComposeMenuFrame(scene); }, Touches::Kept);
}

void BM_MenuFrameShowingSteady(benchmark::State& state) {
  Measure(state, State::Showing, [](TMenuScene& scene) { ComposeMenuFrame(scene); }, Touches::Kept);
}

// The parts that mark single pixels, with the touches kept.
void BM_StarfieldSteady(benchmark::State& state) {
  Measure(
      state, State::Assembling,
      [](TMenuScene& scene) {
        AdvanceStarAngles();
        DrawStarfield(scene.Screen);
      },
      Touches::Kept);
}

void BM_DotObjectSteady(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) { DrawDotObject(scene.Screen); }, Touches::Kept);
}

void BM_StepParticlesSteady(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) { StepParticles(scene.Screen); }, Touches::Kept);
}

// The clear and the artwork of such a frame: what lies between them is drawn untimed.
void SteadyClearAndArtwork(TMenuScene& scene, Timer& timer) {
  BeginCoveredFrame(scene.Screen, 0, 0, *scene.FrameOverlay, scene.Screen.MakeColor(0, 0, 40));
  timer.Stop();
  DrawSceneUnderArtwork(scene.Frame);
  timer.Start();
  DrawFrameCover(scene.Screen, 0, 0, *scene.FrameOverlay);
}

void BM_ClearAndFrameArtworkSteady(benchmark::State& state) {
  Measure(state, State::Assembling, SteadyClearAndArtwork, Touches::Kept);
}

// The heaviest frame and the clear with the artwork from cold caches, whole and steady.
void BM_MenuFrameAssemblingCold(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) { ComposeMenuFrame(scene); }, Touches::Off, Caches::Cold);
}

void BM_MenuFrameAssemblingSteadyCold(benchmark::State& state) {
  Measure(state, State::Assembling, [](TMenuScene& scene) { ComposeMenuFrame(scene); }, Touches::Kept,
          Caches::Cold);
}

void ClearAndArtwork(TMenuScene& scene) {
  // As a frame does it: the open areas cleared, the artwork's runs copied.
  FillUncovered(scene.Screen, 0, 0, *scene.FrameOverlay, scene.Screen.MakeColor(0, 0, 40));
  scene.Screen.Draw(0, 0, *scene.FrameOverlay);
}

void BM_ClearAndFrameArtworkCold(benchmark::State& state) {
  Measure(state, State::Assembling, ClearAndArtwork, Touches::Off, Caches::Cold);
}

void BM_ClearAndFrameArtworkSteadyCold(benchmark::State& state) {
  Measure(state, State::Assembling, SteadyClearAndArtwork, Touches::Kept, Caches::Cold);
}

}  // namespace

BENCHMARK(BM_MenuFrameAssembling)->UseManualTime();
BENCHMARK(BM_MenuFrameShowing)->UseManualTime();
BENCHMARK(BM_Starfield)->UseManualTime();
BENCHMARK(BM_DotObject)->UseManualTime();
BENCHMARK(BM_StepParticles)->UseManualTime();
BENCHMARK(BM_Scroller)->UseManualTime();
BENCHMARK(BM_ClearAndFrameArtwork)->UseManualTime();
BENCHMARK(BM_PageAtFullWeight)->UseManualTime();
BENCHMARK(BM_MenuFrameAssemblingSteady)->UseManualTime();
BENCHMARK(BM_MenuFrameShowingSteady)->UseManualTime();
BENCHMARK(BM_StarfieldSteady)->UseManualTime();
BENCHMARK(BM_DotObjectSteady)->UseManualTime();
BENCHMARK(BM_StepParticlesSteady)->UseManualTime();
BENCHMARK(BM_ClearAndFrameArtworkSteady)->UseManualTime();
BENCHMARK(BM_MenuFrameAssemblingCold)->UseManualTime();
BENCHMARK(BM_MenuFrameAssemblingSteadyCold)->UseManualTime();
BENCHMARK(BM_ClearAndFrameArtworkCold)->UseManualTime();
BENCHMARK(BM_ClearAndFrameArtworkSteadyCold)->UseManualTime();

BENCHMARK_MAIN();
