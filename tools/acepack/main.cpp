// acepack: writes ACE archives (stored or LZ77, solid, commented, encrypted, split into
// volumes).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/acepack/CommandLine.h"
#include "tools/common/Terminal.h"

namespace {

namespace aw = ace::writer;

// The password asked on the terminal, twice so that a typing slip cannot lock the
// payload away; nullopt after telling why there is none.
std::optional<std::string> AskPassword() {
  // Each failure prints its own message here, so the caller only has to leave with an error
  // status.
  const std::optional<std::string> first = tools::ReadPassword("Password: ");
  if (!first) {
    std::fputs("acepack: no terminal to ask for the password on; give it with -p\n", stderr);
    return std::nullopt;
  }
  if (first->empty()) {
    std::fputs("acepack: the password must not be empty\n", stderr);
    return std::nullopt;
  }
  const std::optional<std::string> again = tools::ReadPassword("Again: ");
  // A second prompt that cannot be read counts as a mismatch.
  if (!again || *again != *first) {
    std::fputs("acepack: the passwords differ\n", stderr);
    return std::nullopt;
  }
  return first;
}

// Paths are escaped before they reach the terminal, because a file name may contain control
// characters.
std::string Shown(const std::filesystem::path& path) { return tools::EscapeName(path.string()); }

}  // namespace

// Parses the arguments, settles the password, collects the entries and writes the archive. The
// exit status is 2 for a bad command line or password, 1 when the writer reports an error, and 0
// otherwise.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  acepack::Command command;
  try {
    command = acepack::ParseCommandLine(args);
  } catch (const acepack::UsageError& e) {
    std::fprintf(stderr, "acepack: %s\n%s", e.what(), acepack::kUsage);
    return 2;
  }
  // Requested help goes to stdout with status 0; after a usage error the same text goes to stderr.
  if (command.help) {
    std::fputs(acepack::kUsage, stdout);
    return 0;
  }
  if (command.version) {
    std::printf("acepack %s\n", tools::kVersion);
    return 0;
  }
  if (command.askPassword) {
    std::optional<std::string> password = AskPassword();
    if (!password) return 2;
    command.options.password = std::move(*password);
  }
  // Covers a password from the command line and one typed at the prompt. The limit counts bytes,
  // so a letter outside ASCII may use up more than one.
  if (command.options.password.size() > aw::kMaxPasswordLength) {
    std::fprintf(stderr, "acepack: the password may have at most %zu bytes\n", aw::kMaxPasswordLength);
    return 2;
  }

  // Declared outside the try block so that the handlers can clear a half-drawn line before
  // printing. It is enabled only when stderr is a terminal and -q is absent.
  tools::ProgressLine progress(!command.quiet && tools::IsTerminal(stderr));
  try {
    // Never pack the archive into itself when it is written inside an input folder.
    std::vector<std::filesystem::path> own;
    // How many volumes there will be is not known yet, so every possible volume name goes on the
    // list.
    for (unsigned index = 0; index < aw::kMaxVolumes; ++index) own.push_back(aw::VolumeName(command.archive, index));
    // Only reports the path: a skipped file does not change the exit status. It prints even with
    // -q.
    const auto skipped = [&](const std::filesystem::path& path, const std::string& why) {
      std::fprintf(stderr, "acepack: skipping %s: %s\n", Shown(path).c_str(), why.c_str());
    };
    const std::vector<aw::Entry> entries = aw::CollectEntries(command.inputs, own, skipped);

    aw::Options options = command.options;
    options.onProgress = [&progress](uint64_t done, uint64_t total) { progress.Update(done, total); };
    if (!command.quiet) {
      // The progress line is cleared first so that the entry does not land on top of it. Flushing
      // stdout shows the entry before stderr draws the next progress.
      options.onEntry = [&progress](const aw::Entry& e, uint64_t packed) {
        progress.Clear();
        const std::string name = tools::EscapeName(e.name);
        if (e.folder) {
          std::printf("  folder  %s\n", name.c_str());
        } else {
          std::printf("  %6llu  %s\n", static_cast<unsigned long long>(packed), name.c_str());
        }
        std::fflush(stdout);
      };
    }
    const aw::Summary s = aw::WriteArchive(command.archive, entries, options);
    progress.Finish();
    if (!command.quiet) {
      // With no input bytes the division would be 0 / 0, so the ratio is set to 100. Otherwise 50
      // bytes from 200 show as 25.0%.
      const double ratio = s.originalBytes == 0 ? 100.0 : 100.0 * static_cast<double>(s.packedBytes) /
                                                              static_cast<double>(s.originalBytes);
      std::printf("%s: %zu entries, %llu bytes packed to %llu (%.1f%%), %llu bytes in %u volume%s%s\n",
                  Shown(command.archive).c_str(), entries.size(), static_cast<unsigned long long>(s.originalBytes),
                  static_cast<unsigned long long>(s.packedBytes), ratio,
                  static_cast<unsigned long long>(s.archiveBytes), s.volumes, s.volumes == 1 ? "" : "s",
                  command.options.password.empty() ? "" : ", encrypted");
    }
  } catch (const aw::NameError& e) {
    // Lists every refused name with its reason, so the user can correct them all in one go.
    progress.Clear();
    std::fprintf(stderr, "acepack: %zu name%s cannot be stored in an archive; nothing was written:\n",
                 e.refused().size(), e.refused().size() == 1 ? "" : "s");
    for (const aw::NameError::Refusal& r : e.refused())
      std::fprintf(stderr, "  %s: %s\n", tools::EscapeName(r.name).c_str(), r.why.c_str());
    return 1;
  } catch (const aw::Error& e) {
    progress.Clear();
    std::fprintf(stderr, "acepack: %s\n", tools::EscapeName(e.what()).c_str());
    return 1;
  }
  return 0;
}
