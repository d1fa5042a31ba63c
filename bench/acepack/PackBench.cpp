// Compression ratio and speed of acepack's levels (and of its best level with the ACE 2.0
// filters) beside gzip -9 and xz -6, all on the same inputs in one run: text, binaries and
// a mix of both gathered from this machine.
// Times are CPU times (the packer's thread, the compressors' processes), so that other
// load on the machine disturbs the comparison as little as possible.
//
// Each line shows MB/s (bytes_per_second) and "ratio", the packed size in percent of the
// input. gzip and xz read the input from a file and write to /dev/null.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/acelib/writer/AceWriter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr size_t kInputSize = 4 << 20;

// Regular files under the folders, in name order, until `size` bytes are gathered.
Bytes Gather(const std::vector<std::string>& folders, bool executablesOnly, size_t size) {
  std::vector<fs::path> files;
  for (const std::string& f : folders) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(f, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      std::error_code sec;
      if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
      if (executablesOnly && (it->status(sec).permissions() & fs::perms::owner_exec) == fs::perms::none) continue;
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  Bytes out;
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Skip very large files so that one of them does not make up the whole input.
    if (b.size() > size / 4) b.resize(size / 4);
    out.insert(out.end(), b.begin(), b.end());
    if (out.size() >= size) break;
  }
  out.resize(std::min(out.size(), size));
  return out;
}

struct Input {
  std::string name;
  Bytes data;
  fs::path file;  // the same bytes on disk, for the compressors run as processes
};

std::vector<Input>& Inputs() {
  static std::vector<Input> inputs = [] {
    std::vector<Input> v;
    v.push_back({"text", Gather({"/usr/share/common-licenses", "/usr/share/doc", "/usr/include"}, false, kInputSize), {}});
    v.push_back({"binaries", Gather({"/usr/bin", "/usr/lib/x86_64-linux-gnu"}, true, kInputSize), {}});
    Bytes mixed;
    for (size_t at = 0; at < kInputSize / 2; at += 64 << 10)
      for (const Input& in : v)
        if (at < in.data.size())
          mixed.insert(mixed.end(), in.data.begin() + static_cast<std::ptrdiff_t>(at),
                       in.data.begin() + static_cast<std::ptrdiff_t>(std::min(in.data.size(), at + (64 << 10))));
    v.push_back({"mixed", std::move(mixed), {}});
    const fs::path folder = fs::temp_directory_path() / ("acepack-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (Input& in : v) {
      in.file = folder / in.name;
      std::ofstream(in.file, std::ios::binary)
          .write(reinterpret_cast<const char*>(in.data.data()), static_cast<std::streamsize>(in.data.size()));
    }
    return v;
  }();
  return inputs;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Report(benchmark::State& state, const Input& in, uint64_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.data.size()));
  state.counters["ratio"] = 100.0 * static_cast<double>(packed) / static_cast<double>(in.data.size());
  state.counters["input_MB"] = static_cast<double>(in.data.size()) / 1e6;
}

void Acepack(benchmark::State& state, size_t input, int level, bool blocked) {
  const Input& in = Inputs()[input];
  ace::writer::Entry e;
  e.name = in.name;
  e.data = in.data;
  const std::vector<ace::writer::Entry> entries = {e};
  ace::writer::Options o;
  o.level = level;
  o.blocked = blocked;
  uint64_t packed = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    const auto volumes = ace::writer::BuildArchive(entries, o);
    state.SetIterationTime(ThreadCpuSeconds() - start);
    packed = volumes[0].size();
  }
  Report(state, in, packed);
}

// Runs `tool option -c FILE`, counting its output bytes and its CPU time.
void Process(benchmark::State& state, size_t input, const std::string& tool, const std::string& option) {
  const Input& in = Inputs()[input];
  uint64_t packed = 0;
  for (auto _ : state) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string file = in.file.string();
    char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(option.c_str()), const_cast<char*>("-c"),
                    const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
      ::close(pipeFds[0]);
      state.SkipWithError((tool + " is not installed").c_str());
      return;
    }
    packed = 0;
    char buffer[1 << 16];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) packed += static_cast<uint64_t>(n);
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    state.SetIterationTime(cpu);
  }
  Report(state, in, packed);
}

void RegisterAll() {
  for (size_t k = 0; k < Inputs().size(); ++k) {
    const std::string& name = Inputs()[k].name;
    for (int level = 1; level <= 5; ++level) {
      const std::string label = name + "/acepack -m" + std::to_string(level) + (level == 3 ? " (default)" : "");
      benchmark::RegisterBenchmark(label.c_str(), Acepack, k, level, false)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
    // The ACE 2.0 filters on top of the best level.
    benchmark::RegisterBenchmark((name + "/acepack -m5 -2").c_str(), Acepack, k, 5, true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/gzip -9").c_str(), Process, k, std::string("gzip"), std::string("-9"))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/xz -6").c_str(), Process, k, std::string("xz"), std::string("-6"))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!Inputs().empty()) fs::remove_all(Inputs().front().file.parent_path(), ec);
  return 0;
}
