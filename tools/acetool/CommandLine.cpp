/*
 * Turns argv into an Options record in one pass from left to right. Arguments are sorted into
 * options and positionals, and the command, archive and member patterns are read from the
 * positionals only after the loop, which is why their place among the options does not matter.
 * Options with a value share one helper, which may consume the following argument and reports a
 * missing value through the caller's error string. That string must be empty on entry, because
 * text found in it after such an option ends the parse as a failure.
 */
#include "tools/acetool/CommandLine.h"

#include <optional>
#include <string_view>

namespace acetool {

const char* const kUsage =
    "usage: acetool [OPTIONS] COMMAND ARCHIVE [MEMBER...]\n"
    "commands:\n"
    "  l  list entries: size, packed size, ratio, method, date, CRC, name, and totals\n"
    "  t  test every entry's checksum\n"
    "  x  extract with the archive's folders (into the current folder unless -d)\n"
    "  e  extract every file into the folder itself, without the archive's folders;\n"
    "     of several files with one name the first is kept, or with -y the last one wins\n"
    "MEMBER selects entries by name, folder or wildcard (* ? [...]); '/' and '\\' are alike, case is ignored.\n"
    "options:\n"
    "  -d DIR       extract into DIR (created when missing)\n"
    "  -x PATTERN   leave out entries that match (may be repeated)\n"
    "  -p PASSWORD  password of encrypted entries; without it acetool asks on the terminal\n"
    "  -y           overwrite existing files (they are kept otherwise)\n"
    "  -q           quiet: no progress line, no per-entry lines, only warnings and errors\n"
    "  --library F  the extraction library to load\n"
    "  -h, --help   this text         --version   the version\n"
    "  --           ends the options\n"
    "exit status: 0 all well, 1 some entries failed, 2 archive unreadable or usage error\n";

namespace {

// An option that takes a value accepts it glued (-pSECRET, --library=F) or as the next argument. True when arg
// is this option; a missing value leaves a reason in *error.
bool OptionValue(std::string_view arg, std::string_view shortName, std::string_view longName, int argc,
                 const char* const* argv, int* i, std::string* value, std::string* error) {
  // Unset means the value has to come from the next argument. That differs from glued but empty
  // text: `--library=` yields an empty value and consumes nothing more.
  std::optional<std::string_view> glued;
  // Only the prefix counts, so `-password` is read as -p with the value `assword`. `--password`
  // does not begin with `-p` and so reaches the long-name tests.
  if (!shortName.empty() && arg.starts_with(shortName)) {
    if (arg.size() > shortName.size()) glued = arg.substr(shortName.size());
  } else if (arg == longName) {
  } else if (arg.starts_with(longName) && arg.size() > longName.size() && arg[longName.size()] == '=') {
    glued = arg.substr(longName.size() + 1);
  } else {
    return false;
  }
  // The next argument is taken whatever it looks like: `-d -q` names the folder `-q` and does not
  // set quiet.
  if (glued) {
    *value = std::string(*glued);
  } else if (*i + 1 < argc) {
    *value = argv[++*i];
  } else {
    *error = std::string(arg) + " needs a value";
  }
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, Options* options, std::string* error) {
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An empty argument and a lone `-` are too short to be options and count as positionals.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      options->help = true;
    } else if (arg == "--version") {
      options->version = true;
    } else if (arg == "-y") {
      options->overwrite = true;
    } else if (arg == "-q") {
      options->quiet = true;
    } else {
      std::string value;
      if (OptionValue(arg, "-p", "--password", argc, argv, &i, &value, error)) {
        options->password = value;
        // Kept apart from the text so that an explicitly empty password still suppresses the
        // prompt.
        options->passwordGiven = true;
      } else if (OptionValue(arg, "-d", "--dest", argc, argv, &i, &value, error)) {
        options->destination = value;
        // The second test keeps an earlier "needs a value" reason from being replaced.
        if (value.empty() && error->empty()) *error = "-d needs a folder";
      } else if (OptionValue(arg, "-x", "--exclude", argc, argv, &i, &value, error)) {
        options->excludes.push_back(value);
      } else if (OptionValue(arg, "", "--library", argc, argv, &i, &value, error)) {
        options->library = value;
      } else {
        *error = "unknown option " + std::string(arg);
      }
      if (!error->empty()) return false;
    }
  }
  // Help and version need no command or archive, but a bad option anywhere before `--` has already
  // failed by now.
  if (options->help || options->version) return true;
  if (positional.size() < 2) {
    *error = positional.empty() ? "no command given" : "no archive given";
    return false;
  }
  const std::string& command = positional[0];
  // The length is tested first, so command[0] is read only from a one-character string and `lt` is
  // refused although the letters occur in that order.
  if (command.size() != 1 || std::string_view("ltxe").find(command[0]) == std::string_view::npos) {
    *error = "unknown command " + command;
    return false;
  }
  options->command = command[0];
  options->archive = positional[1];
  options->members.assign(positional.begin() + 2, positional.end());
  return true;
}

}  // namespace acetool
