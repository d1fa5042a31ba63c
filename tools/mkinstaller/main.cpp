// mkinstaller: makes an author's installer from an author folder, with the prebuilt installers of
// the release folder it belongs to.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkinstaller/Builder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: mkinstaller [--release FOLDER] [-q] AUTHOR_FOLDER OUTPUT_FOLDER\n"
    "  Checks AUTHOR_FOLDER (its layout: examples/README.md of the release), packs its payloads and\n"
    "  writes OUTPUT_FOLDER (new or empty): the installers with the folder's content and the archives.\n"
    "  --release FOLDER  the release folder with the prebuilt installers (default: the one this\n"
    "                    program lies in: FOLDER/linux/mkinstaller or FOLDER/windows/mkinstaller.exe)\n"
    "  -q                no progress lines\n";

// The release folder this program belongs to: the one above the folder it lies in.
fs::path OwnRelease() {
#ifdef _WIN32
  std::vector<wchar_t> path(32768);
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // The call returns 0 on failure and the buffer size when the path was cut short; either way no
  // release folder can be derived.
  if (n == 0 || n >= path.size()) return {};
  return fs::path(std::wstring(path.data(), n)).parent_path().parent_path();
#else
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // For /opt/rel/linux/mkinstaller the two parent steps give /opt/rel. The link is already
  // resolved, so starting the program through a symlink elsewhere still finds its own release.
  return ec ? fs::path() : self.parent_path().parent_path();
#endif
}

}  // namespace

// Reads the arguments, runs Build and reports. The exit code is 0 for success or help, 1 when the
// build is refused or fails, and 2 for wrong usage.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  mkinstaller::Request request;
  bool quiet = false;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-h" || args[i] == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (args[i] == "--release" && i + 1 < args.size()) {
      // Steps over the folder name so that it is not taken as positional. A --release in last
      // place has no value, misses this branch and is reported as an unknown option.
      request.release = args[++i];
    } else if (args[i] == "-q") {
      quiet = true;
    } else if (args[i] == "--") {
      // Everything after "--" counts as a folder name, even with a leading dash.
      positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else if (!args[i].empty() && args[i][0] == '-') {
      std::fprintf(stderr, "mkinstaller: unknown option %s\n%s", args[i].c_str(), kUsage);
      return 2;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  request.authorFolder = positional[0];
  request.outputFolder = positional[1];
  // The program's own location is looked up only when --release gave nothing.
  if (request.release.empty()) request.release = OwnRelease();
  try {
    const mkinstaller::Made made = mkinstaller::Build(request, [quiet](const std::string& line) {
      // -q silences the progress lines alone; the summary and the file list below are still
      // printed.
      if (!quiet) std::printf("%s\n", line.c_str());
    });
    std::printf("made %s: %u volume%s\n", request.outputFolder.generic_string().c_str(), made.volumes,
                made.volumes == 1 ? "" : "s");
    for (const std::string& file : made.files) std::printf("  %s\n", file.c_str());
    return 0;
  } catch (const mkinstaller::Refusal& refusal) {
    // Refusal lines already name the file and the remedy, so they go out without the program's
    // name in front.
    for (const std::string& problem : refusal.problems()) std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkinstaller: %s; nothing was made\n", e.what());
    return 1;
  }
}
