// The installer as it ships, plus a count of its frame ticks, printed when it ends. Used to
// measure the frame rate under a real X server; the installer itself carries no counter.
#include <chrono>
#include <cstdio>

#include "app/Unit1.h"
#include "effects/Random.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DXTimer.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  Application->SetTitle("Install");
  SeedRandomFromClock();
  Application->CreateForm(Form1);
  if (!Form1->CreationComplete) return 1;

  using Clock = std::chrono::steady_clock;
  long ticks = 0;
  Clock::time_point first, last;
  const TDXTimer::TTimerEvent tick = Form1->DXTimer1->OnTimer;
  Form1->DXTimer1->OnTimer = [&](TObject* sender, int lagCount) {
    last = Clock::now();
    if (ticks++ == 0) first = last;
    tick(sender, lagCount);
  };
  Application->Run();

  const double seconds = std::chrono::duration<double>(last - first).count();
  std::printf("ticks %ld seconds %.3f per-second %.1f\n", ticks, seconds, ticks > 1 ? (ticks - 1) / seconds : 0.0);
  return 0;
}
