#include "platform/acelib/core/OutputDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>

#include "platform/acelib/core/PartialFiles.h"
#include "platform/acelib/format/DosTime.h"

namespace ace {
namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A target that cannot take more is told apart from a problem of one entry: the run ends on it.
FsProblem FromErrno(int error, FsProblem otherwise) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return FsProblem::kNoSpace;
    case EROFS:
    case EACCES:
    case EPERM:
      return FsProblem::kWriteProtected;
    default:
      return otherwise;
  }
}

FsProblem Classify(int dirFd, const std::string& name) {
  struct stat st;
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return FsProblem::kSymlink;
    if (!S_ISDIR(st.st_mode)) return FsProblem::kNotDirectory;
  }
  return FsProblem::kCreate;
}

bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  if (slash != std::string::npos && slash > 0) MakeDirs(path.substr(0, slash));
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace

OutputDir::~OutputDir() {
  DropChain(0);
  if (fd_ >= 0) ::close(fd_);
  if (guarded_) partial::UnguardSignals();
}

void OutputDir::SweepOnce(int dirFd) {
  struct stat st;
  if (::fstat(dirFd, &st) != 0) return;
  const std::pair<uint64_t, uint64_t> id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  if (std::find(swept_.begin(), swept_.end(), id) != swept_.end()) return;
  swept_.push_back(id);
  partial::SweepStale(dirFd);
}

bool OutputDir::Open(const std::string& path) {
  const std::string p = path.empty() ? "." : path;
  // The folder the user chose may itself be reached through links; only what lies
  // below it is guarded.
  fd_ = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT && MakeDirs(p)) fd_ = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0 && !guarded_) {
    partial::GuardSignals();
    guarded_ = true;
  }
  return fd_ >= 0;
}

void OutputDir::DropChain(size_t keep) {
  while (chain_.size() > keep) {
    if (chain_.back() >= 0) ::close(chain_.back());
    chain_.pop_back();
    lastParts_.pop_back();
  }
  // The last folder always has its descriptor.
  while (!chain_.empty() && chain_.back() < 0) {
    chain_.pop_back();
    lastParts_.pop_back();
  }
}

int OutputDir::OpenFolder(const std::vector<std::string>& parts, size_t count, FsProblem* problem) {
  // A path deeper than this is walked from its last kept folder each time, so that a hostile
  // one cannot use up the descriptors.
  constexpr size_t kKeptDepth = 32;
  *problem = FsProblem::kNone;
  size_t common = 0;
  while (common < count && common < lastParts_.size() && parts[common] == lastParts_[common]) ++common;
  // The descriptors stay the folders they were opened as, even if a link took a component's
  // place since: nothing is followed either way.
  if (walked_ && common == count && count == lastParts_.size()) return count == 0 ? fd_ : chain_[count - 1];
  while (common > 0 && chain_[common - 1] < 0) --common;
  DropChain(common);
  common = chain_.size();
  int fd = common == 0 ? fd_ : chain_[common - 1];
  bool borrowed = true;  // fd belongs to the chain (or is fd_)
  bool made = false;
  std::string path;
  for (size_t k = 0; k < count; ++k) {
    if (k) path += '/';
    path += parts[k];
  }
  for (size_t k = common; k < count; ++k) {
    const std::string& name = parts[k];
    int next = ::openat(fd, name.c_str(), kDirFlags);
    made = false;
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(fd, name.c_str(), 0777) == 0) {
        made = true;
      } else if (errno != EEXIST) {
        *problem = FromErrno(errno, FsProblem::kCreate);
        if (!borrowed) ::close(fd);
        DropChain(chain_.size());
        walked_ = false;
        return -1;
      }
      next = ::openat(fd, name.c_str(), kDirFlags);
    }
    if (next < 0) {
      *problem = Classify(fd, name);
      if (!borrowed) ::close(fd);
      DropChain(chain_.size());
      walked_ = false;
      return -1;
    }
    if (!borrowed) ::close(fd);
    const bool keep = k < kKeptDepth || k + 1 == count;
    chain_.push_back(keep ? next : -1);
    lastParts_.push_back(name);
    fd = next;
    borrowed = keep;
  }
  // A folder this run made holds no one's partial files.
  if (made) {
    made_.insert(path);
  } else if (made_.find(path) == made_.end()) {
    SweepOnce(fd);
  }
  walked_ = true;
  return fd;
}

Existing Inspect(int dirFd, const std::string& name) {
  struct stat st;
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Existing::kNone;
  if (S_ISDIR(st.st_mode)) return Existing::kDirectory;
  if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return Existing::kReadOnlyFile;
  return Existing::kFile;
}

PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Create(int dirFd, std::string finalName) {
  dirFd_ = dirFd;
  finalName_ = std::move(finalName);
  static std::mt19937_64 rng{std::random_device{}()};
  problem_ = FsProblem::kCreate;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".acex.%012llx.part", static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
    tempName_ = name;
    // Claimed before it exists, so that a handler knows the name the moment the file is there.
    slot_ = partial::Claim(dirFd_, tempName_.c_str());
    fd_ = ::openat(dirFd_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      partial::Created(slot_);
      // Held while this process lives: a later run's sweep leaves the file alone until then.
      ::flock(fd_, LOCK_EX | LOCK_NB);
      problem_ = FsProblem::kNone;
      return true;
    }
    const int error = errno;
    partial::Forget(slot_);
    slot_ = -1;
    if (error != EEXIST) {
      problem_ = FromErrno(error, FsProblem::kCreate);
      break;
    }
  }
  tempName_.clear();
  return false;
}

bool PendingFile::Write(const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      problem_ = FromErrno(errno, FsProblem::kWrite);
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool PendingFile::Commit(uint32_t dosTime, bool readOnly, FsProblem* problem) {
  *problem = FsProblem::kNone;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(DosTimeToUnix(dosTime));
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ::futimens(fd_, times);
  if (readOnly) {
    struct stat st;
    if (::fstat(fd_, &st) == 0) ::fchmod(fd_, st.st_mode & ~static_cast<mode_t>(0222));
  }
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed) {
    *problem = problem_ = FromErrno(errno, FsProblem::kWrite);
    Discard();
    return false;
  }
  if (::renameat(dirFd_, tempName_.c_str(), dirFd_, finalName_.c_str()) != 0) {
    *problem = problem_ = (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST)
                              ? FsProblem::kIsDirectory
                              : FromErrno(errno, FsProblem::kCreate);
    Discard();
    return false;
  }
  partial::Forget(slot_);
  slot_ = -1;
  tempName_.clear();
  dirFd_ = -1;
  return true;
}

void PendingFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Forgotten only once gone: a signal in between still removes it.
  if (!tempName_.empty() && dirFd_ >= 0) ::unlinkat(dirFd_, tempName_.c_str(), 0);
  partial::Forget(slot_);
  slot_ = -1;
  tempName_.clear();
  dirFd_ = -1;
}

int64_t DosTimeToUnix(uint32_t dosTime) {
  const format::CivilTime c = format::CivilFromDosTime(dosTime);
  // mktime looks at the time zone's file again on every call, a system call per entry. Within
  // one hour of local time the answer moves with the minutes and seconds alone, except where
  // the clock changes; localtime_r, which keeps what it read, confirms each such answer.
  // The hour kept is shared by the threads, under a lock that costs nothing beside the call it saves (no
  // thread-local storage: the library is loaded at run time, where that is dynamic and costly to set up).
  static std::mutex cacheLock;
  static int64_t cachedHour = -1;
  static time_t cachedStart = 0;
  const int64_t hour = ((int64_t{c.year} * 13 + c.month) * 32 + c.day) * 24 + c.hour;
  const int into = c.minute * 60 + c.second;
  int64_t knownHour;
  time_t knownStart;
  {
    std::lock_guard<std::mutex> hold(cacheLock);
    knownHour = cachedHour;
    knownStart = cachedStart;
  }
  if (hour == knownHour) {
    const time_t guess = knownStart + into;
    struct tm local;
    if (::localtime_r(&guess, &local) && local.tm_year == c.year - 1900 && local.tm_mon == c.month - 1 &&
        local.tm_mday == c.day && local.tm_hour == c.hour && local.tm_min == c.minute && local.tm_sec == c.second)
      return static_cast<int64_t>(guess);
  }
  struct tm t = {};
  t.tm_sec = c.second;
  t.tm_min = c.minute;
  t.tm_hour = c.hour;
  t.tm_mday = c.day;
  t.tm_mon = c.month - 1;
  t.tm_year = c.year - 1900;
  t.tm_isdst = -1;
  const time_t v = std::mktime(&t);
  if (v == static_cast<time_t>(-1)) return 0;
  std::lock_guard<std::mutex> hold(cacheLock);
  cachedHour = hour;
  cachedStart = v - into;
  return static_cast<int64_t>(v);
}

}  // namespace ace
