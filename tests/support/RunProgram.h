// Running a program as a separate process, without a terminal, with its output captured.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
  int status = -1;  // exit code; -1 when it could not start or did not exit by itself
  std::string out;  // standard output
  std::string err;  // standard error
};

// argv[0] is the program's path. Standard input is empty; cwd, when not empty, is the folder
// it starts in. On Linux it runs in a session of its own, so it has no terminal to ask on.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& cwd = "");

}  // namespace testsupport
