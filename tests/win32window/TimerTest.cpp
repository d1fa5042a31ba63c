// The frame timer under the application's loop: ticks never nest, never run inside ProcessMessages or a
// tick's own modal work, and keep their interval; disabling stops them at once.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/toolkit/DXTimer.h"
#include "platform/toolkit/win32/Native.h"
#include "tests/win32window/Support.h"

namespace {

TEST(TimerTest, TicksComeFromTheLoopOneAtATime) {
  TApplication& app = win32test::App();
  TForm* form = nullptr;
  app.CreateForm(form);
  form->SetBorderStyle(bsNone);
  form->SetClientSize(40, 40);
  auto* timer = new TDXTimer(form);
  timer->SetInterval(10);
  timer->SetActiveOnly(false);
  int ticks = 0, depth = 0, deepest = 0, insideProcess = 0;
  std::vector<std::chrono::steady_clock::time_point> when;
  timer->OnTimer = [&](TObject*, int lag) {
    ++depth;
    deepest = std::max(deepest, depth);
    if (app.InProcessMessages()) ++insideProcess;
    EXPECT_GE(lag, 1);
    when.push_back(std::chrono::steady_clock::now());
    // A tick that processes messages gets no tick nested inside it, however long it takes.
    for (int i = 0; i < 3; ++i) app.ProcessMessages();
    if (++ticks == 25) {
      timer->SetEnabled(false);
      form->Close();
    }
    --depth;
  };
  timer->SetEnabled(true);
  app.Run();
  EXPECT_EQ(ticks, 25) << "no tick after disabling";
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(insideProcess, 0);
  for (std::size_t i = 1; i < when.size(); ++i)
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(when[i] - when[i - 1]).count(), 9500) << i;
}

// With ActiveOnly, a timer whose application has no active window sleeps instead of looking again every
// millisecond, and ticks as soon as a window is activated.
TEST(TimerTest, HeldWithoutWakingUntilAWindowIsActive) {
  win32test::App();
  ASSERT_EQ(GetActiveWindow(), nullptr) << "an earlier test left a window active";
  TDXTimer timer(nullptr);
  timer.SetInterval(10);
  ASSERT_TRUE(timer.ActiveOnly());
  int ticks = 0;
  timer.OnTimer = [&](TObject*, int) { ++ticks; };
  Sleep(30);
  toolkit::win32::RunDueTimers();
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(toolkit::win32::TimerWait(), INFINITE) << "the held timer still wakes the loop";

  auto form = win32test::ShownForm(40, 40);
  SetActiveWindow(static_cast<NativeHwnd>(form->Handle()));
  win32test::Settle();
  ASSERT_NE(GetActiveWindow(), nullptr);
  toolkit::win32::RunDueTimers();
  EXPECT_EQ(ticks, 1);
  EXPECT_NE(toolkit::win32::TimerWait(), INFINITE) << "the next tick is not armed";
}

}  // namespace
