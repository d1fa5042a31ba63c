#include "platform/acelib/writer/PartialVolumes.h"

#include <atomic>
#include <mutex>
#include <string>

#include "platform/acelib/writer/AceWriter.h"

#ifndef _WIN32
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/acelib/core/TerminationSignals.h"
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

// Writers in several threads share the one list; the last to finish empties it.
std::mutex g_lock;
int g_guards = 0;

void RemoveRemembered() {
  const int count = g_count.load(std::memory_order_acquire);
  for (int k = 0; k < count && k < kSlots; ++k)
    if (const char* path = g_paths[k].load(std::memory_order_acquire)) ::unlink(path);
}

}  // namespace

PartialGuard::PartialGuard() {
  const std::lock_guard<std::mutex> lock(g_lock);
  if (g_guards++ == 0) termination::Guard(RemoveRemembered);
}

PartialGuard::~PartialGuard() {
  const std::lock_guard<std::mutex> lock(g_lock);
  if (--g_guards > 0) return;
  termination::Unguard(RemoveRemembered);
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
