/*
 * Writes and creates files through one opening helper, and removes files and makes folders.
 * OpenPrivate adds the flags both uses share, and its caller chooses between truncating and
 * insisting on a new file. Failures are returned as errno values, taken directly after the call
 * that failed.
 */
#include "platform/files/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <direct.h>
#include <io.h>

#include "platform/files/WidePath.h"
#else
#include <unistd.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32
// A user's temporary folder is private on Windows, so the default rights serve.
int OpenPrivate(const std::string& path, int how) {
  return ::_wopen(WidePath(path).c_str(), how | _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}
constexpr int kTruncate = _O_TRUNC;
constexpr int kExclusive = _O_EXCL;
#else
// O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The mode
// counts only when the file is created.
int OpenPrivate(const std::string& path, int how) {
  return ::open(path.c_str(), how | O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}
constexpr int kTruncate = O_TRUNC;
constexpr int kExclusive = O_EXCL;
#endif

int ErrorOf(int result) { return result == 0 ? 0 : errno; }

}  // namespace

WriteFailure WritePrivateFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const int fd = OpenPrivate(path, kTruncate);
  if (fd < 0) return {errno, false};
  std::size_t done = 0;
  while (done < bytes.size()) {
    // The C runtime's write takes an unsigned count on Windows: whole gigabytes at most.
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 30);
    const auto n = ::write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, so EIO stands in; otherwise 0 would read as
      // success. The value is saved before close can change it.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return {error, true};
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result decides too.
  return {ErrorOf(::close(fd)), true};
}

// Checking and creating are one step in the system, so of two callers with the same path only one
// succeeds.
int CreateNewPrivateFile(const std::string& path) {
  const int fd = OpenPrivate(path, kExclusive);
  if (fd < 0) return errno;
  return ErrorOf(::close(fd));
}

#ifdef _WIN32
int RemoveFile(const std::string& path) { return ErrorOf(::_wunlink(WidePath(path).c_str())); }
int MakeFolder(const std::string& path) { return ErrorOf(::_wmkdir(WidePath(path).c_str())); }
#else
int RemoveFile(const std::string& path) { return ErrorOf(::unlink(path.c_str())); }
int MakeFolder(const std::string& path) { return ErrorOf(::mkdir(path.c_str(), 0777)); }
#endif

}  // namespace platform
