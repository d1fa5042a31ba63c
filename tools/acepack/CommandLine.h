// acepack's command line: acepack [options] ARCHIVE.ace FILE|FOLDER...
#pragma once

#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/acelib/writer/AceWriter.h"

namespace acepack {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Command {
  ace::writer::Options options;
  std::filesystem::path archive;
  std::vector<std::filesystem::path> inputs;
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool askPassword = false;  // ask for the password on the terminal
};

// Parses the arguments after the program name. Throws UsageError.
Command ParseCommandLine(std::span<const std::string> args);

// "123", "64k", "3m" (binary multiples) to a byte count. Throws UsageError.
uint64_t ParseSize(const std::string& text);

extern const char* const kUsage;

}  // namespace acepack
