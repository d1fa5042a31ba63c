// Writing ACE archives: stored, ACE 1.0 LZ77 and ACE 2.0 blocked members (with the EXE
// and DELTA filters), folders, solid archives, a main comment, encryption and volumes.
// Archives are built from in-memory entries or from a file tree and go to files
// (NAME.ace, NAME.c00, ...) or to memory. Files are read, packed and written a buffer at
// a time: memory stays bounded by the dictionary whatever their size, and members of
// 4 GiB and more get the format's 64-bit sizes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/acelib/format/ErrorKind.h"
#include "platform/acelib/format/Layout.h"
#include "platform/acelib/writer/DosTime.h"

namespace ace::writer {

using format::ErrorKind;

// What went wrong, as a kind the tools can act on and a message naming the file or option.
class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// Names the archive cannot hold, every one of them with the reason, so that a whole
// payload can be put right at once.
class NameError : public Error {
 public:
  struct Refusal {
    std::string name;
    std::string why;
  };
  explicit NameError(std::vector<Refusal> refused);
  const std::vector<Refusal>& refused() const { return refused_; }

 private:
  static std::string Describe(const std::vector<Refusal>& refused);
  std::vector<Refusal> refused_;
};

struct Entry {
  std::string name;  // relative path with '/' separators
  bool folder = false;
  std::vector<uint8_t> data;     // the contents of a file ...
  std::filesystem::path source;  // ... or, when set, the file to read them from while packing
  uint32_t time = kDosTimeMin;   // DOS date and time (DosTime, DosTimeFromUnix)
  uint32_t attributes = 0;       // DOS attributes; 0 means 0x20 for a file, 0x10 for a folder
};

constexpr int kMinDictionaryBits = 10;
constexpr int kMaxDictionaryBits = 22;
constexpr int kDefaultLevel = 3;
constexpr int kDefaultDictionaryBits = 22;
constexpr unsigned kMaxVolumes = 256;  // the main header numbers volumes in one byte
constexpr size_t kMaxPasswordLength = format::kMaxPasswordLength;

struct Options {
  int level = kDefaultLevel;                    // 0 store, 1 fastest, 2 fast, 3 normal, 4 good, 5 best
  int dictionaryBits = kDefaultDictionaryBits;  // LZ77 window of 2^bits bytes
  bool solid = false;                           // members share one history
  // ACE 2.0 blocked method: x86 code and sampled data (audio, pictures) go through the
  // EXE and DELTA filters where they look useful; the archive then needs an ACE 2.0 reader.
  bool blocked = false;
  std::string comment;                          // main comment, at most 32767 bytes; empty for none
  uint64_t volumeSize = 0;                      // split into volumes of at most this size; 0: one file
  std::optional<uint32_t> time;                 // archive creation time; default: the newest entry's
  bool overwrite = false;                       // WriteArchive: replace an existing archive
  std::string password;                         // encrypts every file's data; empty for none; 50 bytes at most
  // Called now and then while packing, with the bytes of entry contents done so far and
  // the total.
  std::function<void(uint64_t done, uint64_t total)> onProgress;
  // Called after each entry is written, with its packed size.
  std::function<void(const Entry&, uint64_t packedSize)> onEntry;
};

struct Summary {
  unsigned volumes = 0;
  uint64_t originalBytes = 0;
  uint64_t packedBytes = 0;  // of all member data, without headers
  uint64_t archiveBytes = 0;  // of all volumes
};

// The file holding volume `index` (0 is the archive itself): NAME.ace, NAME.c00, NAME.c01,
// ..., NAME.c99, NAME.100, NAME.101, ...
std::filesystem::path VolumeName(const std::filesystem::path& archive, unsigned index);

// Writes the archive to `archive` and, with a volume size, its following volumes. Without
// options.overwrite it refuses when any file of the archive's volume names exists,
// naming every one; with it, stale following volumes of an earlier archive of that name
// are removed too. Nothing is left behind on failure. Throws Error.
Summary WriteArchive(const std::filesystem::path& archive, std::span<const Entry> entries, const Options& options);

// The same archive in memory, one byte vector per volume. Throws Error.
std::vector<std::vector<uint8_t>> BuildArchive(std::span<const Entry> entries, const Options& options);

// The archive in memory in exactly `volumes` volumes (1 to kMaxVolumes): the members are packed once
// and the packed stream is cut at the smallest volume size that gives that count, so the count does
// not change what is packed. options.volumeSize is ignored. Throws Error, also when no volume size
// gives exactly that count (a payload too small for so many volumes).
std::vector<std::vector<uint8_t>> BuildArchiveInVolumes(std::span<const Entry> entries, const Options& options,
                                                        unsigned volumes);

// Entries for files and folders as named on a command line: a file is stored under its
// own name, a folder's contents under paths relative to that folder (the folder itself
// is not an entry). Folders come first, then files, each in name order; times and
// attributes are taken from the file system and contents are read while packing.
// Paths equal to one in `skip` (the archive being written) are left out, and so are
// links to folders and special files, each reported through `onSkip`. Throws Error.
using SkipReport = std::function<void(const std::filesystem::path&, const std::string& why)>;
std::vector<Entry> CollectEntries(std::span<const std::filesystem::path> inputs,
                                  std::span<const std::filesystem::path> skip = {}, const SkipReport& onSkip = {});

}  // namespace ace::writer
