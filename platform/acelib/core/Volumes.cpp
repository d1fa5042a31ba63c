/*
 * Gives access to the volumes of an archive, whether they are files on disk or blocks of memory.
 * Each factory returns an opener that turns a volume index into a VolumeFile and also reports the
 * name it used or looked for. A null result means that the volume could not be opened, whereas a
 * failed read from an open file throws. Index 0 is the first volume, and the later names are
 * derived from its name.
 */
#include "platform/acelib/core/Volumes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/acelib/core/Errors.h"
#include "platform/acelib/format/VolumeNames.h"
#include "platform/files/FileIo.h"

namespace ace {
namespace {

// Owns the descriptor and closes it on destruction. ReadAt changes the buffer, so one object must
// not be read from two threads at once.
class FileVolume final : public VolumeFile {
 public:
  FileVolume(int fd, uint64_t size, std::string name) : fd_(fd), size_(size), name_(std::move(name)) {}
  ~FileVolume() override { ::close(fd_); }

  // Headers and the data of small entries come in pieces of a few bytes to a few
  // kilobytes, one after the other: they are served from one larger read.
  size_t ReadAt(uint64_t offset, uint8_t* dst, size_t size) override {
    // Large reads gain nothing from the buffer and leave it as it is, ready for the next small
    // one.
    if (size >= kAhead || offset >= size_) return Direct(offset, dst, size);
    // The whole request must lie in the buffer; a partial overlap reloads from offset. With 262144
    // bytes buffered from 0, a read of 8 at 262140 starts a new buffer at 262140.
    if (offset < bufferAt_ || offset + size > bufferAt_ + buffered_) {
      if (!buffer_) buffer_ = std::make_unique<uint8_t[]>(kAhead);
      buffered_ = 0;  // stays empty should the read fail
      bufferAt_ = offset;
      buffered_ = Direct(offset, buffer_.get(), kAhead);
    }
    const uint64_t from = offset - bufferAt_;
    // Near the end of the file the buffer holds less than was asked for, and the caller gets the
    // short count.
    const size_t n = from >= buffered_ ? 0 : std::min<size_t>(size, buffered_ - static_cast<size_t>(from));
    if (n) std::memcpy(dst, buffer_.get() + from, n);
    return n;
  }
  uint64_t Size() const override { return size_; }

 private:
  static constexpr size_t kAhead = 256 * 1024;

  size_t Direct(uint64_t offset, uint8_t* dst, size_t size) {
    const int64_t n = platform::ReadAt(fd_, dst, size, offset);
    if (n < 0) throw ArchiveError(ErrorKind::kReadArchive, name_, "read failed");
    return static_cast<size_t>(n);
  }

  int fd_;
  uint64_t size_;
  std::string name_;
  std::unique_ptr<uint8_t[]> buffer_;
  uint64_t bufferAt_ = 0;
  size_t buffered_ = 0;
};

// Only borrows the bytes, which must outlive the object.
class MemoryFile final : public VolumeFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t ReadAt(uint64_t offset, uint8_t* dst, size_t size) override {
    if (offset >= size_) return 0;
    // The check above keeps this subtraction from wrapping below zero.
    const size_t n = std::min<uint64_t>(size, size_ - offset);
    std::memcpy(dst, data_ + offset, n);
    return n;
  }
  uint64_t Size() const override { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

std::unique_ptr<VolumeFile> OpenFile(const std::string& path) {
  const int fd = platform::OpenForReading(path);
  if (fd < 0) return nullptr;
  struct stat st;
  // Checks the descriptor rather than the path, so the test and the size belong to the file that
  // was opened. Directories, pipes and devices are refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FileVolume>(fd, static_cast<uint64_t>(st.st_size), path);
}

std::string WithoutExtension(const std::string& path) {
  return path.substr(0, format::ExtensionStart(std::string_view(path)));
}

}  // namespace

std::string VolumeName(const std::string& first, unsigned index, bool upperCase) {
  return format::VolumeFileName(first, index, upperCase);
}

// The letter after the dot decides the case: x.c00 gives x.ace, and x.C00 gives x.ACE. The length
// check keeps that index within the name.
std::string FirstVolumeName(const std::string& later) {
  const std::string base = WithoutExtension(later);
  const bool upper = later.size() > base.size() + 1 && later[base.size() + 1] == 'C';
  return base + (upper ? ".ACE" : ".ace");
}

// Tries the lower-case name, then the upper-case one, then the lettered form for high indexes.
// *name changes only when an alternative opens, so after a failure it holds the lower-case name.
VolumeOpener FileVolumes(std::string firstPath) {
  return [first = std::move(firstPath)](unsigned index, std::string* name) -> std::unique_ptr<VolumeFile> {
    if (index == 0) {
      *name = first;
      return OpenFile(first);
    }
    *name = VolumeName(first, index, false);
    if (auto f = OpenFile(*name)) return f;
    const std::string upper = VolumeName(first, index, true);
    if (auto f = OpenFile(upper)) {
      *name = upper;
      return f;
    }
    // The lettered number is one less than the index, so index 101 looks for .c100.
    if (index > 100) {
      // Some writers keep the letter: .c100, .c101, ...
      const std::string lettered = WithoutExtension(first) + ".c" + std::to_string(index - 1);
      if (auto f = OpenFile(lettered)) {
        *name = lettered;
        return f;
      }
    }
    return nullptr;
  };
}

// The opener copies the pointer, not the bytes: the caller must keep data alive as long as the
// opener or a volume from it is in use.
VolumeOpener MemoryVolume(const uint8_t* data, size_t size, std::string name) {
  return [=](unsigned index, std::string* out) -> std::unique_ptr<VolumeFile> {
    *out = index == 0 ? name : VolumeName(name, index, false);
    if (index != 0) return nullptr;
    return std::make_unique<MemoryFile>(data, size);
  };
}

VolumeOpener MemoryVolumes(std::vector<std::vector<uint8_t>> volumes, std::string name) {
  // Copies of the opener share one set of bytes. The volumes it returns hold plain pointers into
  // that set, so they must not outlive the last copy.
  auto shared = std::make_shared<std::vector<std::vector<uint8_t>>>(std::move(volumes));
  return [shared, name](unsigned index, std::string* out) -> std::unique_ptr<VolumeFile> {
    *out = index == 0 ? name : VolumeName(name, index, false);
    if (index >= shared->size()) return nullptr;
    const auto& v = (*shared)[index];
    return std::make_unique<MemoryFile>(v.data(), v.size());
  };
}

}  // namespace ace
