#include "platform/acelib/core/PartialFiles.h"

#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace ace::partial {
namespace {

constexpr std::string_view kPrefix = ".acex.";
constexpr std::string_view kSuffix = ".part";
constexpr size_t kHexDigits = 12;

// One run writes one file at a time; a few slots leave room for callers that nest runs.
constexpr int kSlots = 8;
enum SlotState : int { kFree = 0, kFilling = 1, kReady = 2 };

// Read from the signal handler: plain memory and lock-free atomics only.
struct Slot {
  std::atomic<int> state{kFree};
  int dirFd = -1;
  char name[32] = {};
};
Slot g_slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount] = {};
int g_guards = 0;
std::mutex g_guardLock;

void RemoveRemembered() {
  for (Slot& slot : g_slots)
    if (slot.state.load(std::memory_order_acquire) == kReady) ::unlinkat(slot.dirFd, slot.name, 0);
}

void OnSignal(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  RemoveRemembered();
  int k = 0;
  while (k < kSignalCount && kSignals[k] != sig) ++k;
  if (k == kSignalCount) return;
  const struct sigaction& previous = g_previous[k];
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
  errno = savedErrno;
}

bool IsOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == OnSignal;
}

}  // namespace

bool IsPartialName(std::string_view name) {
  if (name.size() != kPrefix.size() + kHexDigits + kSuffix.size()) return false;
  if (name.substr(0, kPrefix.size()) != kPrefix || name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
  for (const char c : name.substr(kPrefix.size(), kHexDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

int Remember(int dirFd, const char* name) {
  if (std::strlen(name) >= sizeof g_slots[0].name) return -1;
  for (int k = 0; k < kSlots; ++k) {
    int expected = kFree;
    if (!g_slots[k].state.compare_exchange_strong(expected, kFilling)) continue;
    g_slots[k].dirFd = dirFd;
    std::strcpy(g_slots[k].name, name);
    g_slots[k].state.store(kReady, std::memory_order_release);
    return k;
  }
  return -1;
}

void Forget(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_slots[slot].state.store(kFilling, std::memory_order_release);
  g_slots[slot].dirFd = -1;
  g_slots[slot].state.store(kFree, std::memory_order_release);
}

void GuardSignals() {
  const std::lock_guard<std::mutex> lock(g_guardLock);
  if (g_guards++ > 0) return;
  for (int k = 0; k < kSignalCount; ++k) {
    g_installed[k] = false;
    if (::sigaction(kSignals[k], nullptr, &g_previous[k]) != 0) continue;
    // Someone who ignores the signal (nohup, a shell's background job) keeps ignoring it.
    if (!(g_previous[k].sa_flags & SA_SIGINFO) && g_previous[k].sa_handler == SIG_IGN) continue;
    if (IsOurs(g_previous[k])) continue;
    struct sigaction ours = {};
    ours.sa_sigaction = OnSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigemptyset(&ours.sa_mask);
    for (const int other : kSignals) ::sigaddset(&ours.sa_mask, other);
    g_installed[k] = ::sigaction(kSignals[k], &ours, nullptr) == 0;
  }
}

void UnguardSignals() {
  const std::lock_guard<std::mutex> lock(g_guardLock);
  if (--g_guards > 0) return;
  for (int k = 0; k < kSignalCount; ++k) {
    if (!g_installed[k]) continue;
    g_installed[k] = false;
    // A handler the host installed meanwhile stays.
    struct sigaction current;
    if (::sigaction(kSignals[k], nullptr, &current) == 0 && IsOurs(current))
      ::sigaction(kSignals[k], &g_previous[k], nullptr);
  }
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  ::sigemptyset(&held);
  for (const int sig : kSignals) ::sigaddset(&held, sig);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void SweepStale(int dirFd) {
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (IsPartialName(e->d_name)) names.emplace_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // A writer holds its partial file locked for as long as it lives; the lock goes with it,
    // however it ended.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dirFd, name.c_str(), 0);
    ::close(fd);
  }
}

}  // namespace ace::partial
