// acepack as installer authors run it: exit codes, messages, refusing to overwrite.
#include <gtest/gtest.h>

#include "tests/acepack/TestSupport.h"
#include "tests/support/RunProgram.h"

namespace acepack_test {
namespace {

using Arguments = std::vector<std::string>;

// Runs acepack without a terminal and with no input, from `folder` when one is given.
testsupport::ProgramRun Acepack(const Arguments& arguments, const fs::path& folder = {}) {
  // The program's own path goes in front, so callers list just what a user would type. Relative
  // names such as "out.ace" are meant to resolve against `folder`.
  Arguments argv = {ACEPACK_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return testsupport::RunProgram(argv, folder.string());
}

// Both streams, for the messages that may come on either.
std::string Said(const testsupport::ProgramRun& r) { return r.out + r.err; }

// The runs build on each other in one folder: the first leaves out.ace and out.c00, the second
// must refuse to touch them, the third must replace them. Their order cannot change.
TEST(Tool, PacksRefusesToOverwriteAndReportsMistakes) {
  TempDir dir;
  fs::create_directories(dir.path() / "payload/sub");
  WriteFile(dir.path() / "payload/sub/a.txt", Text(3000, 1));
  WriteFile(dir.path() / "payload/b.bin", Records(2000, 2));

  const std::string out = (dir.path() / "out.ace").string();
  const std::string payload = (dir.path() / "payload").string();
  // The payload is 3000 + 2000 bytes at level 0, so volumes of 2k need at least one continuation.
  // That puts out.c00 on disk for the overwriting step further down.
  testsupport::ProgramRun r = Acepack({"-m0", "-s", "-v", "2k", out, payload});
  EXPECT_EQ(r.status, 0) << Said(r);
  EXPECT_NE(Said(r).find("sub/a.txt"), std::string::npos) << Said(r);
  EXPECT_TRUE(fs::exists(dir.path() / "out.c00"));

  r = Acepack({"-q", out, payload});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(Said(r).find("exists already"), std::string::npos) << Said(r);

  // No -v this time, so the new archive is a single volume and out.c00 can only belong to the old
  // one. Left behind, it would look like a continuation of the new archive.
  r = Acepack({"-q", "-y", out, payload});
  EXPECT_EQ(r.status, 0) << Said(r);
  EXPECT_EQ(Said(r), "");
  EXPECT_FALSE(fs::exists(dir.path() / "out.c00")) << "a stale volume of the earlier archive was left";

  // Both failing runs below aim at x.ace, so the one existence check at the end covers them
  // together. Status 2 is expected for a bad command line, 1 for a run that failed on its files.
  const std::string x = (dir.path() / "x.ace").string();
  r = Acepack({"-m9", x, payload});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(Said(r).find("usage:"), std::string::npos) << Said(r);

  r = Acepack({x, (dir.path() / "missing").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(Said(r).find("missing"), std::string::npos) << Said(r);
  EXPECT_FALSE(fs::exists(dir.path() / "x.ace"));
}

TEST(Tool, ArchiverManners) {
  TempDir dir;
  WriteFile(dir.path() / "-dash.txt", Text(5000, 3));
  WriteFile(dir.path() / "plain.txt", Text(5000, 4));
  const struct {
    Arguments arguments;
    int status;
    const char* inOut;  // expected in standard output ("" for nothing at all)
    const char* inErr;  // expected in standard error ("" for nothing at all)
  } cases[] = {
      {{"-h"}, 0, "usage: acepack", ""},
      {{"--help"}, 0, "usage: acepack", ""},
      {{"--version"}, 0, "acepack 1.", ""},
      {{"--bogus"}, 2, "", "unknown option --bogus"},
      {{"-P", "-p", "x", "a.ace", "plain.txt"}, 2, "", "exclude"},
      // Asked for on the terminal, of which there is none.
      {{"-P", "a.ace", "plain.txt"}, 2, "", "no terminal"},
      // A listing on standard output and, with no terminal, no progress line.
      {{"listed.ace", "plain.txt"}, 0, "plain.txt", ""},
      {{"-q", "--", "dashed.ace", "-dash.txt"}, 0, "", ""},
      // Control characters in names reach the terminal escaped.
      {{"x.ace", "no\nsuch\x01"}, 1, "", "no\\nsuch\\x01"},
  };
  // All rows run in the same folder and none passes -y, so each row that succeeds in packing needs
  // an archive name of its own.
  for (const auto& c : cases) {
    const testsupport::ProgramRun o = Acepack(c.arguments, dir.path());
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(o.status, c.status) << shown << "\n" << o.out << o.err;
    // An empty expectation has to be compared exactly: searching for "" succeeds in any output and
    // would hide stray text.
    if (*c.inOut == '\0') {
      EXPECT_EQ(o.out, "") << shown;
    } else {
      EXPECT_NE(o.out.find(c.inOut), std::string::npos) << shown << "\n" << o.out;
    }
    if (*c.inErr == '\0') {
      EXPECT_EQ(o.err, "") << shown;
    } else {
      EXPECT_NE(o.err.find(c.inErr), std::string::npos) << shown << "\n" << o.err;
      // Finding the escaped form is not enough, since the raw byte could have been printed
      // elsewhere in the message.
      EXPECT_EQ(o.err.find('\x01'), std::string::npos) << shown;
    }
  }
  // One small file gives a main header and one file header, so index 1 is the file. Its name shows
  // that `--` ended the options and -dash.txt was packed as a file.
  const std::vector<Header> dashed = Walk({ReadFile(dir.path() / "dashed.ace")});
  ASSERT_EQ(dashed.size(), 2u);
  EXPECT_EQ(dashed[1].name, "-dash.txt");
}

TEST(Tool, EncryptsWithThePasswordGiven) {
  TempDir dir;
  WriteFile(dir.path() / "plain.txt", Text(5000, 4));
  const Arguments options[] = {{"-psecret"}, {"-p", "secret"}, {"--password=secret"}, {"--password", "secret"}};
  for (const Arguments& option : options) {
    // Each spelling writes e.ace again, so -y is needed from the second round on.
    Arguments arguments = {"-q", "-y"};
    arguments.insert(arguments.end(), option.begin(), option.end());
    arguments.insert(arguments.end(), {"e.ace", "plain.txt"});
    const testsupport::ProgramRun o = Acepack(arguments, dir.path());
    EXPECT_EQ(o.status, 0) << option[0] << o.err;
    const std::vector<Header> h = Walk({ReadFile(dir.path() / "e.ace")});
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[1].flags & 0x4000, 0x4000) << option[0];
    // The flag shows only that the entry is marked. Reading it back with "secret" shows that the
    // spelling delivered exactly that password, with no piece of the option in it.
    EXPECT_EQ(TestWithReader({ReadFile(dir.path() / "e.ace")}, "secret"), "") << option[0];
  }
}

TEST(Tool, ListsEveryNameItCannotStoreAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows cannot make these names: a colon names a data stream, ? and | are refused";
#endif
  TempDir dir;
  fs::create_directories(dir.path() / "payload");
  // fine.txt is the control: it must stay out of the complaint, while the other three must all
  // appear after a single run.
  for (const char* name : {"a:b", "c?d", "fine.txt", "e|f"}) WriteFile(dir.path() / "payload" / name, Text(10, 1));
  const testsupport::ProgramRun o = Acepack({"-q", "out.ace", "payload"}, dir.path());
  EXPECT_EQ(o.status, 1);
  for (const char* name : {"a:b", "c?d", "e|f"}) EXPECT_NE(o.err.find(name), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("fine.txt"), std::string::npos) << o.err;
  // One name that cannot be stored stops the whole archive, even though fine.txt could have been
  // packed.
  EXPECT_FALSE(fs::exists(dir.path() / "out.ace"));
}

}  // namespace
}  // namespace acepack_test
