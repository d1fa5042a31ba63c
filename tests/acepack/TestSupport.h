// Shared fixtures of the archive writer's tests: generated contents, temporary folders,
// a small independent walker over archive headers, the two readers (ours in process,
// Debian's unace as a process) and the table of round-trip cases.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/acelib/writer/AceWriter.h"

namespace acepack_test {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Deterministic contents of different kinds.
Bytes Text(size_t size, uint32_t seed);     // words, punctuation and line breaks
Bytes Records(size_t size, uint32_t seed);  // binary records with slowly changing fields
Bytes Noise(size_t size, uint32_t seed);    // incompressible
Bytes Samples(size_t size, uint32_t seed);  // 16-bit stereo sound
Bytes Pixels(size_t size, uint32_t seed);   // 24-bit picture rows

// 2024-01-02 03:04:06.
constexpr uint32_t kTime = 0x58221883;

ace::writer::Entry File(std::string name, Bytes data, uint32_t time = kTime);
ace::writer::Entry Folder(std::string name, uint32_t time = kTime);

// Folders (nested and empty), empty files and files of every kind.
std::vector<ace::writer::Entry> MixedTree();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

Bytes ReadFile(const fs::path& p);
void WriteFile(const fs::path& p, const Bytes& data);

// Writes in-memory volumes as NAME.ace, NAME.c00, ... and returns the first.
fs::path WriteVolumes(const fs::path& folder, const std::string& name, const std::vector<Bytes>& volumes);

// Checks that `folder` holds exactly the entries (names with '/'), byte for byte.
// Returns a description of the first difference, empty when identical.
std::string CompareTree(const fs::path& folder, const std::vector<ace::writer::Entry>& entries);

// Headers as they appear in the volumes, parsed independently of the writer.
struct Header {
  unsigned volume = 0;
  uint8_t type = 0;
  uint16_t flags = 0;
  uint64_t packedSize = 0;
  uint64_t originalSize = 0;
  uint32_t time = 0;
  uint32_t attributes = 0;
  uint32_t crc = 0;
  uint8_t compression = 0;
  uint8_t quality = 0;
  uint16_t parameters = 0;
  std::string name;
  Bytes data;           // the segment's packed bytes
  uint8_t versionToExtract = 0;  // main headers
  uint8_t volumeNumber = 0;      // main headers
  bool crcOk = false;
};

// Walks every block of every volume; fails the current test on malformed framing.
std::vector<Header> Walk(const std::vector<Bytes>& volumes);

// Our reader, in process, with a password for encrypted entries. Returns the problems it
// reported, empty when none.
std::string TestWithReader(const std::vector<Bytes>& volumes, const std::string& password = {});
std::string ExtractWithReader(const std::vector<Bytes>& volumes, const fs::path& destination,
                              const std::string& password = {});
std::string MainCommentWithReader(const std::vector<Bytes>& volumes);

// Debian's unace, run as a process with every question answered yes.
bool UnaceAvailable();
struct ProcessResult {
  int status = -1;
  std::string output;
};
ProcessResult RunUnace(const std::string& command, const fs::path& archive, const fs::path& workingFolder,
                       const std::string& password = {});

struct RoundTripCase {
  std::string name;
  ace::writer::Options options;
  std::function<std::vector<ace::writer::Entry>()> entries;
  unsigned volumes = 0;  // expected number of volumes; 0: any
};

std::vector<RoundTripCase> RoundTripCases();
inline void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

}  // namespace acepack_test
