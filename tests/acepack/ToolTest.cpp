// acepack as installer authors run it: exit codes, messages, refusing to overwrite.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "tests/acepack/TestSupport.h"

namespace acepack_test {
namespace {

ProcessResult Acepack(const std::string& arguments) {
  ProcessResult r;
  FILE* pipe = ::popen((std::string(ACEPACK_PATH) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Tool, PacksRefusesToOverwriteAndReportsMistakes) {
  TempDir dir;
  const std::string d = dir.path().string();
  fs::create_directories(dir.path() / "payload/sub");
  WriteFile(dir.path() / "payload/sub/a.txt", Text(3000, 1));
  WriteFile(dir.path() / "payload/b.bin", Records(2000, 2));

  ProcessResult r = Acepack("-m0 -s -v 2k '" + d + "/out.ace' '" + d + "/payload'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("sub/a.txt"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir.path() / "out.c00"));

  r = Acepack("-q '" + d + "/out.ace' '" + d + "/payload'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("exists already"), std::string::npos) << r.output;

  r = Acepack("-q -y '" + d + "/out.ace' '" + d + "/payload'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
  EXPECT_FALSE(fs::exists(dir.path() / "out.c00")) << "a stale volume of the earlier archive was left";

  r = Acepack("-m9 '" + d + "/x.ace' '" + d + "/payload'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;

  r = Acepack("'" + d + "/x.ace' '" + d + "/missing'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("missing"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir.path() / "x.ace"));
}

}  // namespace
}  // namespace acepack_test
