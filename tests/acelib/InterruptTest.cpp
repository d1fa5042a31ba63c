// The shared module when the run cannot finish: a termination signal in the middle of an entry,
// partial files that a killed run left behind, and a target that cannot take more. Runs that
// end the process, or need mounts of their own, happen in a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ModuleHarness.h"
#include "ModuleSupport.h"
#include "TestArchive.h"

namespace fs = std::filesystem;
using acetest::Build;
using acetest::Entry;
using acetest::Event;
using acetest::File;
using acetest::TempDir;
using acetest::Text;

namespace {

constexpr int kCannotIsolate = 77;

class InterruptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lib.Loaded()) GTEST_SKIP() << "module not loadable";
  }
  acetest::ModuleHarness lib;
  TempDir tmp;
};

std::string Noise(size_t size, uint32_t seed) {
  std::string s(size, '\0');
  for (char& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

// The partial files of the library's naming anywhere below root.
std::vector<std::string> PartialFiles(const std::string& root) {
  std::vector<std::string> out;
  for (const std::string& p : acetest::Tree(root))
    if (fs::path(p).filename().string().rfind(".acex.", 0) == 0) out.push_back(p);
  return out;
}

// Runs body in a child process and returns its wait status.
template <typename Body>
int InChild(Body body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

void OnSignalExitSeven(int) { ::_exit(7); }

// A mount namespace of the child's own, as root or through a user namespace.
bool PrivateMounts() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

TEST_F(InterruptTest, TerminationSignalsLeaveNoPartialFile) {
  const std::string big = Noise(3'000'000, 9);
  const std::string archive = Build(tmp, "sig", {File("small.txt", "done before"), File("big.bin", big)});
  enum Before { kDefault, kHandler, kIgnored };
  struct Case {
    int sig;
    Before before;
  };
  const Case cases[] = {{SIGINT, kDefault},  {SIGTERM, kDefault}, {SIGHUP, kDefault},
                        {SIGTERM, kHandler}, {SIGINT, kHandler},  {SIGHUP, kIgnored}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + " " + std::to_string(c.before));
    TempDir out;
    const int status = InChild([&] {
      if (c.before == kHandler) ::signal(c.sig, OnSignalExitSeven);
      if (c.before == kIgnored) ::signal(c.sig, SIG_IGN);
      bool raised = false;
      lib.answer = [&](const Event& e, AceCallbackRecord*) {
        if (e.type == ACE_RECORD_PROGRESS && e.name == "big.bin" && !raised) {
          raised = true;
          ::raise(c.sig);
        }
        return ACE_ANSWER_OK;
      };
      return lib.Extract(archive, out.Path()) == 0 && raised ? 0 : 1;
    });
    switch (c.before) {
      case kDefault:
        // The signal still ends the process, so whoever started it sees why.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.sig);
        EXPECT_FALSE(fs::exists(out / "big.bin"));
        break;
      case kHandler:
        // The handler that was there runs after the partial file is gone.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 7);
        EXPECT_FALSE(fs::exists(out / "big.bin"));
        break;
      case kIgnored:
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(Text(out / "big.bin"), big);
        break;
    }
    EXPECT_EQ(Text(out / "small.txt"), "done before");
    EXPECT_EQ(PartialFiles(out.Path()), std::vector<std::string>{});
  }
  // After a run in this process the signals are as they were.
  EXPECT_EQ(lib.Extract(archive, tmp / "plain"), 0);
  struct sigaction now;
  ::sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(InterruptTest, PartialFilesOfAKilledRunGoWhenTheirFolderIsWrittenAgain) {
  const std::string archive = Build(tmp, "again", {File("top.txt", "top"), File("sub\\inner.txt", "inner")});
  const std::string dest = tmp / "dest";
  struct Case {
    const char* path;
    bool stays;
  };
  const Case cases[] = {
      {".acex.0123456789ab.part", false},        // in the extraction folder
      {"sub/.acex.00000000abcd.part", false},    // in a folder the archive writes
      {"other/.acex.00000000abce.part", true},   // in a folder it does not write
      {".acex.0000000000ff.part", true},         // held by a live writer (locked below)
      {".acex.notours.part", true},              // other names
      {"x.acex.0123456789ab.part", true},
      {".acex.0123456789AB.part", true},
  };
  for (const Case& c : cases) {
    fs::create_directories(fs::path(dest + "/" + c.path).parent_path());
    acetest::WriteFile(dest + "/" + c.path, acetest::ToBytes("partial"));
  }
  const int held = ::open((dest + "/.acex.0000000000ff.part").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(lib.Extract(archive, dest), 0);
  ::close(held);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dest + "/" + c.path), c.stays) << c.path;
  EXPECT_EQ(Text(dest + "/sub/inner.txt"), "inner");
}

TEST_F(InterruptTest, ATargetThatCannotTakeMoreIsReportedOnceAndEndsTheRun) {
  std::vector<Entry> entries;
  for (int k = 0; k < 12; ++k) entries.push_back(File("f" + std::to_string(k) + ".bin", Noise(16 * 1024, k)));
  const std::string archive = Build(tmp, "full", entries);
  struct Case {
    const char* why;
    unsigned long flags;
    int code;
  };
  const Case cases[] = {
      {"disk full", 0, ACE_ERROR_EXTRACTSPACE},
      {"write-protected", MS_RDONLY, ACE_ERROR_CREATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string dest = tmp / "dest";
    const std::string report = tmp / "report.txt";
    fs::create_directories(dest);
    // The mount is the child's own: what it finds is written outside it for the checks here.
    const int status = InChild([&] {
      if (!PrivateMounts()) return kCannotIsolate;
      if (::mount("tmpfs", dest.c_str(), "tmpfs", c.flags, "size=96k") != 0) return kCannotIsolate;
      const int rc = lib.Extract(archive, dest);
      std::ofstream out(report);
      out << rc << "\n" << PartialFiles(dest).size() << "\n";
      for (const Event& e : lib.events) out << e.callback << " " << e.type << " " << e.code << " " << e.name << "\n";
      return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == kCannotIsolate) GTEST_SKIP() << "no private mounts here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(report);
    int rc = -1;
    size_t partials = 99;
    in >> rc >> partials;
    std::vector<std::string> errors, startedAfter;
    bool reported = false;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      char callback;
      int type, code;
      fields >> callback >> type >> code;
      if (callback == 'e') {
        errors.push_back(std::to_string(code));
        reported = true;
      } else if (reported && type == ACE_RECORD_ARCHIVED_ENTRY) {
        startedAfter.push_back(line);
      }
    }
    EXPECT_EQ(rc, c.code);
    EXPECT_EQ(errors, std::vector<std::string>{std::to_string(c.code)});
    EXPECT_EQ(startedAfter, std::vector<std::string>{});
    EXPECT_EQ(partials, 0u);
    fs::remove(report);
  }
}
