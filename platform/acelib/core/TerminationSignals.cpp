/*
 * Runs the registered cleanups when a termination signal arrives, then passes the signal on to
 * whatever handled it before. Guard and Unguard keep a small table of cleanups under a mutex; the
 * first guard installs the handlers and the last one to go restores the old ones. The handler
 * takes no lock: it reads the cleanups through atomics, and the saved actions are stored before it
 * is installed. SignalsHeld is separate and only changes the calling thread's signal mask.
 */
#include "platform/acelib/core/TerminationSignals.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace ace::termination {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The reader's and the writer's, with room to spare.
constexpr int kCleanups = 4;
// Read from the handler: lock-free atomics only.
std::atomic<Cleanup> g_cleanups[kCleanups];
static_assert(std::atomic<Cleanup>::is_always_lock_free);
// Parallel to g_cleanups and used only under g_lock; the handler never reads it.
int g_nesting[kCleanups] = {};

struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount] = {};
int g_guards = 0;
std::mutex g_lock;

// Cleanups go first because the previous handler or the default action may not return. errno is
// restored for the interrupted code, which may be about to read it.
void OnSignal(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  for (auto& slot : g_cleanups)
    if (const Cleanup cleanup = slot.load(std::memory_order_acquire)) cleanup();
  int k = 0;
  while (k < kSignalCount && kSignals[k] != sig) ++k;
  if (k < kSignalCount) {
    const struct sigaction& previous = g_previous[k];
    // The flag tells which of the two handler fields is valid, so it must be tested before either
    // is used.
    if (previous.sa_flags & SA_SIGINFO) {
      if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler == SIG_DFL) {
      // The signal stays blocked until this handler returns, and then ends the process as it
      // would have without us.
      struct sigaction fallback = {};
      fallback.sa_handler = SIG_DFL;
      ::sigemptyset(&fallback.sa_mask);
      ::sigaction(sig, &fallback, nullptr);
      ::raise(sig);
    } else if (previous.sa_handler != SIG_IGN) {
      previous.sa_handler(sig);
    }
  }
  errno = savedErrno;
}

bool IsOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == OnSignal;
}

void Install() {
  for (int k = 0; k < kSignalCount; ++k) {
    g_installed[k] = false;
    // Saves the old action before ours goes in, so a signal that arrives right after installation
    // finds it.
    if (::sigaction(kSignals[k], nullptr, &g_previous[k]) != 0) continue;
    // Someone who ignores the signal (nohup, a shell's background job) keeps ignoring it.
    if (!(g_previous[k].sa_flags & SA_SIGINFO) && g_previous[k].sa_handler == SIG_IGN) continue;
    if (IsOurs(g_previous[k])) continue;
    struct sigaction ours = {};
    ours.sa_sigaction = OnSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigemptyset(&ours.sa_mask);
    // Blocks the other two signals during the handler, so they cannot interrupt a cleanup on the
    // same thread.
    for (const int other : kSignals) ::sigaddset(&ours.sa_mask, other);
    g_installed[k] = ::sigaction(kSignals[k], &ours, nullptr) == 0;
  }
}

void Uninstall() {
  for (int k = 0; k < kSignalCount; ++k) {
    if (!g_installed[k]) continue;
    g_installed[k] = false;
    // A handler the host installed meanwhile stays.
    struct sigaction current;
    if (::sigaction(kSignals[k], nullptr, &current) == 0 && IsOurs(current))
      ::sigaction(kSignals[k], &g_previous[k], nullptr);
  }
}

}  // namespace

void Guard(Cleanup cleanup) {
  const std::lock_guard<std::mutex> lock(g_lock);
  // -1 means no free slot yet, -2 that the cleanup is already registered and only its nesting
  // grew. With every slot taken nothing is stored, but the guard still counts towards g_guards.
  int free = -1;
  for (int k = 0; k < kCleanups; ++k) {
    if (g_cleanups[k].load(std::memory_order_relaxed) == cleanup) {
      ++g_nesting[k];
      free = -2;
      break;
    }
    if (free == -1 && g_cleanups[k].load(std::memory_order_relaxed) == nullptr) free = k;
  }
  if (free >= 0) {
    g_nesting[free] = 1;
    g_cleanups[free].store(cleanup, std::memory_order_release);
  }
  // Comes after the store, so the handlers find the cleanup from their first signal on.
  if (g_guards++ == 0) Install();
}

void Unguard(Cleanup cleanup) {
  const std::lock_guard<std::mutex> lock(g_lock);
  for (int k = 0; k < kCleanups; ++k)
    if (g_cleanups[k].load(std::memory_order_relaxed) == cleanup && --g_nesting[k] == 0)
      g_cleanups[k].store(nullptr, std::memory_order_release);
  if (g_guards > 0 && --g_guards == 0) Uninstall();
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  ::sigemptyset(&held);
  for (const int sig : kSignals) ::sigaddset(&held, sig);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

// Restores the saved mask instead of unblocking, so an inner object leaves the signals held for
// the outer one. It has to run on the thread that made it.
SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace ace::termination
