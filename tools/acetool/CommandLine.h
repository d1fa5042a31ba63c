// acetool's command line: a command letter, an archive, member patterns, and options anywhere before `--`.
#pragma once

#include <string>
#include <vector>

namespace acetool {

struct Options {
  char command = 0;  // 'l' list, 't' test, 'x' extract, 'e' extract without paths
  std::string archive;
  std::vector<std::string> members;   // empty: every entry
  std::vector<std::string> excludes;  // -x
  std::string destination = ".";      // -d
  std::string password;               // -p
  bool passwordGiven = false;
  bool overwrite = false;             // -y
  bool quiet = false;                 // -q
  bool help = false;
  bool version = false;
  std::string library;                // --library
};

// Fills options from argv; on a usage error returns false with a one-line reason.
bool ParseCommandLine(int argc, const char* const* argv, Options* options, std::string* error);

extern const char* const kUsage;

}  // namespace acetool
