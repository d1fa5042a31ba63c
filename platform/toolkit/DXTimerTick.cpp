// The frame timer's rules, the same on every window system: the backend only arms, disarms and tells whether the
// application is active.
#include "platform/toolkit/DXTimer.h"

#include <algorithm>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Guard.h"

using namespace std::chrono;

namespace {
constexpr milliseconds MinimumPeriod{10};
}  // namespace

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
    Disarm();
    return;
  }
  previous_ = Clock::now();
  // A tick in progress arms the next one when it ends.
  if (!ticking_) Arm(Period());
}

void TDXTimer::Fire() {
  if (!enabled_ || ticking_) return;
  if (activeOnly_ && !ApplicationActive()) {
    WaitForActivation();
    return;
  }
  const Clock::time_point now = Clock::now();
  const Clock::duration elapsed = now - previous_;
  const bool held = Application && Application->InProcessMessages();
  if (elapsed < Period() || held) {
    Arm(std::max<Clock::duration>(Period() - elapsed, held ? milliseconds(1) : Clock::duration::zero()));
    return;
  }
  const auto elapsedMs = duration_cast<milliseconds>(elapsed).count();
  const int lagCount = interval_ > 0 ? static_cast<int>(std::max<long long>(elapsedMs / interval_, 1)) : 1;
  previous_ = now;

  const std::shared_ptr<bool> alive = alive_;
  ticking_ = true;
  // A failure is reported while still ticking, so its message box gets no tick beneath it.
  if (OnTimer) toolkit::Guarded(this, [&] { OnTimer(this, lagCount); });
  if (!*alive) return;
  ticking_ = false;
  if (enabled_) Arm(Period() - (Clock::now() - previous_));
}
