// The program's arguments as UTF-8 text, the form every other name in the program takes.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name. On Windows the C runtime's 8-bit ones have lost every character
// outside the system's code page: they are read from the wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
