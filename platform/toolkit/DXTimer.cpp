// The frame timer on Qt: one single-shot timer armed for the time left until the next tick.
#include "platform/toolkit/DXTimer.h"

#include <QGuiApplication>
#include <QTimer>
#include <algorithm>

using namespace std::chrono;

namespace {
// While no window is active the timer waits for the application to become active again; this slow look is only
// for a change of ActiveOnly in the meantime.
constexpr milliseconds InactiveRecheck{250};
}  // namespace

struct TDXTimer::Native {
  QTimer timer;
};

TDXTimer::TDXTimer(TComponent* AOwner)
    : TComponent(AOwner), native_(std::make_unique<Native>()), alive_(std::make_shared<bool>(true)) {
  // The loop sleeps until the shot.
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

void TDXTimer::Arm(Clock::duration delay) {
  // Whole milliseconds, rounded up, so the shot never comes early.
  const auto ms = std::max<milliseconds::rep>(ceil<milliseconds>(delay).count(), 0);
  native_->timer.start(static_cast<int>(std::min<milliseconds::rep>(ms, 1'000'000)));
}

void TDXTimer::Disarm() { native_->timer.stop(); }

bool TDXTimer::ApplicationActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void TDXTimer::WaitForActivation() { Arm(InactiveRecheck); }
