// The frame timer on Windows. Ticks are run by the application's message loop between messages, never by a
// modal loop and never inside ProcessMessages; between ticks the loop sleeps until the next one is due.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/DXTimer.h"

#include <algorithm>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Guard.h"

using namespace std::chrono;

namespace {
constexpr milliseconds MinimumPeriod{10};
}  // namespace

struct TDXTimer::Native {
  TDXTimer* owner = nullptr;
  bool armed = false;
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
      if (n->armed && n->due <= now) {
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

TDXTimer::Clock::duration TDXTimer::Period() const {
  return std::max<Clock::duration>(milliseconds(interval_), MinimumPeriod);
}

void TDXTimer::SetInterval(int Milliseconds) {
  interval_ = std::max(Milliseconds, 0);
  if (enabled_ && !ticking_) Arm(Period() - (Clock::now() - previous_));
}

void TDXTimer::SetEnabled(bool Enabled) {
  if (Enabled == enabled_) return;
  enabled_ = Enabled;
  if (!Enabled) {
    native_->armed = false;
    return;
  }
  previous_ = Clock::now();
  if (!ticking_) Arm(Period());
}

void TDXTimer::Arm(Clock::duration delay) {
  native_->due = Clock::now() + std::max<Clock::duration>(delay, Clock::duration::zero());
  native_->armed = true;
}

void TDXTimer::Fire() {
  if (!enabled_ || ticking_) return;
  const Clock::time_point now = Clock::now();
  const Clock::duration elapsed = now - previous_;
  const bool held = (Application && Application->InProcessMessages()) || (activeOnly_ && GetActiveWindow() == nullptr);
  if (elapsed < Period() || held) {
    Arm(std::max<Clock::duration>(Period() - elapsed, held ? milliseconds(1) : Clock::duration::zero()));
    return;
  }
  const auto elapsedMs = duration_cast<milliseconds>(elapsed).count();
  const int lagCount = interval_ > 0 ? static_cast<int>(std::max<long long>(elapsedMs / interval_, 1)) : 1;
  previous_ = now;

  const std::shared_ptr<bool> alive = alive_;
  ticking_ = true;
  if (OnTimer) toolkit::Guarded(this, [&] { OnTimer(this, lagCount); });
  if (!*alive) return;
  ticking_ = false;
  if (enabled_) Arm(Period() - (Clock::now() - previous_));
}
