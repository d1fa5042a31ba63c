// Extraction throughput (MB of output per second, wall time, to a tmpfs) of the
// library's module beside Debian's unace 2.5, on the same LZ77 and ACE 2.0 archives in
// one run, with the ratio printed at the end.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "BenchArchives.h"
#include "platform/acelib/api/Caller.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

// ExtractOurs and ExtractUnace each unpack into their own subfolder here, beside the two archives,
// and main removes the whole tree at the end.
const std::string kFolder = "/dev/shm/acelib-bench";
const char* kUnace = "/usr/bin/unace";
BenchArchive g_lz77, g_blocked;
AceInitDllFn g_init = nullptr;
AceExtractFn g_extract = nullptr;
AceTestFn g_test = nullptr;
// Shared between the callbacks, which only add to it, and the callers, which must zero it before
// each call into the module and read it afterwards.
int g_crcFailures = 0;

int32_t ACE_CALL Yes(AceCallbackRecord*) { return ACE_ANSWER_OK; }
// Counts a failed CRC but lets the run go on, so the failure shows up in g_crcFailures and not
// through this callback's answer.
int32_t ACE_CALL State(AceCallbackRecord* r) {
  if (r->Type == ACE_RECORD_CRC_CHECK && !r->CrcCheck.CrcOk) ++g_crcFailures;
  return ACE_ANSWER_OK;
}
// Any error record counts as a failure too, and the answer asks the module to stop.
int32_t ACE_CALL Error(AceCallbackRecord*) {
  ++g_crcFailures;
  return ACE_ANSWER_CANCEL;
}

// Fills the three entry pointers and registers the callbacks, so it must succeed before g_extract
// or g_test is called. The handle is not closed on success, because the pointers lead into the
// loaded module.
bool LoadModule() {
  void* h = ::dlopen(ACELIB_MODULE, RTLD_NOW);
  if (!h) return false;
  AceEntryPoints entries;
  if (!FindAceEntryPoints([h](const char* name) { return ::dlsym(h, name); }, entries)) return false;
  g_init = entries.ACEInitDll;
  g_extract = entries.ACEExtract;
  g_test = entries.ACETest;
  AceInitRecord init = MakeAceInitRecord(nullptr, 0, nullptr, {Yes, Error, Yes, State});
  return g_init(&init) == 0;
}

// Returns the exit code, or -1 if the process could not be started or was ended by a signal. With
// stdin on /dev/null a prompt meets end of file and cannot hang the run.
int RunUnace(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("unace"));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawn(&pid, kUnace, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ExtractOurs(benchmark::State& state, const BenchArchive* a) {
  const std::string dest = kFolder + "/out-ours";
  for (auto _ : state) {
    // Deleting the previous output is kept out of the measured time, and each pass starts from an
    // absent folder.
    state.PauseTiming();
    fs::remove_all(dest);
    g_crcFailures = 0;
    state.ResumeTiming();
    AceExtractRecord r;
    std::memset(&r, 0, sizeof r);
    r.Reserved0Text = r.FileList = r.ExcludeList = r.DecryptPassword = "";
    r.DestinationDir = dest.c_str();
    if (g_extract(a->path.c_str(), &r) != 0 || g_crcFailures) state.SkipWithError("extraction failed");
  }
  // Counts unpacked bytes, not archive bytes: 3 iterations over 50 MB of originals give 150 MB,
  // which the library divides by the measured time.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a->originalBytes));
  fs::remove_all(dest);
}

// Times the whole child process, so starting the program and waiting for its exit are part of the
// figure.
void ExtractUnace(benchmark::State& state, const BenchArchive* a) {
  const std::string dest = kFolder + "/out-unace";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dest);
    state.ResumeTiming();
    if (RunUnace({"x", "-y", a->path, dest + "/"}) != 0) state.SkipWithError("unace failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a->originalBytes));
  fs::remove_all(dest);
}

// Keeps each benchmark's throughput for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      // The library derives this counter from SetBytesProcessed. A run that ended in SkipWithError
      // is left out, so it cannot produce a ratio; 250000000 bytes per second is stored as 250.
      if (it != r.counters.end() && !r.error_occurred) mbps[r.benchmark_name()] = it->second.value / 1e6;
    }
  }
  std::map<std::string, double> mbps;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!LoadModule()) {
    std::fprintf(stderr, "cannot load %s\n", ACELIB_MODULE);
    return 1;
  }
  // 24 MiB for text and again for machine code, so about 48 MiB of originals when the system has
  // enough matching files.
  const uint64_t budget = 24ull << 20;
  std::printf("making archives in %s ...\n", kFolder.c_str());
  MakeBenchArchives(kFolder, budget, &g_lz77, &g_blocked);
  for (const BenchArchive* a : {&g_lz77, &g_blocked}) {
    AceTestRecord t;
    std::memset(&t, 0, sizeof t);
    t.FileList = t.ExcludeList = t.DecryptPassword = "";
    g_crcFailures = 0;
    const int ours = g_test(a->path.c_str(), &t);
    const int unace = RunUnace({"t", "-y", a->path});
    std::printf("%s: %d files, %.1f MB -> %.1f MB packed; test: ours %s, unace %s\n", a->path.c_str(), a->files,
                a->originalBytes / 1e6, a->archiveBytes / 1e6, ours == 0 && !g_crcFailures ? "ok" : "FAILED",
                unace == 0 ? "ok" : "FAILED");
  }
  // Without the program its benchmarks are not registered, and the check above prints FAILED for
  // it because RunUnace returns -1.
  const bool haveUnace = ::access(kUnace, X_OK) == 0;
  for (const auto& [name, a] : {std::pair<const char*, BenchArchive*>{"LZ77", &g_lz77}, {"ACE20", &g_blocked}}) {
    // Wall time is needed for a fair comparison, since the CPU time of a child process is not
    // charged to this one.
    benchmark::RegisterBenchmark((std::string("Extract/ours/") + name).c_str(), ExtractOurs, a)
        ->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
    if (haveUnace)
      benchmark::RegisterBenchmark((std::string("Extract/unace/") + name).c_str(), ExtractUnace, a)
          ->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"LZ77", "ACE20"}) {
    // The library appends the suffix to the registered name, so it must change together with
    // Iterations and UseRealTime above. A name that was filtered out, skipped or not registered
    // yields 0 from the map, and its ratio line is omitted.
    const double ours = reporter.mbps[std::string("Extract/ours/") + name + "/iterations:3/real_time"];
    const double theirs = reporter.mbps[std::string("Extract/unace/") + name + "/iterations:3/real_time"];
    if (ours > 0 && theirs > 0)
      std::printf("%-6s ours %7.1f MB/s   unace %7.1f MB/s   ratio %.2fx\n", name, ours, theirs, ours / theirs);
  }
  fs::remove_all(kFolder);
  return 0;
}
