/*
 * Gives the words after the program's name as a list of strings, on Windows by splitting the wide
 * command line again.
 */
#include "platform/files/Arguments.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "platform/files/WidePath.h"
#endif

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i]));
    LocalFree(wide);
    return arguments;
  }
#endif
  // On Windows this serves only when the split failed.
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace platform
