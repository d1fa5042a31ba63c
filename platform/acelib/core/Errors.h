// Failures inside the decoder core. They never leave the library: the module turns
// them into error reports at the entry or archive they belong to.
#pragma once

#include <stdexcept>
#include <string>

namespace ace {

// The packed data cannot be decoded: damaged, truncated or a wrong password.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What went wrong with the archive itself; the values are the interface's error codes.
enum class ArchiveFault {
  kOpen = 550,         // a volume could not be opened
  kRead = 552,         // reading failed or a volume ends too early
  kBroken = 556,       // a header is damaged or inconsistent
  kNotArchive = 559,   // no archive header found
  kHigherVersion = 561,
};

class ArchiveError : public std::runtime_error {
 public:
  ArchiveError(ArchiveFault fault, std::string volume, const char* what)
      : std::runtime_error(what), fault_(fault), volume_(std::move(volume)) {}
  ArchiveFault Fault() const { return fault_; }
  const std::string& Volume() const { return volume_; }

 private:
  ArchiveFault fault_;
  std::string volume_;
};

// The consumer of the output asked to stop (cancel).
class OutputStopped : public std::runtime_error {
 public:
  OutputStopped() : std::runtime_error("output stopped") {}
};

}  // namespace ace
