/*
 * Opens, reads and writes files through raw descriptors, turning a failed system call into an
 * EInOutError with the action, the file name and the system's error text. An InputFile fixes its
 * length at opening, and ReadAt checks its range against that before reading. An OutputFile is
 * written front to back; Close reports a late failure, which the destructor would drop.
 */
#include "graph64/BinaryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "graph64/graph64.h"
#include "platform/files/FileIo.h"

namespace graph64 {
namespace {
[[noreturn]] void Fail(const char* what, const std::string& name, int error) {
  throw EInOutError(std::string(what) + " " + name + ": " + std::strerror(error));
}
}  // namespace

bool FileExists(const std::string& name) {
  struct stat info{};
  return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

InputFile::InputFile(const std::string& name) : name_(name) {
  fd_ = platform::OpenForReading(name);
  if (fd_ < 0) Fail("Cannot open", name, errno);
  struct stat info{};
  if (::fstat(fd_, &info) != 0) {
    // Saved first, since close may overwrite errno; a throwing constructor runs no destructor, so
    // the descriptor is closed by hand.
    const int error = errno;
    ::close(fd_);
    Fail("Cannot examine", name, error);
  }
  // Only a regular file has a length to check a header against.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd_);
    Fail("Cannot read", name, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  }
  size_ = static_cast<uint64_t>(info.st_size);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void InputFile::Require(uint64_t offset, uint64_t count) const {
  // Subtracting avoids overflow in offset + count: with size 100 and offset 90, a count of 20
  // exceeds the remaining 10 and raises.
  if (offset > size_ || count > size_ - offset) throw EInOutError("Read beyond end of file " + name_);
}

void InputFile::ReadAt(uint64_t offset, void* out, size_t count) {
  Require(offset, count);
  const int64_t got = platform::ReadAt(fd_, out, count, offset);
  if (got < 0) Fail("Cannot read", name_, errno);
  // The file shrank after it was opened.
  if (static_cast<uint64_t>(got) < count) throw EInOutError("Read beyond end of file " + name_);
}

OutputFile::OutputFile(const std::string& name) : name_(name) {
  fd_ = platform::CreateForWriting(name);
  if (fd_ < 0) Fail("Cannot create", name, errno);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::Write(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    const ssize_t put = ::write(fd_, p, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write", name_, errno);
    }
    // Zero progress would loop forever and sets no errno, so it is reported as a full disk.
    if (put == 0) Fail("Cannot write", name_, ENOSPC);
    p += put;
    count -= static_cast<size_t>(put);
  }
}

void OutputFile::Close() {
  const int fd = fd_;
  // Cleared before closing, so the destructor cannot close the descriptor again, even after Fail
  // throws.
  fd_ = -1;
  if (::close(fd) != 0) Fail("Cannot write", name_, errno);
}

}  // namespace graph64
