// The frame timer on Windows. Ticks are run by the application's message loop between messages, never by a
// modal loop and never inside ProcessMessages; between ticks the loop sleeps until the next one is due.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/DXTimer.h"

#include <algorithm>
#include <vector>

using namespace std::chrono;

struct TDXTimer::Native {
  TDXTimer* owner = nullptr;
  bool armed = false;
  // Held until one of the application's windows is active: activating sends the loop messages, after which
  // it looks here, so nothing needs to wake in the meantime.
  bool awaitingActivation = false;
  Clock::time_point due;

  static std::vector<Native*>& All() {
    static std::vector<Native*> timers;
    return timers;
  }
  static void RunDue() {
    const Clock::time_point now = Clock::now();
    // A tick may create or free timers: work on a copy and check each is still there.
    const std::vector<Native*> due = All();
    for (Native* n : due) {
      if (std::find(All().begin(), All().end(), n) == All().end()) continue;
      if (n->awaitingActivation && (!n->owner->activeOnly_ || ApplicationActive())) {
        n->awaitingActivation = false;
        n->owner->Fire();
      } else if (n->armed && n->due <= now) {
        n->armed = false;
        n->owner->Fire();
      }
    }
  }
  static DWORD Wait() {
    const Clock::time_point now = Clock::now();
    DWORD wait = INFINITE;
    for (const Native* n : All()) {
      if (!n->armed) continue;
      const auto left = ceil<milliseconds>(n->due - now).count();
      wait = std::min<DWORD>(wait, static_cast<DWORD>(std::clamp<long long>(left, 0, 1'000'000)));
    }
    return wait;
  }
};

namespace {
// The schedule's functions, handed out by the first timer: they belong to the timer's private part.
DWORD (*waitFunction)() = nullptr;
void (*runFunction)() = nullptr;
}  // namespace

namespace toolkit::win32 {
DWORD TimerWait() { return waitFunction ? waitFunction() : INFINITE; }
void RunDueTimers() {
  if (runFunction) runFunction();
}
}  // namespace toolkit::win32

TDXTimer::TDXTimer(TComponent* AOwner)
    : TComponent(AOwner), native_(std::make_unique<Native>()), alive_(std::make_shared<bool>(true)) {
  native_->owner = this;
  waitFunction = &Native::Wait;
  runFunction = &Native::RunDue;
  Native::All().push_back(native_.get());
  SetEnabled(true);
}

TDXTimer::~TDXTimer() {
  *alive_ = false;
  auto& all = Native::All();
  all.erase(std::remove(all.begin(), all.end(), native_.get()), all.end());
}

void TDXTimer::Arm(Clock::duration delay) {
  native_->due = Clock::now() + std::max<Clock::duration>(delay, Clock::duration::zero());
  native_->armed = true;
  native_->awaitingActivation = false;
}

void TDXTimer::Disarm() {
  native_->armed = false;
  native_->awaitingActivation = false;
}

bool TDXTimer::ApplicationActive() { return GetActiveWindow() != nullptr; }

void TDXTimer::WaitForActivation() {
  native_->armed = false;
  native_->awaitingActivation = true;
}
