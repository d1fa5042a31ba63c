// What presenting one 368 x 289 15-bit frame costs: converting its rows to 32 bits,
// and the whole hand-over through the form's canvas (comparison with the frame
// before, conversion into the window's pixels, the window system's update). Each is
// timed beside a plain memcpy of the 32-bit frame (1.7 x the 15-bit bytes) in the
// thread's CPU time; x_memcpy is the ratio, allocs the memory allocations a frame makes.
// Run with GDK_SCALE=2 the window shows each frame pixel as two by two of the screen's;
// ConvertRowsScaled2 is the conversion that takes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/Pixels.h"
#include "platform/toolkit/Scale.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int Width = 368;
constexpr int Height = 289;
constexpr size_t FrameBytes32 = size_t{Width} * Height * 4;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Pattern(TBitmap& b, uint16_t salt) {
  b.SetPixelFormat(TPixelFormat::pf15bit);
  b.SetWidth(Width);
  b.SetHeight(Height);
  for (int y = 0; y < Height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(b.ScanLine(y));
    for (int x = 0; x < Width; ++x) row[x] = uint16_t((x * 37 + y * 1021 + salt) & 0x7FFF);
  }
}

struct Copy {
  std::vector<uint8_t> from = std::vector<uint8_t>(FrameBytes32, 0x5A);
  std::vector<uint8_t> to = std::vector<uint8_t>(FrameBytes32, 0);
  void operator()() {
    std::memcpy(to.data(), from.data(), FrameBytes32);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
};

template <class Part, class Prepare = void (*)()>
void Measure(benchmark::State& state, Part part, Prepare prepare = [] {}) {
  Copy copy;
  double partSeconds = 0, copySeconds = 0;
  long allocations = 0;
  for (auto _ : state) {
    prepare();
    const long before = alloc_count::Allocations();
    const double t0 = ThreadSeconds();
    part();
    benchmark::ClobberMemory();
    const double t1 = ThreadSeconds();
    allocations += alloc_count::Allocations() - before;
    copy();
    const double t2 = ThreadSeconds();
    partSeconds += t1 - t0;
    copySeconds += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["us"] = partSeconds / n * 1e6;
  state.counters["memcpy_us"] = copySeconds / n * 1e6;
  state.counters["x_memcpy"] = copySeconds > 0 ? partSeconds / copySeconds : 0;
  state.counters["allocs"] = static_cast<double>(allocations) / n;
}

void BM_ConvertRows(benchmark::State& state) {
  TBitmap frame;
  Pattern(frame, 1);
  std::vector<uint32_t> out(size_t{Width} * Height);
  Measure(state, [&] {
    for (int y = 0; y < Height; ++y) Row555ToXrgb(frame.ScanLine(y), Width, out.data() + static_cast<size_t>(y) * Width);
    benchmark::DoNotOptimize(out.data());
  });
}

void BM_ConvertRowsPortable(benchmark::State& state) {
  TBitmap frame;
  Pattern(frame, 1);
  std::vector<uint32_t> out(size_t{Width} * Height);
  Measure(state, [&] {
    for (int y = 0; y < Height; ++y) Row555ToXrgbPortable(frame.ScanLine(y), Width, out.data() + static_cast<size_t>(y) * Width);
    benchmark::DoNotOptimize(out.data());
  });
}

// Each frame row converted once, widened to twice its pixels and copied to the row below, as a window at
// twice the pixels takes it.
void BM_ConvertRowsScaled2(benchmark::State& state) {
  TBitmap frame;
  Pattern(frame, 1);
  std::vector<uint32_t> line(Width), out(size_t{Width} * Height * 4);
  Measure(state, [&] {
    for (int y = 0; y < Height; ++y) {
      uint32_t* row = out.data() + static_cast<size_t>(y) * 4 * Width;
      Row555ToXrgb(frame.ScanLine(y), Width, line.data());
      toolkit::WidenRow(line.data(), Width, 2, row);
      std::memcpy(row + 2 * Width, row, size_t{Width} * 2 * sizeof(uint32_t));
    }
    benchmark::DoNotOptimize(out.data());
  });
}

struct Window {
  TForm form{nullptr};
  Window() {
    form.SetBorderStyle(bsNone);
    form.SetClientSize(Width, Height);
    form.Show();
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
  }
};

// Every pixel differs from the frame before: the most a frame can cost.
void BM_PresentChangedFrame(benchmark::State& state) {
  static Window window;
  TBitmap frames[2];
  Pattern(frames[0], 1);
  Pattern(frames[1], 2);
  // One bitmap whose pixels alternate, as the screen surface's do.
  TBitmap screen;
  Pattern(screen, 1);
  const size_t bytes = size_t(screen.Stride()) * Height;
  int which = 0;
  Measure(
      state, [&] { window.form.Canvas()->Draw(0, 0, &screen); },
      [&] {
        which ^= 1;
        std::memcpy(screen.Bits(), frames[which].Bits(), bytes);
      });
}

// An unchanged frame: the comparison and nothing else.
void BM_PresentSameFrame(benchmark::State& state) {
  static Window window;
  TBitmap screen;
  Pattern(screen, 3);
  window.form.Canvas()->Draw(0, 0, &screen);
  Measure(state, [&] { window.form.Canvas()->Draw(0, 0, &screen); });
}

}  // namespace

BENCHMARK(BM_ConvertRows)->UseManualTime();
BENCHMARK(BM_ConvertRowsPortable)->UseManualTime();
BENCHMARK(BM_ConvertRowsScaled2)->UseManualTime();
BENCHMARK(BM_PresentChangedFrame)->UseManualTime();
BENCHMARK(BM_PresentSameFrame)->UseManualTime();

int main(int argc, char** argv) {
  // The window needs a display: tests/win32window/with-xvfb.sh gives it a private one.
  benchmark::Initialize(&argc, argv);
  TApplication application(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
