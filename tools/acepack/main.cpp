// acepack: writes ACE archives (stored or LZ77, solid, commented, split into volumes).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/acepack/CommandLine.h"

int main(int argc, char** argv) {
  namespace aw = ace::writer;
  const std::vector<std::string> args(argv + 1, argv + argc);
  acepack::Command command;
  try {
    command = acepack::ParseCommandLine(args);
  } catch (const acepack::UsageError& e) {
    std::fprintf(stderr, "acepack: %s\n%s", e.what(), acepack::kUsage);
    return 2;
  }
  if (command.help) {
    std::fputs(acepack::kUsage, stdout);
    return 0;
  }

  try {
    // Never pack the archive into itself when it is written inside an input folder.
    std::vector<std::filesystem::path> own;
    for (unsigned index = 0; index < aw::kMaxVolumes; ++index) own.push_back(aw::VolumeName(command.archive, index));
    const auto skipped = [&](const std::filesystem::path& path, const std::string& why) {
      std::fprintf(stderr, "acepack: skipping %s: %s\n", path.c_str(), why.c_str());
    };
    const std::vector<aw::Entry> entries = aw::CollectEntries(command.inputs, own, skipped);

    aw::Options options = command.options;
    if (!command.quiet) {
      options.onEntry = [](const aw::Entry& e, uint64_t packed) {
        if (e.folder) {
          std::printf("  folder  %s\n", e.name.c_str());
          return;
        }
        std::printf("  %6llu  %s\n", static_cast<unsigned long long>(packed), e.name.c_str());
      };
    }
    const aw::Summary s = aw::WriteArchive(command.archive, entries, options);
    if (!command.quiet) {
      const double ratio = s.originalBytes == 0 ? 100.0 : 100.0 * static_cast<double>(s.packedBytes) /
                                                              static_cast<double>(s.originalBytes);
      std::printf("%s: %zu entries, %llu bytes packed to %llu (%.1f%%), %llu bytes in %u volume%s\n",
                  command.archive.c_str(), entries.size(), static_cast<unsigned long long>(s.originalBytes),
                  static_cast<unsigned long long>(s.packedBytes), ratio,
                  static_cast<unsigned long long>(s.archiveBytes), s.volumes, s.volumes == 1 ? "" : "s");
    }
  } catch (const aw::Error& e) {
    std::fprintf(stderr, "acepack: %s\n", e.what());
    return 1;
  }
  return 0;
}
