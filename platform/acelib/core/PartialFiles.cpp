#include "platform/acelib/core/PartialFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace ace::partial {
namespace {

constexpr std::string_view kPrefix = ".acex.";
constexpr std::string_view kSuffix = ".part";
constexpr size_t kHexDigits = 12;

// One run writes one file at a time; a few slots leave room for callers that nest runs.
constexpr int kSlots = 8;
// kClaimed: the name is chosen and the file may or may not exist yet; kReady: it is ours.
enum SlotState : int { kFree = 0, kFilling = 1, kClaimed = 2, kReady = 3 };

// Read from the signal handler: plain memory and lock-free atomics only.
struct Slot {
  std::atomic<int> state{kFree};
  int dirFd = -1;
  char name[32] = {};
};
Slot g_slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

// A file by a claimed name that nobody holds is ours, caught between its creation and its
// lock, or one a killed run left behind; either may go. open, flock, unlinkat and close are
// plain system calls, safe in a handler.
void RemoveUnheld(int dirFd, const char* name) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(dirFd, name, 0);
  ::close(fd);
}

void RemoveRemembered() {
  for (Slot& slot : g_slots) {
    const int state = slot.state.load(std::memory_order_acquire);
    if (state == kReady) ::unlinkat(slot.dirFd, slot.name, 0);
    if (state == kClaimed) RemoveUnheld(slot.dirFd, slot.name);
  }
}

}  // namespace

bool IsPartialName(std::string_view name) {
  if (name.size() != kPrefix.size() + kHexDigits + kSuffix.size()) return false;
  if (name.substr(0, kPrefix.size()) != kPrefix || name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
  for (const char c : name.substr(kPrefix.size(), kHexDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

int Claim(int dirFd, const char* name) {
  if (std::strlen(name) >= sizeof g_slots[0].name) return -1;
  for (int k = 0; k < kSlots; ++k) {
    int expected = kFree;
    if (!g_slots[k].state.compare_exchange_strong(expected, kFilling)) continue;
    g_slots[k].dirFd = dirFd;
    std::strcpy(g_slots[k].name, name);
    g_slots[k].state.store(kClaimed, std::memory_order_release);
    return k;
  }
  return -1;
}

void Created(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_slots[slot].state.store(kReady, std::memory_order_release);
}

void Forget(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_slots[slot].state.store(kFilling, std::memory_order_release);
  g_slots[slot].dirFd = -1;
  g_slots[slot].state.store(kFree, std::memory_order_release);
}

void GuardSignals() { termination::Guard(RemoveRemembered); }

void UnguardSignals() { termination::Unguard(RemoveRemembered); }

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
