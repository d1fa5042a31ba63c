/*
 * Turns the argument list into a TInstallerOptions in one pass from left to right, and supplies
 * the help text. Options are gathered first and weighed against each other after the loop, so "/S"
 * may stand before or after the target. The first argument that makes no sense ends the pass
 * through Refuse, which builds its answer afresh from the whole list. Help wins over the checks
 * after the loop, but not over a refusal inside it.
 */
#include "app/CommandLine.h"

namespace {

// Searching backwards from position 0 leaves the start as the one place to match, so the rest of
// the text is not scanned.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A refusal still goes into the log asked for, wherever on the line it was asked for: a program
// without a console has nowhere else to say it.
TInstallerOptions Refuse(std::string why, const std::vector<std::string>& args) {
  TInstallerOptions options;
  options.Mode = TRunMode::Refused;
  options.Problem = std::move(why);
  for (size_t i = 0; i < args.size(); ++i) {
    // "--log=" is six characters long: "--log=a.txt" gives "a.txt", while a bare "--log=" names no
    // file and is passed over. With several logs on the line the last one found is kept.
    if (StartsWith(args[i], "--log=") && args[i].size() > 6) options.LogFile = args[i].substr(6);
    else if (args[i] == "--log" && i + 1 < args.size()) options.LogFile = args[i + 1];
  }
  return options;
}

}  // namespace

TInstallerOptions ParseCommandLine(const std::vector<std::string>& Args, bool WindowsForms) {
  TInstallerOptions options;
  bool help = false;
  bool silent = false;
  bool haveTarget = false;
  bool haveLog = false;
  bool windowsTarget = false;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    // "--target=DIR" and "--target DIR" alike; the value may not be empty.
    std::string value;
    // Gives 0 when arg is not this option, 1 with value filled, and -1 when the value is missing
    // or empty. The two-argument form moves i on, so the loop does not read the value as an
    // option; arg still refers to the option itself.
    const auto takeValue = [&](const std::string& name) -> int {
      if (StartsWith(arg, name + "=")) {
        value = arg.substr(name.size() + 1);
        return value.empty() ? -1 : 1;
      }
      if (arg != name) return 0;
      if (i + 1 >= Args.size() || Args[i + 1].empty()) return -1;
      value = Args[++i];
      return 1;
    };
    if (arg == "--help" || arg == "-h" || (WindowsForms && arg == "/?")) {
      help = true;
    } else if (arg == "--no-music") {
      options.NoMusic = true;
    } else if (const int target = takeValue("--target"); target != 0) {
      if (target < 0) return Refuse("--target needs a folder", Args);
      if (haveTarget) return Refuse("the target folder is given twice", Args);
      haveTarget = true;
      options.Target = value;
    } else if (const int log = takeValue("--log"); log != 0) {
      if (log < 0) return Refuse("--log needs a file name", Args);
      if (haveLog) return Refuse("--log is given twice", Args);
      haveLog = true;
      options.LogFile = value;
    } else if (WindowsForms && (arg == "/S" || arg == "/s")) {
      silent = true;
    } else if (WindowsForms && (StartsWith(arg, "/D=") || StartsWith(arg, "/d="))) {
      if (haveTarget) return Refuse("the target folder is given twice", Args);
      std::string folder = arg.substr(3);
      // Joins what was split at the spaces: "/D=C:\My" and "Games" become "C:\My Games". It uses
      // up the remaining arguments, which also ends the outer loop.
      for (++i; i < Args.size(); ++i) folder += " " + Args[i];
      if (folder.empty()) return Refuse("/D= needs a folder", Args);
      haveTarget = true;
      windowsTarget = true;
      options.Target = folder;
    } else {
      return Refuse("unknown option: " + arg, Args);
    }
  }
  if (help) {
    options.Mode = TRunMode::Help;
    return options;
  }
  // A silent install cannot ask for a folder. Either spelling of the target satisfies this check,
  // since both set haveTarget.
  if (silent && !haveTarget) return Refuse("/S needs /D=FOLDER", Args);
  if (windowsTarget && !silent) return Refuse("/D= is for a silent install: give /S too", Args);
  if (haveTarget) options.Mode = TRunMode::Unattended;
  return options;
}

std::string UsageText(bool WindowsForms) {
  std::string text =
      "usage: installer [--no-music] [--log FILE]\n"
      "       installer --target FOLDER [--log FILE]\n"
      "Without --target the installer opens its window.\n"
      "  --target FOLDER  install without a window, music or questions into FOLDER (made if missing);\n"
      "                   existing files are replaced. Exit status: 0 all installed, 1 some entries\n"
      "                   failed, 2 nothing could be done (bad options, a missing or damaged archive,\n"
      "                   too little space, interrupted)\n"
      "  --log FILE       write what the installation did into FILE\n"
      "  --no-music       start the window with the music off\n"
      "  --help           print this text\n";
  if (WindowsForms)
    text +=
        "  /S /D=FOLDER     the same as --target FOLDER; /D= comes last and needs no quotes\n";
  return text;
}
