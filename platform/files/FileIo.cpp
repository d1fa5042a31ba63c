/*
 * Opens files by name, reads them at a given offset and tells what a path names, once through the
 * Windows API and once through POSIX calls. ReadAt works on a descriptor from OpenForReading and
 * loops until the request is filled or the file ends. StatPath describes what a link leads to,
 * while KindAt reports the link itself.
 */
#include "platform/files/FileIo.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "platform/files/WidePath.h"
#else
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32

int OpenForReading(const std::string& path) {
  return ::_wopen(WidePath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int CreateForWriting(const std::string& path) {
  return ::_wopen(WidePath(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

// Turns the descriptor into its Windows handle and gives ReadFile the offset in an OVERLAPPED
// structure. A result below size means the file ended there; after an error, bytes already read
// are not reported.
int64_t ReadAt(int fd, void* dst, size_t size, uint64_t offset) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  auto* p = static_cast<char*>(dst);
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    const uint64_t where = offset + done;
    at.Offset = static_cast<DWORD>(where);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    // ReadFile takes a 32-bit count, so a larger request goes in pieces of at most 1 GiB.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handle, p + done, want, &got, &at)) {
      // With an explicit offset, reading at or past the end can fail with this code, which is an
      // ordinary end and not an error.
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      errno = EIO;
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<int64_t>(done);
}

int StatPath(const std::filesystem::path& path, struct stat* st) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    errno = ENOENT;
    return -1;
  }
  // The first query describes the link itself. Opening without FILE_FLAG_OPEN_REPARSE_POINT
  // reaches the target, and FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // Followed: the attributes of what the link names.
    const HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info);
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    if (!ok) {
      errno = ENOENT;
      return -1;
    }
    data.dwFileAttributes = info.dwFileAttributes;
    data.ftLastWriteTime = info.ftLastWriteTime;
    data.nFileSizeHigh = info.nFileSizeHigh;
    data.nFileSizeLow = info.nFileSizeLow;
  }
  *st = {};
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  st->st_mode = static_cast<unsigned short>((folder ? _S_IFDIR : _S_IFREG) | _S_IREAD |
                                            ((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0 : _S_IWRITE));
  // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
  st->st_size = static_cast<decltype(st->st_size)>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) |
                                                   data.nFileSizeLow);
  const uint64_t ticks = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                         data.ftLastWriteTime.dwLowDateTime;
  // A FILETIME counts units of 100 ns from 1601, time_t seconds from 1970. For example,
  // 116444736000000000 ticks are 11644473600 seconds, which gives 0.
  st->st_mtime = static_cast<time_t>(ticks / 10000000ull) - static_cast<time_t>(11644473600ll);
  return 0;
}

PathKind KindAt(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  // Tested before the folder attribute, because a junction or a link to a folder carries both.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) ? PathKind::kOther : PathKind::kFile;
}

#else

int StatPath(const std::filesystem::path& path, struct stat* st) { return ::stat(path.c_str(), st); }

PathKind KindAt(const std::filesystem::path& path) {
  struct stat st {};
  // Any failure counts as missing, also a parent folder that may not be searched.
  if (::lstat(path.c_str(), &st) != 0) return PathKind::kMissing;
  if (S_ISLNK(st.st_mode)) return PathKind::kLink;
  if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
  return S_ISREG(st.st_mode) ? PathKind::kFile : PathKind::kOther;
}

int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int CreateForWriting(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int64_t ReadAt(int fd, void* dst, size_t size, uint64_t offset) {
  auto* p = static_cast<char*>(dst);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      // A signal arrived before anything was read: the same piece is asked for again.
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

#endif

}  // namespace platform
