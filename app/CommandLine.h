// The installer's command line: started without options it shows its window; with a target
// folder it installs without one.
#pragma once

#include <string>
#include <vector>

enum class TRunMode : unsigned char {
  Window,      // the animated window, as without options
  Unattended,  // install into Target, no window, no music, no question
  Help,        // print the usage and end
  Refused,     // the options make no sense: Problem says why
};

struct TInstallerOptions {
  TRunMode Mode = TRunMode::Window;
  std::string Target;    // Unattended: the folder to install into
  std::string LogFile;   // empty: no log
  bool NoMusic = false;  // the window starts with the music off
  std::string Problem;
};

// Reads the arguments after the program's name. WindowsForms also takes "/S" (silent) and
// "/D=FOLDER", as Windows users know them from other installers; "/D=" then comes last and takes
// the rest of the line, spaces included, since such folders are given without quotes.
TInstallerOptions ParseCommandLine(const std::vector<std::string>& Args, bool WindowsForms);

// The usage text, its lines ended by '\n'.
std::string UsageText(bool WindowsForms);
