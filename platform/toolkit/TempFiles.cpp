#include "platform/toolkit/TempFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/toolkit/Clock.h"

std::string GetTempPath() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

namespace toolkit {

std::string CreateTempFile(const std::string& folder, const std::string& prefix, unsigned first) {
  if (folder.empty()) return {};
  std::string base = folder;
  if (base.back() != '/') base += '/';
  base += prefix.substr(0, 3);
  unsigned number = first & 0xFFFF;
  for (unsigned tries = 0; tries < 0xFFFF; ++tries, number = (number + 1) & 0xFFFF) {
    if (number == 0) number = 1;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", number);
    const std::string name = base + digits + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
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
