// Writing entries under the extraction folder without ever leaving it: every path is
// walked component by component from a folder descriptor, symbolic links are never
// followed, and files are written under a temporary name and renamed into place only
// when complete. Partial files go when a termination signal ends the process during a run,
// and those that a killed process left behind go when a later run writes to their folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ace {

enum class FsProblem {
  kNone,
  kSymlink,        // a component is a symbolic link
  kNotDirectory,   // a component exists and is not a folder
  kIsDirectory,    // the file's name is taken by a folder
  kCreate,         // creating failed for another reason
  kWrite,          // writing failed for another reason
  kNoSpace,        // the target is full (disk or quota)
  kWriteProtected, // the target refuses writing (read-only, no permission)
};

class OutputDir {
 public:
  OutputDir() = default;
  ~OutputDir();
  OutputDir(const OutputDir&) = delete;
  OutputDir& operator=(const OutputDir&) = delete;

  // Opens the extraction folder, creating it (and its parents) when missing. From here until
  // the OutputDir goes, a termination signal removes the partial files first.
  bool Open(const std::string& path);

  // Opens the folder made of parts[0..count), creating missing folders. Returns a descriptor
  // that stays the OutputDir's and valid until the next call, or -1 with *problem set.
  int OpenFolder(const std::vector<std::string>& parts, size_t count, FsProblem* problem);

  int Fd() const { return fd_; }

 private:
  void SweepOnce(int dirFd);
  void DropChain(size_t keep);

  int fd_ = -1;
  bool guarded_ = false;
  // The folder opened last: entries come folder by folder, and walking the same path again
  // for each of many small files costs more than writing them.
  std::vector<std::string> lastParts_;
  int lastFd_ = -1;  // where each folder is walked from the top: the one opened last
  // The descriptors of the folders along lastParts_, so that the next folder is walked from
  // the deepest one the two paths share; -1 past a depth not worth a descriptor each, except
  // the last.
  std::vector<int> chain_;
  bool walked_ = false;  // lastParts_ names a folder opened and swept
  std::vector<std::pair<uint64_t, uint64_t>> swept_;  // device and inode of folders swept
  std::unordered_set<std::string> made_;               // folders this run created: nothing to sweep
};

enum class Existing { kNone, kFile, kReadOnlyFile, kDirectory };

// What lies at name inside folder dirFd (a symbolic link counts as a file).
Existing Inspect(int dirFd, const std::string& name);

// A file being written under a temporary name in its final folder.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();  // discards an uncommitted file
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // dirFd stays the caller's and open until the file is committed or discarded.
  bool Create(int dirFd, std::string finalName);
  bool Write(const uint8_t* data, size_t size);
  // After a failed Create, Write or Commit: why.
  FsProblem Problem() const { return problem_; }
  bool OutOfSpace() const { return problem_ == FsProblem::kNoSpace; }
  // Sets time and permissions and renames over finalName.
  bool Commit(uint32_t dosTime, bool readOnly, FsProblem* problem);
  void Discard();

 private:
  int dirFd_ = -1;
  int fd_ = -1;
  std::string tempName_;
  std::string finalName_;
  int slot_ = -1;
  FsProblem problem_ = FsProblem::kNone;
};

// Seconds since the epoch for an MS-DOS date and time in local time; invalid fields
// are clamped to the nearest valid value.
int64_t DosTimeToUnix(uint32_t dosTime);

}  // namespace ace
