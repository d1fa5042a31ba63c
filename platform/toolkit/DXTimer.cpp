#include "platform/toolkit/DXTimer.h"

#include <QGuiApplication>
#include <QTimer>
#include <algorithm>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Guard.h"

using namespace std::chrono;

namespace {

constexpr milliseconds MinimumPeriod{10};
// While no window is active the timer waits for the application to become active again; this slow look is only
// for a change of ActiveOnly in the meantime.
constexpr milliseconds InactiveRecheck{250};

bool ApplicationActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

}  // namespace

struct TDXTimer::Native {
  QTimer timer;
};

TDXTimer::TDXTimer(TComponent* AOwner)
    : TComponent(AOwner), native_(std::make_unique<Native>()), alive_(std::make_shared<bool>(true)) {
  // One shot armed for the time left until the next tick: the loop sleeps until then.
  native_->timer.setSingleShot(true);
  native_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&native_->timer, &QTimer::timeout, [this] { Fire(); });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(app, &QGuiApplication::applicationStateChanged, &native_->timer, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive && enabled_ && !ticking_) Arm(Period() - (Clock::now() - previous_));
    });
  }
  SetEnabled(true);
}

TDXTimer::~TDXTimer() { *alive_ = false; }

TDXTimer::Clock::duration TDXTimer::Period() const { return std::max<Clock::duration>(milliseconds(interval_), MinimumPeriod); }

void TDXTimer::SetInterval(int Milliseconds) {
  interval_ = std::max(Milliseconds, 0);
  if (enabled_ && !ticking_) Arm(Period() - (Clock::now() - previous_));
}

void TDXTimer::SetEnabled(bool Enabled) {
  if (Enabled == enabled_) return;
  enabled_ = Enabled;
  if (!Enabled) {
    native_->timer.stop();
    return;
  }
  previous_ = Clock::now();
  // A tick in progress arms the next one when it ends.
  if (!ticking_) Arm(Period());
}

void TDXTimer::Arm(Clock::duration delay) {
  // Whole milliseconds, rounded up, so the shot never comes early.
  const auto ms = std::max<milliseconds::rep>(ceil<milliseconds>(delay).count(), 0);
  native_->timer.start(static_cast<int>(std::min<milliseconds::rep>(ms, 1'000'000)));
}

void TDXTimer::Fire() {
  if (!enabled_ || ticking_) return;
  const Clock::time_point now = Clock::now();
  const Clock::duration elapsed = now - previous_;
  if (activeOnly_ && !ApplicationActive()) {
    Arm(InactiveRecheck);
    return;
  }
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
