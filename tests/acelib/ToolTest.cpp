// acetool drives the module through its C interface: listing, testing, extracting,
// overwrite and password switches, one error line per failed entry, exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestArchive.h"

namespace fs = std::filesystem;
using acetest::Entry;
using acetest::ToBytes;

namespace {

struct Result {
  int status;
  std::string output;
};

Result Tool(const std::string& args) {
  const std::string cmd = std::string(ACETOOL_PATH) + " --library " + ACELIB_MODULE + " " + args + " 2>&1";
  Result r{-1, ""};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

int Lines(const std::string& text, const std::string& prefix) {
  int n = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, prefix.size(), prefix) == 0) ++n;
    at = end + 1;
  }
  return n;
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/acetool-test-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Archive(const std::string& base, const std::vector<Entry>& entries) {
    return acetest::WriteVolumes(dir_, base, acetest::BuildArchive(entries));
  }
  std::string dir_;
};

Entry File(const std::string& name, const std::string& content) {
  Entry e;
  e.name = name;
  e.data = ToBytes(content);
  return e;
}

std::string Text(const std::string& path) {
  const auto b = acetest::ReadFile(path);
  return std::string(b.begin(), b.end());
}

}  // namespace

TEST_F(ToolTest, ListTestAndExtract) {
  const std::string a = Archive("good", {File("docs\\readme.txt", "read me"), File("b.bin", "bbb")});
  const Result l = Tool("l " + a);
  EXPECT_EQ(l.status, 0) << l.output;
  EXPECT_NE(l.output.find("docs\\readme.txt"), std::string::npos);
  EXPECT_NE(l.output.find("b.bin"), std::string::npos);

  const Result t = Tool("t " + a);
  EXPECT_EQ(t.status, 0) << t.output;
  EXPECT_EQ(Lines(t.output, "ok: "), 2);

  const Result x = Tool("x " + a + " " + dir_ + "/out");
  EXPECT_EQ(x.status, 0) << x.output;
  EXPECT_EQ(Text(dir_ + "/out/docs/readme.txt"), "read me");
}

TEST_F(ToolTest, ExistingFilesAreKeptUnlessForced) {
  const std::string a = Archive("over", {File("f.txt", "archived")});
  fs::create_directories(dir_ + "/out");
  acetest::WriteFile(dir_ + "/out/f.txt", ToBytes("local"));
  const Result kept = Tool("x " + a + " " + dir_ + "/out");
  EXPECT_EQ(kept.status, 0) << kept.output;
  EXPECT_EQ(Lines(kept.output, "kept existing: f.txt"), 1);
  EXPECT_EQ(Text(dir_ + "/out/f.txt"), "local");
  const Result forced = Tool("-y x " + a + " " + dir_ + "/out");
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_EQ(Text(dir_ + "/out/f.txt"), "archived");
}

TEST_F(ToolTest, OneErrorLinePerFailedEntryAndExitCode) {
  Entry damaged = File("damaged.txt", "content");
  damaged.crcOverride = 1;
  Entry locked = File("locked.txt", "secret");
  locked.password = "pw";
  const std::string a = Archive("bad", {File("../escape.txt", "x"), damaged, locked, File("fine.txt", "fine")});
  const Result x = Tool("x " + a + " " + dir_ + "/out");
  EXPECT_EQ(x.status, 1) << x.output;
  EXPECT_EQ(Lines(x.output, "error: "), 3) << x.output;
  EXPECT_EQ(Lines(x.output, "error: ../escape.txt:"), 1);
  EXPECT_EQ(Lines(x.output, "error: damaged.txt:"), 1);
  EXPECT_EQ(Lines(x.output, "error: locked.txt:"), 1);
  EXPECT_EQ(Text(dir_ + "/out/fine.txt"), "fine");

  const std::string b = Archive("pw", {locked});
  EXPECT_EQ(Tool("-p pw x " + b + " " + dir_ + "/pw").status, 0);
  EXPECT_EQ(Text(dir_ + "/pw/locked.txt"), "secret");
  EXPECT_EQ(Tool("-p nope t " + b).status, 1);
  EXPECT_EQ(Tool("t " + dir_ + "/missing.ace").status, 1);
  EXPECT_EQ(Tool("q " + b).status, 2);
}
