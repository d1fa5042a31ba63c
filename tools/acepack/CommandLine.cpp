/*
 * Turns acepack's arguments into a Command, or throws UsageError with a message for the user. One
 * pass over the arguments sets options as they come and gathers everything else as positional
 * names. The first of these becomes the archive and the rest the inputs, once the pass is over.
 * Numbers go through two strict parsers that accept digits only, apart from a unit letter on
 * volume sizes. Checks that involve several arguments wait until the end, since options and names
 * may be mixed in any order.
 */
#include "tools/acepack/CommandLine.h"

#include <cctype>
#include <limits>

namespace acepack {

const char* const kUsage =
    "usage: acepack [options] [--] ARCHIVE.ace FILE|FOLDER...\n"
    "Writes an ACE archive. A file is stored under its own name, a folder's contents\n"
    "under paths relative to that folder.\n"
    "  -m0 .. -m5  compression: 0 store, 1 fastest, 2 fast, 3 normal (default), 4 good, 5 best\n"
    "  -d BITS     dictionary of 2^BITS bytes, 10 to 22 (default 22: 4 MiB)\n"
    "  -s          solid archive: every file may refer to those before it\n"
    "  -2          ACE 2.0 blocked method: x86 code and audio or picture data go\n"
    "              through its EXE and DELTA filters (needs an ACE 2.0 reader)\n"
    "  -c TEXT     main comment\n"
    "  -v SIZE     split into volumes of at most SIZE bytes (k, m: KiB, MiB):\n"
    "              NAME.ace, NAME.c00, NAME.c01, ...\n"
    "  -p PASS     encrypt the files' data with the password PASS (also -pPASS,\n"
    "              --password=PASS), at most 50 bytes\n"
    "  -P          encrypt, asking for the password on the terminal (not echoed)\n"
    "  -y          overwrite an existing archive and its volumes\n"
    "  -q          quiet: print nothing but errors, and no progress line\n"
    "  -h, --help  this help          --version  the version\n"
    "  --          end of the options: names after it may start with '-'\n";

namespace {

// Four digits at most keep the value at 9999 or below, so the int cannot overflow. Signs and
// spaces are refused like any other non-digit; the caller checks the range.
int ParseInt(const std::string& text, const std::string& option) {
  if (text.empty() || text.size() > 4) throw UsageError("a number is expected after " + option);
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) throw UsageError("a number is expected after " + option);
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// Reads the leading digits, then at most one unit letter: "64k" gives 64 * 1024 = 65536, while
// "3mb" and "k" are refused.
uint64_t ParseSize(const std::string& text) {
  uint64_t value = 0;
  size_t k = 0;
  for (; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); ++k) {
    // Tested before multiplying, so that value * 10 + 9 always fits. The price is that the six
    // largest 64-bit numbers are refused as well.
    if (value > (std::numeric_limits<uint64_t>::max() - 9) / 10) throw UsageError("volume size too large: " + text);
    value = value * 10 + static_cast<uint64_t>(text[k] - '0');
  }
  if (k == 0) throw UsageError("not a volume size: " + text);
  uint64_t unit = 1;
  // Exactly one character is left after the digits, so it has to be the unit.
  if (k + 1 == text.size()) {
    switch (text[k]) {
      case 'k': case 'K': unit = uint64_t{1} << 10; break;
      case 'm': case 'M': unit = uint64_t{1} << 20; break;
      default: throw UsageError("not a volume size: " + text);
    }
  } else if (k != text.size()) {
    throw UsageError("not a volume size: " + text);
  }
  if (value == 0) throw UsageError("the volume size must not be 0");
  // Dividing the limit avoids the wrapped product that a check after the multiplication would see.
  if (value > std::numeric_limits<uint64_t>::max() / unit) throw UsageError("volume size too large: " + text);
  return value * unit;
}

Command ParseCommandLine(std::span<const std::string> args) {
  Command c;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument count as names, and so does everything after "--".
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a.starts_with("--")) {
      const size_t eq = a.find('=');
      // Without '=' eq is npos, and substr then takes the whole argument. The flags below insist
      // on that, so "--help=x" is unknown.
      const std::string name = a.substr(0, eq);
      if (name == "--help" && eq == std::string::npos) {
        c.help = true;
      } else if (name == "--version" && eq == std::string::npos) {
        c.version = true;
      } else if (name == "--ask-password" && eq == std::string::npos) {
        c.askPassword = true;
      } else if (name == "--password") {
        if (eq != std::string::npos)
          c.options.password = a.substr(eq + 1);
        else if (i + 1 < args.size())
          c.options.password = args[++i];
        else
          throw UsageError("--password needs a value");
        // An empty password elsewhere means no encryption, so "--password=" must fail instead of
        // quietly writing a plain archive.
        if (c.options.password.empty()) throw UsageError("the password must not be empty");
      } else {
        throw UsageError("unknown option " + a);
      }
      continue;
    }
    // Options with a value take it attached (-d20) or as the next argument (-d 20).
    const auto value = [&](const std::string& option) -> std::string {
      // Taking the next argument advances the loop's own index, so the value is not read again as
      // a name or option. It may itself start with '-'.
      if (a.size() > 2) return a.substr(2);
      if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
      return args[++i];
    };
    switch (a[1]) {
      case 'm':
        // The level must be attached: "-m 3" is refused.
        if (a.size() != 3 || a[2] < '0' || a[2] > '5') throw UsageError("the level is -m0 to -m5, not " + a);
        c.options.level = a[2] - '0';
        break;
      case 'd':
        c.options.dictionaryBits = ParseInt(value("-d"), "-d");
        if (c.options.dictionaryBits < ace::writer::kMinDictionaryBits ||
            c.options.dictionaryBits > ace::writer::kMaxDictionaryBits)
          throw UsageError("the dictionary is -d 10 to -d 22 (2^BITS bytes)");
        break;
      case 'v': c.options.volumeSize = ParseSize(value("-v")); break;
      case 'c': c.options.comment = value("-c"); break;
      case 'p':
        c.options.password = value("-p");
        if (c.options.password.empty()) throw UsageError("the password must not be empty");
        break;
      case '2':
      case 's':
      case 'y':
      case 'q':
      case 'h':
      case 'P':
        // Flags cannot be joined, so "-sy" is an unknown option.
        if (a.size() != 2) throw UsageError("unknown option " + a);
        if (a[1] == '2') c.options.blocked = true;
        if (a[1] == 's') c.options.solid = true;
        if (a[1] == 'y') c.options.overwrite = true;
        if (a[1] == 'q') c.quiet = true;
        if (a[1] == 'h') c.help = true;
        if (a[1] == 'P') c.askPassword = true;
        break;
      default:
        throw UsageError("unknown option " + a);
    }
  }
  // Returns before the checks for names, so help works alone. The archive and inputs stay empty
  // then, and the caller must test these two flags first.
  if (c.help || c.version) return c;
  if (c.askPassword && !c.options.password.empty()) throw UsageError("-p and -P exclude each other");
  if (positional.empty()) throw UsageError("no archive named");
  if (positional.size() < 2) throw UsageError("nothing to pack: name files or folders after the archive");
  c.archive = positional[0];
  c.inputs.assign(positional.begin() + 1, positional.end());
  return c;
}

}  // namespace acepack
