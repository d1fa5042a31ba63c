// acepack as installer authors run it: exit codes, messages, refusing to overwrite.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "tests/acepack/TestSupport.h"

namespace acepack_test {
namespace {

ProcessResult Capture(const std::string& line) {
  ProcessResult r;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

ProcessResult Acepack(const std::string& arguments) {
  return Capture(std::string(ACEPACK_PATH) + " " + arguments + " 2>&1");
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

struct Outputs {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs acepack in `folder` with standard output and standard error apart, without a
// controlling terminal (so that nothing can prompt) and with no input.
Outputs RunIn(const fs::path& folder, const std::string& arguments) {
  const fs::path err = folder / "stderr.txt";
  const ProcessResult r = Capture("cd '" + folder.string() + "' && setsid " + ACEPACK_PATH + " " + arguments +
                                  " 2>'" + err.string() + "' </dev/null");
  Outputs o{r.status, r.output, {}};
  const Bytes e = ReadFile(err);
  o.err.assign(e.begin(), e.end());
  fs::remove(err);
  return o;
}

TEST(Tool, ArchiverManners) {
  TempDir dir;
  WriteFile(dir.path() / "-dash.txt", Text(5000, 3));
  WriteFile(dir.path() / "plain.txt", Text(5000, 4));
  const struct {
    const char* arguments;
    int status;
    const char* inOut;  // expected in standard output ("" for nothing at all)
    const char* inErr;  // expected in standard error ("" for nothing at all)
  } cases[] = {
      {"-h", 0, "usage: acepack", ""},
      {"--help", 0, "usage: acepack", ""},
      {"--version", 0, "acepack 1.", ""},
      {"--bogus", 2, "", "unknown option --bogus"},
      {"-P -p x a.ace plain.txt", 2, "", "exclude"},
      // Asked for on the terminal, of which there is none.
      {"-P a.ace plain.txt", 2, "", "no terminal"},
      // A listing on standard output and, with no terminal, no progress line.
      {"listed.ace plain.txt", 0, "plain.txt", ""},
      {"-q -- dashed.ace -dash.txt", 0, "", ""},
      // Control characters in names reach the terminal escaped.
      {"x.ace 'no\nsuch\x01'", 1, "", "no\\nsuch\\x01"},
  };
  for (const auto& c : cases) {
    const Outputs o = RunIn(dir.path(), c.arguments);
    EXPECT_EQ(o.status, c.status) << c.arguments << "\n" << o.out << o.err;
    if (*c.inOut == '\0') {
      EXPECT_EQ(o.out, "") << c.arguments;
    } else {
      EXPECT_NE(o.out.find(c.inOut), std::string::npos) << c.arguments << "\n" << o.out;
    }
    if (*c.inErr == '\0') {
      EXPECT_EQ(o.err, "") << c.arguments;
    } else {
      EXPECT_NE(o.err.find(c.inErr), std::string::npos) << c.arguments << "\n" << o.err;
      EXPECT_EQ(o.err.find('\x01'), std::string::npos) << c.arguments;
    }
  }
  const std::vector<Header> dashed = Walk({ReadFile(dir.path() / "dashed.ace")});
  ASSERT_EQ(dashed.size(), 2u);
  EXPECT_EQ(dashed[1].name, "-dash.txt");
}

TEST(Tool, EncryptsWithThePasswordGiven) {
  TempDir dir;
  WriteFile(dir.path() / "plain.txt", Text(5000, 4));
  for (const char* option : {"-psecret", "-p secret", "--password=secret", "--password secret"}) {
    const Outputs o = RunIn(dir.path(), std::string("-q -y ") + option + " e.ace plain.txt");
    EXPECT_EQ(o.status, 0) << option << o.err;
    const std::vector<Header> h = Walk({ReadFile(dir.path() / "e.ace")});
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[1].flags & 0x4000, 0x4000) << option;
    EXPECT_EQ(TestWithReader({ReadFile(dir.path() / "e.ace")}, "secret"), "") << option;
  }
}

TEST(Tool, ListsEveryNameItCannotStoreAtOnce) {
  TempDir dir;
  fs::create_directories(dir.path() / "payload");
  for (const char* name : {"a:b", "c?d", "fine.txt", "e|f"}) WriteFile(dir.path() / "payload" / name, Text(10, 1));
  const Outputs o = RunIn(dir.path(), "-q out.ace payload");
  EXPECT_EQ(o.status, 1);
  for (const char* name : {"a:b", "c?d", "e|f"}) EXPECT_NE(o.err.find(name), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("fine.txt"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(dir.path() / "out.ace"));
}

}  // namespace
}  // namespace acepack_test
