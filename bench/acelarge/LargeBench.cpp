// Packs a payload of more than 4 GiB with acepack and extracts it with acetool, each as a
// child process, and prints the peak resident memory and the speed of both. The big file
// is sparse apart from stretches of text and of noise, so the run needs little disk; the
// extracted files are compared with the originals. Prints figures, never fails.
//
//   acelarge_bench [--size BYTES] [--acepack PATH] [--acetool PATH] [--library PATH]
//                  [--level N] [--keep]
// The paths default to the build's own tools; another acepack (an older build) can be
// measured on the same payload for comparison.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/acelib/core/Crc32.h"

namespace fs = std::filesystem;

namespace {

struct Run {
  int status = -1;
  double seconds = 0;
  long peakKiB = 0;
};

Run Execute(const std::vector<std::string>& args) {
  Run run;
  std::fflush(stdout);  // or the child would print what is still buffered
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Only the figures matter here; the tools' own listings would drown them.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKiB = usage.ru_maxrss;
  return run;
}

// Text-like and random stretches at a few places of a sparse file.
void MakeBigFile(const fs::path& path, uint64_t size) {
  { std::ofstream(path, std::ios::binary); }
  fs::resize_file(path, size);
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  std::mt19937 random(7);
  const std::string words[] = {"archive ", "volume ", "member ", "header ", "the ", "of ", "window\n", "data, "};
  std::string text;
  while (text.size() < (size_t{24} << 20)) text += words[random() % 8];
  std::vector<char> noise(size_t{8} << 20);
  for (char& c : noise) c = static_cast<char>(random());
  const uint64_t spots[] = {0, size / 3, size / 2 + 12345, size - text.size() - 1};
  for (size_t k = 0; k < 4; ++k) {
    f.seekp(static_cast<std::streamoff>(spots[k]));
    if (k % 2 == 0)
      f.write(text.data(), static_cast<std::streamsize>(text.size()));
    else
      f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
}

uint32_t FileCrc(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(size_t{1} << 20);
  uint32_t crc = ace::kCrcStart;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    crc = ace::Crc32(buffer.data(), static_cast<size_t>(in.gcount()), crc);
  }
  return crc;
}

void Print(const char* what, const Run& run, uint64_t bytes) {
  const double mib = static_cast<double>(bytes) / (1 << 20);
  std::printf("%-8s exit %d  %8.1f s  %8.1f MiB/s  peak %7.1f MiB\n", what, run.status, run.seconds,
              run.seconds > 0 ? mib / run.seconds : 0.0, static_cast<double>(run.peakKiB) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t size = (uint64_t{4} << 30) + (uint64_t{48} << 20);
  std::string acepack = ACEPACK_PATH;
  std::string acetool = ACETOOL_PATH;
  std::string library = ACELIB_MODULE;
  std::string level = "3";
  bool keep = false;
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    const bool more = k + 1 < argc;
    if (a == "--size" && more) {
      size = std::strtoull(argv[++k], nullptr, 10);
    } else if (a == "--acepack" && more) {
      acepack = argv[++k];
    } else if (a == "--acetool" && more) {
      acetool = argv[++k];
    } else if (a == "--library" && more) {
      library = argv[++k];
    } else if (a == "--level" && more) {
      level = argv[++k];
    } else if (a == "--keep") {
      keep = true;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 0;
    }
  }
  if (size < (uint64_t{64} << 20)) size = uint64_t{64} << 20;

  char pattern[] = "/var/tmp/acelarge-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 0;
  }
  const fs::path dir = pattern;
  fs::create_directories(dir / "payload" / "docs");
  MakeBigFile(dir / "payload" / "big.bin", size);
  {
    std::ofstream small(dir / "payload" / "docs" / "small.txt", std::ios::binary);
    for (int k = 0; k < 20000; ++k) small << "line " << k << " of a small file beside the big one\n";
  }
  uint64_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir / "payload"))
    if (e.is_regular_file()) total += e.file_size();

  std::printf("payload: %llu bytes in %s (level %s)\n", static_cast<unsigned long long>(total), dir.c_str(),
              level.c_str());
  std::printf("acepack: %s\n", acepack.c_str());
  const fs::path archive = dir / "large.ace";
  const Run pack = Execute({acepack, "-q", "-y", "-m" + level, archive.string(), (dir / "payload").string()});
  Print("pack", pack, total);
  std::error_code ec;
  const uint64_t archiveBytes = fs::file_size(archive, ec);
  std::printf("archive: %llu bytes\n", static_cast<unsigned long long>(ec ? 0 : archiveBytes));

  if (pack.status == 0) {
    const Run extract =
        Execute({acetool, "--library", library, "-y", "-q", "-d", (dir / "out").string(), "x", archive.string()});
    Print("extract", extract, total);
    bool same = true;
    for (const char* name : {"big.bin", "docs/small.txt"}) {
      const fs::path a = dir / "payload" / name;
      const fs::path b = dir / "out" / name;
      same = same && fs::exists(b) && fs::file_size(a) == fs::file_size(b) && FileCrc(a) == FileCrc(b);
    }
    std::printf("extracted files %s the originals\n", same ? "match" : "DO NOT match");
  }
  if (!keep) fs::remove_all(dir, ec);
  return 0;
}
