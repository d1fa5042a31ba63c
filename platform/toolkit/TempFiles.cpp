/*
 * Creates uniquely named temporary files and records them for later removal, which may happen
 * inside a signal handler. GetTempFileName picks a starting number, CreateTempFile counts on from
 * it until a name is free, and RememberTempFile stores the name with the device and inode that
 * RemoveRememberedTempFiles compares before it unlinks.
 */
#include "platform/toolkit/TempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/toolkit/Clock.h"

std::string GetTempPath() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

namespace toolkit {
namespace {

// Read by a signal handler: fixed storage, published by an atomic count.
struct Remembered {
  char name[4096];
  dev_t device;
  ino_t inode;
};
constexpr int kRememberedCapacity = 64;
Remembered remembered[kRememberedCapacity];
std::atomic<int> rememberedCount{0};

}  // namespace

void RememberTempFile(const std::string& name) {
  struct stat st;
  const int slot = rememberedCount.load();
  // A name may have at most 4095 bytes, which leaves room for its closing zero; beyond that, or
  // with all 64 slots taken, the file is not remembered.
  if (slot >= kRememberedCapacity || name.size() >= sizeof remembered[0].name) return;
  if (::lstat(name.c_str(), &st) != 0) return;
  std::memcpy(remembered[slot].name, name.c_str(), name.size() + 1);
  remembered[slot].device = st.st_dev;
  remembered[slot].inode = st.st_ino;
  // The count rises only once the slot is filled, so a handler interrupting this function never
  // reads a half-written entry.
  rememberedCount.store(slot + 1);
}

void RemoveRememberedTempFiles() {
  const int count = rememberedCount.load();
  for (int k = 0; k < count; ++k) {
    struct stat st;
    // A name that another process took after ours went away is not ours to remove.
    if (::lstat(remembered[k].name, &st) == 0 && st.st_dev == remembered[k].device &&
        st.st_ino == remembered[k].inode)
      ::unlink(remembered[k].name);
  }
}

std::string CreateTempFile(const std::string& folder, const std::string& prefix, unsigned first) {
  if (folder.empty()) return {};
  std::string base = folder;
  if (base.back() != '/') base += '/';
  base += prefix.substr(0, 3);
  unsigned number = first & 0xFFFF;
  for (unsigned tries = 0; tries < 0xFFFF; ++tries, number = (number + 1) & 0xFFFF) {
    // Starting at 0xFFFF the numbers run FFFF, 0001, 0002 and so on; the 65535 tries visit each
    // number except 0 once.
    if (number == 0) number = 1;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", number);
    const std::string name = base + digits + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      RememberTempFile(name);
      return name;
    }
    // Only a name already taken is worth another number; other errors end the search.
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace toolkit

std::string GetTempFileName(const std::string& Folder, const std::string& Prefix) {
  // Start where another process is unlikely to be counting.
  const unsigned start = (GetTickCount() ^ static_cast<unsigned>(::getpid()) * 2654435761u) >> 8;
  return toolkit::CreateTempFile(Folder, Prefix, start);
}
