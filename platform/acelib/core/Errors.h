// Failures inside the decoder core. They never leave the library: the module turns
// them into error reports at the entry or archive they belong to.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/acelib/format/ErrorKind.h"

namespace ace {

// The packed data cannot be decoded: damaged, truncated or a wrong password.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using format::ErrorKind;

// The archive itself cannot be read on: which volume, and the kind of fault.
class ArchiveError : public std::runtime_error {
 public:
  ArchiveError(ErrorKind kind, std::string volume, const char* what)
      : std::runtime_error(what), kind_(kind), volume_(std::move(volume)) {}
  ErrorKind Kind() const { return kind_; }
  const std::string& Volume() const { return volume_; }

 private:
  ErrorKind kind_;
  std::string volume_;
};

// The consumer of the output asked to stop (cancel).
class OutputStopped : public std::runtime_error {
 public:
  OutputStopped() : std::runtime_error("output stopped") {}
};

}  // namespace ace
