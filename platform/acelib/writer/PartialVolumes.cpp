#include "platform/acelib/writer/PartialVolumes.h"

#include <atomic>
#include <mutex>
#include <string>

#include "platform/acelib/writer/AceWriter.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace ace::writer {

#ifndef _WIN32
namespace {

// Every volume of the largest archive, its spill file, and room for a writer nested in another.
constexpr int kSlots = 2 * (kMaxVolumes + 1);

// The handler reads only these: lock-free atomics over strings that stay allocated until
// the guard has put the previous handlers back.
std::atomic<const char*> g_paths[kSlots];
std::atomic<int> g_count{0};
static_assert(std::atomic<const char*>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount] = {};
// Writers in several threads share the one set of handlers; the last to finish puts the
// previous ones back.
std::mutex g_lock;
int g_guards = 0;

void OnSignal(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const int count = g_count.load(std::memory_order_acquire);
  for (int k = 0; k < count && k < kSlots; ++k)
    if (const char* path = g_paths[k].load(std::memory_order_acquire)) ::unlink(path);
  int k = 0;
  while (k < kSignalCount && kSignals[k] != sig) ++k;
  if (k < kSignalCount) {
    const struct sigaction& previous = g_previous[k];
    if (previous.sa_flags & SA_SIGINFO) {
      if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler == SIG_DFL) {
      // Blocked until this handler returns; then it ends the process as it would have.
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

}  // namespace

PartialGuard::PartialGuard() {
  const std::lock_guard<std::mutex> lock(g_lock);
  if (g_guards++ > 0) return;
  for (int k = 0; k < kSignalCount; ++k) {
    g_installed[k] = false;
    if (::sigaction(kSignals[k], nullptr, &g_previous[k]) != 0) continue;
    // nohup or a shell's background job keep ignoring the signal.
    if (!(g_previous[k].sa_flags & SA_SIGINFO) && g_previous[k].sa_handler == SIG_IGN) continue;
    struct sigaction ours = {};
    ours.sa_sigaction = OnSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigemptyset(&ours.sa_mask);
    for (const int other : kSignals) ::sigaddset(&ours.sa_mask, other);
    g_installed[k] = ::sigaction(kSignals[k], &ours, nullptr) == 0;
  }
}

PartialGuard::~PartialGuard() {
  const std::lock_guard<std::mutex> lock(g_lock);
  if (--g_guards > 0) return;
  for (int k = 0; k < kSignalCount; ++k)
    if (g_installed[k]) ::sigaction(kSignals[k], &g_previous[k], nullptr);
  const int count = g_count.exchange(0);
  for (int k = 0; k < count && k < kSlots; ++k) std::free(const_cast<char*>(g_paths[k].exchange(nullptr)));
}

void PartialGuard::Remember(const std::filesystem::path& path) {
  const std::lock_guard<std::mutex> lock(g_lock);
  const int k = g_count.load(std::memory_order_relaxed);
  if (k >= kSlots) return;  // past every volume the format can number: left to the next sweep
  g_paths[k].store(::strdup(path.c_str()), std::memory_order_release);
  g_count.store(k + 1, std::memory_order_release);
}

#else

PartialGuard::PartialGuard() = default;
PartialGuard::~PartialGuard() = default;
void PartialGuard::Remember(const std::filesystem::path&) {}

#endif

void SweepPartials(const std::filesystem::path& archive) {
  std::error_code ec;
  std::filesystem::path spill = archive;
  std::filesystem::remove(spill += ".spool.partial", ec);
  for (unsigned index = 0; index < kMaxVolumes; ++index) {
    std::filesystem::path p = VolumeName(archive, index);
    std::filesystem::remove(p += ".partial", ec);
  }
}

}  // namespace ace::writer
