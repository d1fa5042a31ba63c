// The frame timer: cadence, enabling, LagCount, no nested ticks, no busy waiting.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Support.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DXTimer.h"
#include "platform/toolkit/Dialogs.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Runs a TDXTimer under the toolkit's event loop and checks when its handler is called, with real
// waits and steady_clock stamps. Most tests build a FrameTimer, whose handler logs a Tick for each
// call; some swap in a handler that sleeps, stops the timer, throws or opens a dialog inside a
// tick. The usual order is to enable the timer, turn the event loop with test::WaitFor or
// drive::Wait, disable it, and then judge the logged list. Blocking the thread without turning the
// loop must give no ticks at all.
struct Tick {
  steady_clock::time_point at;
  int lagCount;
};

// A timer as the installer sets it up, stopped.
struct FrameTimer {
  TDXTimer timer{nullptr};
  std::vector<Tick> ticks;
  FrameTimer(int interval = 10) {
    timer.SetEnabled(false);
    // A new timer has ActiveOnly set, which holds ticks back while no window is active; most tests
    // here show none and would wait in vain.
    timer.SetActiveOnly(false);
    timer.SetInterval(interval);
    // The handler captures this, so a FrameTimer must stay where it was built: a copy's handler
    // would still log into the old object.
    timer.OnTimer = [this](TObject* sender, int lag) {
      EXPECT_EQ(sender, &timer);
      ticks.push_back({steady_clock::now(), lag});
    };
  }
};

// Counts the calling thread only, and only while it runs, so time spent blocked adds nothing. A
// single reading means little; subtract two.
nanoseconds ThreadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return seconds(t.tv_sec) + nanoseconds(t.tv_nsec);
}

}  // namespace

TEST(DXTimer, StartsAsTheOriginalComponentDid) {
  TDXTimer timer(nullptr);
  EXPECT_EQ(timer.Interval(), 1000);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_TRUE(timer.ActiveOnly());
}

TEST(DXTimer, TicksOnlyFromTheEventLoopAndNeverCloserThanTheInterval) {
  for (int interval : {0, 1, 10, 25}) {
    SCOPED_TRACE(interval);
    FrameTimer t(interval);
    // Taken before enabling, so the measured delay can't come out shorter than the timer's own
    // wait.
    const auto enabledAt = steady_clock::now();
    t.timer.SetEnabled(true);
    std::this_thread::sleep_for(30ms);
    EXPECT_TRUE(t.ticks.empty()) << "a tick without the event loop running";
    ASSERT_TRUE(test::WaitFor([&] { return t.ticks.size() >= 6; }));
    const auto wall = steady_clock::now() - enabledAt;
    t.timer.SetEnabled(false);

    // Intervals under 10 are held to 10 ms: 0 and 1 give a period of 10, 25 stays 25.
    const auto period = milliseconds(std::max(interval, 10));
    EXPECT_GE(t.ticks.front().at - enabledAt, period);
    // The division drops the remainder: six ticks at 10 ms need at least 50 ms of wall time, since
    // 50 / 10 + 1 = 6.
    EXPECT_LE(static_cast<long long>(t.ticks.size()), wall / period + 1);
    // A late tick may be followed by a punctual one, so a single gap may shrink to half a period;
    // the check above still bounds the overall rate.
    for (size_t i = 1; i < t.ticks.size(); ++i) EXPECT_GE(t.ticks[i].at - t.ticks[i - 1].at, period / 2);
  }
}

TEST(DXTimer, NoTickWhileDisabledAndEnablingRestartsTheCount) {
  FrameTimer t;
  drive::Wait(80);
  EXPECT_TRUE(t.ticks.empty());

  t.timer.SetEnabled(true);
  ASSERT_TRUE(test::WaitFor([&] { return !t.ticks.empty(); }));
  t.timer.SetEnabled(false);
  const size_t seen = t.ticks.size();
  drive::Wait(200);
  EXPECT_EQ(t.ticks.size(), seen);

  // However long it was off, the first tick after enabling waits a full interval.
  const auto enabledAt = steady_clock::now();
  t.timer.SetEnabled(true);
  ASSERT_TRUE(test::WaitFor([&] { return t.ticks.size() > seen; }));
  EXPECT_GE(t.ticks[seen].at - enabledAt, 10ms);
  // Counted from the last tick, 200 ms ago, the lag would be 20.
  EXPECT_LT(t.ticks[seen].lagCount, 20);
}

TEST(DXTimer, DisablingInsideATickStopsAtOnce) {
  FrameTimer t;
  t.timer.OnTimer = [&](TObject*, int lag) {
    t.ticks.push_back({steady_clock::now(), lag});
    t.timer.SetEnabled(false);
  };
  t.timer.SetEnabled(true);
  ASSERT_TRUE(test::WaitFor([&] { return !t.ticks.empty(); }));
  drive::Wait(80);
  EXPECT_EQ(t.ticks.size(), 1u);
}

TEST(DXTimer, LagCountIsTheElapsedIntervalsSinceThePreviousTick) {
  FrameTimer t;
  t.timer.OnTimer = [&](TObject*, int lag) {
    t.ticks.push_back({steady_clock::now(), lag});
    // The stamp is pushed before this sleep, so the gap to the second tick includes all 35 ms.
    if (t.ticks.size() == 1) std::this_thread::sleep_for(35ms);
  };
  t.timer.SetEnabled(true);
  ASSERT_TRUE(test::WaitFor([&] { return t.ticks.size() >= 2; }));
  t.timer.SetEnabled(false);
  EXPECT_GE(t.ticks[0].lagCount, 1);
  // The previous tick started at least 35 ms before: three whole intervals.
  EXPECT_GE(t.ticks[1].lagCount, 3);
  // Cut to whole milliseconds and then to whole intervals: a gap of 38 ms allows a lag of 3, not
  // 4.
  const auto sincePrevious = duration_cast<milliseconds>(t.ticks[1].at - t.ticks[0].at).count();
  EXPECT_LE(t.ticks[1].lagCount, sincePrevious / 10);
}

TEST(DXTimer, NoTickNestsInsideATickThatProcessesMessagesOrShowsADialog) {
  FrameTimer t;
  // The -1 makes the final check fail if the dialog part never ran to its end.
  int depth = 0, deepest = 0, ticksDuringDialog = -1;
  t.timer.OnTimer = [&](TObject*, int lag) {
    ++depth;
    deepest = std::max(deepest, depth);
    t.ticks.push_back({steady_clock::now(), lag});
    if (t.ticks.size() == 1) {
      const auto until = steady_clock::now() + 60ms;
      while (steady_clock::now() < until) Application->ProcessMessages();
      drive::Wait(40);  // a nested event loop of its own
      const size_t before = t.ticks.size();
      // Must be scheduled before MessageBox, which does not return until the dialog is answered.
      drive::Later(60, [] { drive::Answer(IDOK); });
      MessageBox(nullptr, "tick", "tick", MB_OK);
      ticksDuringDialog = static_cast<int>(t.ticks.size() - before);
    }
    --depth;
  };
  t.timer.SetEnabled(true);
  // Ticks two and three show that the timer goes on after the nested loops of the first.
  ASSERT_TRUE(test::WaitFor([&] { return t.ticks.size() >= 3; }));
  t.timer.SetEnabled(false);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(ticksDuringDialog, 0);
}

TEST(DXTimer, NoTickInsideProcessMessagesOutsideATick) {
  FrameTimer t;
  t.timer.SetEnabled(true);
  const auto until = steady_clock::now() + 80ms;
  while (steady_clock::now() < until) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(t.ticks.empty());
  // Back in the event loop the ticks come.
  EXPECT_TRUE(test::WaitFor([&] { return !t.ticks.empty(); }));
}

TEST(DXTimer, AHandlerMayFreeItsTimer) {
  auto* timer = new TDXTimer(nullptr);
  timer->SetActiveOnly(false);
  timer->SetInterval(10);
  int ticks = 0;
  // The delete also destroys the OnTimer this lambda was stored in, so nothing may follow it in
  // the handler.
  timer->OnTimer = [&](TObject*, int) {
    ++ticks;
    delete timer;
  };
  ASSERT_TRUE(test::WaitFor([&] { return ticks > 0; }));
  drive::Wait(40);
  EXPECT_EQ(ticks, 1);
}

TEST(DXTimer, AFailingTickIsReportedWithNoTickUnderItsMessage) {
  FrameTimer t;
  std::string caption, text;
  size_t ticksWhileShown = 0;
  t.timer.OnTimer = [&](TObject*, int lag) {
    t.ticks.push_back({steady_clock::now(), lag});
    if (t.ticks.size() == 1) {
      // Scheduled before the throw, but run after the handler has been left, so it may use only
      // the test's own variables and not lag.
      drive::Later(50, [&] {
        const auto box = drive::ShownDialog();
        ASSERT_TRUE(box.has_value());
        caption = box->caption;
        text = box->text;
        // The failing tick itself is taken off, so 0 means none came while the message was up.
        ticksWhileShown = t.ticks.size() - 1;
        drive::Key(VK_RETURN);
      });
      throw std::runtime_error("frame failed");
    }
  };
  Application->SetTitle("Install");
  t.timer.SetEnabled(true);
  ASSERT_TRUE(test::WaitFor([&] { return t.ticks.size() >= 2; }));
  t.timer.SetEnabled(false);
  EXPECT_EQ(text, "frame failed");
  EXPECT_EQ(caption, "Install");
  EXPECT_EQ(ticksWhileShown, 0u);
}

TEST(DXTimer, WaitsInTheEventLoopInsteadOfSpinning) {
  FrameTimer t;
  t.timer.SetEnabled(true);
  const auto wallStart = steady_clock::now();
  // Read after wallStart, and its end before the wall clock's, so the CPU span lies inside the
  // wall span.
  const auto cpuStart = ThreadCpuTime();
  drive::Wait(400);
  const auto cpu = ThreadCpuTime() - cpuStart;
  const auto wall = steady_clock::now() - wallStart;
  t.timer.SetEnabled(false);
  EXPECT_FALSE(t.ticks.empty());
  // A loop that polls would burn the whole wall time.
  EXPECT_LT(cpu, wall / 2) << duration_cast<milliseconds>(cpu).count() << " ms of CPU in "
                           << duration_cast<milliseconds>(wall).count() << " ms";
}

TEST(DXTimer, HeldWhileNoWindowIsActiveWithoutWakingAndResumesOnActivation) {
  // No window of the program is on screen between tests.
  drive::Wait(50);
  FrameTimer t;
  t.timer.SetActiveOnly(true);
  t.timer.SetEnabled(true);
  // Each blocking turn of the event loop is one wake-up.
  const int wakeups = drive::Wakeups(300);
  EXPECT_TRUE(t.ticks.empty());
  // Re-arming at every millisecond would wake the loop some 300 times here.
  EXPECT_LT(wakeups, 30);

  TForm window(nullptr);
  test::ShowForm(window, 50, 50);
  // The timer was not enabled again: activating the window alone must release the held ticks.
  EXPECT_TRUE(test::WaitFor([&] { return !t.ticks.empty(); }));
  t.timer.SetEnabled(false);
}
