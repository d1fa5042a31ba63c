// Module bytes on Linux: a regular file read with pread, whatever the file position.
#include "platform/modplay/ModuleSource.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modplay {
namespace {

// Reads a module, or a part of one, into memory. FileHandle owns the descriptor and closes it on
// every return path; it cannot be copied, or the descriptor would be closed twice. readModuleFile
// checks the file and the range before it allocates, then readAll fills the buffer completely or
// fails.
class FileHandle {
public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int get() const { return fd_; }

private:
  int fd_;
};

bool readAll(int fd, std::byte* out, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, out, size, at);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false; // error, or the file shrank under us
    out += got;
    size -= static_cast<std::size_t>(got);
    at += got;
  }
  return true;
}

} // namespace

std::optional<std::vector<std::byte>> readModuleFile(const char* path, std::uint32_t offset, std::uint32_t length) {
  if (path == nullptr || path[0] == '\0')
    return std::nullopt;
  FileHandle file(::open(path, O_RDONLY | O_CLOEXEC));
  if (file.get() < 0)
    return std::nullopt;
  struct stat info {};
  // Only a regular file has a size the range can be checked against; a pipe or device is refused.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
    return std::nullopt;
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  // With 1000 bytes, offset 200 and length 0, the size is 800.
  const std::optional<std::uint64_t> size = moduleBytesInFile(fileSize, offset, length);
  if (!size)
    return std::nullopt;
  std::vector<std::byte> bytes(static_cast<std::size_t>(*size));
  if (!readAll(file.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset)))
    return std::nullopt;
  return bytes;
}

} // namespace modplay
