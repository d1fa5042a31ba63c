// The frame timer on GTK: one GLib timeout armed for the time left until the next tick.
#include "platform/toolkit/DXTimer.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <map>

#include "platform/toolkit/gtk/Native.h"

using namespace std::chrono;

namespace {
// While no window is active the timer waits for one to become active; this slow look is only for a change of
// ActiveOnly in the meantime.
constexpr milliseconds InactiveRecheck{250};

// Timers waiting for an active window, each with what re-arms it.
std::map<const void*, std::function<void()>>& Waiting() {
  static std::map<const void*, std::function<void()>> timers;
  return timers;
}

}  // namespace

struct TDXTimer::Native {
  guint source = 0;
  TDXTimer* owner = nullptr;

};

TDXTimer::TDXTimer(TComponent* AOwner)
    : TComponent(AOwner), native_(std::make_unique<Native>()), alive_(std::make_shared<bool>(true)) {
  native_->owner = this;
  SetEnabled(true);
}

TDXTimer::~TDXTimer() {
  *alive_ = false;
  Disarm();
}

void TDXTimer::Arm(Clock::duration delay) {
  Disarm();
  // Whole milliseconds, rounded up, so the shot never comes early.
  const auto ms = std::max<milliseconds::rep>(ceil<milliseconds>(delay).count(), 0);
  native_->source = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(std::min<milliseconds::rep>(ms, 1'000'000)),
      [](gpointer data) -> gboolean {
        auto* native = static_cast<Native*>(data);
        native->source = 0;
        native->owner->Fire();
        return G_SOURCE_REMOVE;
      },
      native_.get(), nullptr);
}

void TDXTimer::Disarm() {
  Waiting().erase(this);
  if (native_->source) g_source_remove(native_->source);
  native_->source = 0;
}

bool TDXTimer::ApplicationActive() {
  bool active = false;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w && !active; w = w->next) active = gtk_window_is_active(GTK_WINDOW(w->data));
  g_list_free(windows);
  return active;
}

void TDXTimer::WaitForActivation() {
  Arm(InactiveRecheck);
  Waiting()[this] = [this] {
    if (enabled_ && !ticking_) Arm(Period() - (Clock::now() - previous_));
  };
}

namespace toolkit {

void ApplicationActivated() {
  auto waiting = std::move(Waiting());
  Waiting().clear();
  for (auto& [timer, rearm] : waiting) rearm();
}

}  // namespace toolkit
