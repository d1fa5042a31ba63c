// The frame timer. Ticks come from the event loop, never closer together than
// Interval milliseconds (and never than 10), never while disabled, never while a
// tick is still running (a tick that opens a dialog or processes messages gets no
// tick nested inside it), and never inside ProcessMessages. Between ticks the
// thread sleeps in the event loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/toolkit/Component.h"

class TDXTimer : public TComponent {
 public:
  // LagCount: milliseconds since the previous tick divided by Interval, at least 1.
  using TTimerEvent = std::function<void(TObject* Sender, int LagCount)>;

  // Starts as the original did: Interval 1000, ActiveOnly and Enabled true.
  explicit TDXTimer(TComponent* AOwner);
  ~TDXTimer() override;

  int Interval() const { return interval_; }
  void SetInterval(int Milliseconds);
  // Enabling starts the count for the first tick from now.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Enabled);
  // True: no ticks while none of the application's windows is active.
  bool ActiveOnly() const { return activeOnly_; }
  void SetActiveOnly(bool ActiveOnly) { activeOnly_ = ActiveOnly; }

  TTimerEvent OnTimer;

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration Period() const;
  void Fire();
  // The window system's side: a one-shot wake after delay, no wake at all, whether one of the application's
  // windows is active, and sleeping until one is (Fire runs again then).
  void Arm(Clock::duration delay);
  void Disarm();
  static bool ApplicationActive();
  void WaitForActivation();

  struct Native;
  std::unique_ptr<Native> native_;
  std::shared_ptr<bool> alive_;  // a tick handler may free its timer
  int interval_ = 1000;
  bool enabled_ = false;
  bool activeOnly_ = true;
  bool ticking_ = false;
  Clock::time_point previous_;
};
