// acetool drives the module through its C interface: listing, testing, extracting,
// overwrite and password switches, one error line per failed entry, exit codes, and the
// manners of a command-line archiver (streams, options, member choice, terminal prompts).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tools/PtyRun.h"
#include "TestArchive.h"
#include "platform/acelib/core/Crc32.h"
#include "tools/common/Version.h"

namespace fs = std::filesystem;
using acetest::Entry;
using acetest::ToBytes;

namespace {

// What one run of the tool left behind. A status of -1 means that the temporary files could not be
// made or that the process did not exit by itself; it can't be confused with an exit code, which
// lies between 0 and 255.
struct Result {
  int status;
  std::string output;  // standard output, then standard error
  std::string out;
  std::string err;
};

std::string Text(const std::string& path) {
  const auto b = acetest::ReadFile(path);
  return std::string(b.begin(), b.end());
}

// Runs acetool in a new session, so that it has no terminal to ask on, with standard output and error apart.
Result RunTool(const std::vector<std::string>& args, const std::string& cwd = "") {
  Result r{-1, "", "", ""};
  // mkstemp writes the final name over the X's, so these must be writable arrays. The same arrays
  // later serve to read the files back and to unlink them.
  char outName[] = "/tmp/acetool-out-XXXXXX";
  char errName[] = "/tmp/acetool-err-XXXXXX";
  const int outFd = ::mkstemp(outName);
  const int errFd = ::mkstemp(errName);
  if (outFd < 0 || errFd < 0) return r;
  // The module under test is named ahead of the caller's arguments, so each run loads that one,
  // and a "--" among the arguments can't swallow the option.
  std::vector<std::string> argv = {ACETOOL_PATH, "--library", ACELIB_MODULE};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = ::fork();
  // The child leaves through _exit, never through return or exit: it is a copy of the test process
  // and would otherwise flush the test runner's buffered output a second time. Its codes 126 and
  // 127 lie outside the 0, 1 and 2 these tests expect, so a failed start shows as a wrong status.
  if (pid == 0) {
    ::setsid();
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    // Reads from standard input meet the end of the file at once instead of waiting for input.
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    // execv takes a null-terminated array of pointers to writable strings. The pointers borrow
    // from argv, which must not change from here on.
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  // The output goes to files, not pipes, so the child can't block on a full pipe while the parent
  // only waits. Reading starts after waitpid, when the child has written all it will write.
  int st = 0;
  ::waitpid(pid, &st, 0);
  ::close(outFd);
  ::close(errFd);
  r.out = Text(outName);
  r.err = Text(errName);
  ::unlink(outName);
  ::unlink(errName);
  r.output = r.out + r.err;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Runs a command line given as one string. It splits at spaces only, and there is no quoting, so
// an argument that holds a space or is empty must go through RunTool instead. "-p pw t" becomes
// three words.
Result Tool(const std::string& args) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < args.size()) {
    std::size_t end = args.find(' ', at);
    if (end == std::string::npos) end = args.size();
    // Two spaces in a row give no empty word: for "l  a" the second round finds end == at == 2 and
    // pushes nothing, and the third takes "a".
    if (end > at) words.push_back(args.substr(at, end - at));
    at = end + 1;
  }
  return RunTool(words);
}

// Counts the lines that start with prefix; the same text further into a line does not count. A
// last line without a newline is counted too.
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

// Gives each test a fresh folder for its archives and output and deletes it with all its content
// afterwards, so tests can't see each other's files.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/acetool-test-XXXXXX";
    // mkdtemp returns a pointer into the local array; assigning it to the string copies the path
    // before the array goes away.
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Builds with the default options, which don't split, so the returned path is the whole archive.
  std::string Archive(const std::string& base, const std::vector<Entry>& entries) {
    return acetest::WriteVolumes(dir_, base, acetest::BuildArchive(entries));
  }
  std::string dir_;
};

// Keeps the default method 0, so the content is stored and its packed size equals its size. The
// listing tests rely on this for their 100% ratios.
Entry File(const std::string& name, const std::string& content) {
  Entry e;
  e.name = name;
  e.data = ToBytes(content);
  return e;
}


}  // namespace

TEST_F(ToolTest, ListTestAndExtract) {
  // The archive names its folder with a backslash. The listing shows the name that way, while
  // extraction has to turn it into a real folder, docs/readme.txt.
  const std::string a = Archive("good", {File("docs\\readme.txt", "read me"), File("b.bin", "bbb")});
  const Result l = Tool("l " + a);
  EXPECT_EQ(l.status, 0) << l.output;
  EXPECT_NE(l.output.find("docs\\readme.txt"), std::string::npos);
  EXPECT_NE(l.output.find("b.bin"), std::string::npos);

  const Result t = Tool("t " + a);
  EXPECT_EQ(t.status, 0) << t.output;
  EXPECT_EQ(Lines(t.output, "ok: "), 2);

  const Result x = Tool("x -d " + dir_ + "/out " + a);
  EXPECT_EQ(x.status, 0) << x.output;
  EXPECT_EQ(Text(dir_ + "/out/docs/readme.txt"), "read me");
}

// Extracts twice over the same local file. Keeping it is reported in one line but is no failure,
// so the status stays 0; with -y the archived content replaces it.
TEST_F(ToolTest, ExistingFilesAreKeptUnlessForced) {
  const std::string a = Archive("over", {File("f.txt", "archived")});
  fs::create_directories(dir_ + "/out");
  acetest::WriteFile(dir_ + "/out/f.txt", ToBytes("local"));
  const Result kept = Tool("x -d " + dir_ + "/out " + a);
  EXPECT_EQ(kept.status, 0) << kept.output;
  EXPECT_EQ(Lines(kept.output, "kept existing: f.txt"), 1);
  EXPECT_EQ(Text(dir_ + "/out/f.txt"), "local");
  const Result forced = Tool("-y x -d " + dir_ + "/out " + a);
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_EQ(Text(dir_ + "/out/f.txt"), "archived");
}

// Three of the four entries fail, each for its own reason, and the good one comes last, which
// shows that a failure doesn't stop the run. Status 1 stands for entries that failed, 2 for a run
// that could not begin, such as a missing archive or an unknown command.
TEST_F(ToolTest, OneErrorLinePerFailedEntryAndExitCode) {
  Entry damaged = File("damaged.txt", "content");
  // Any non-zero value replaces the recorded checksum, so the intact content no longer agrees with
  // it.
  damaged.crcOverride = 1;
  Entry locked = File("locked.txt", "secret");
  locked.password = "pw";
  const std::string a = Archive("bad", {File("../escape.txt", "x"), damaged, locked, File("fine.txt", "fine")});
  const Result x = Tool("x -d " + dir_ + "/out " + a);
  EXPECT_EQ(x.status, 1) << x.output;
  EXPECT_EQ(Lines(x.output, "error: "), 3) << x.output;
  EXPECT_EQ(Lines(x.output, "error: ../escape.txt:"), 1);
  EXPECT_EQ(Lines(x.output, "error: damaged.txt:"), 1);
  EXPECT_EQ(Lines(x.output, "error: locked.txt:"), 1);
  EXPECT_EQ(Text(dir_ + "/out/fine.txt"), "fine");

  const std::string b = Archive("pw", {locked});
  EXPECT_EQ(Tool("-p pw x -d " + dir_ + "/pw " + b).status, 0);
  EXPECT_EQ(Text(dir_ + "/pw/locked.txt"), "secret");
  EXPECT_EQ(Tool("-p nope t " + b).status, 1);
  EXPECT_EQ(Tool("t " + dir_ + "/missing.ace").status, 2);
  EXPECT_EQ(Tool("q " + b).status, 2);
}

namespace {

Entry Folder(const std::string& name) {
  Entry e;
  e.name = name;
  e.directory = true;
  e.attributes = 0x10;
  return e;
}

// The checksum as the listing prints it: eight upper-case hex digits with leading zeros. It is
// computed from the content, so the listing is compared with what the entry really holds.
std::string CrcText(const std::string& content) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", ace::Crc32(content.data(), content.size()));
  return text;
}

// One command line with what its two streams must and must not contain. The texts are looked for
// anywhere in the stream, not line by line.
struct MannerCase {
  const char* what;
  std::vector<std::string> args;  // "@" stands for the archive
  int status;
  std::vector<std::string> outHas;
  std::vector<std::string> outLacks;
  std::vector<std::string> errHas;
  // True demands that the stream is empty; false demands nothing, so a row that expects text has
  // to name it in outHas or errHas.
  bool outEmpty;
  bool errEmpty;
};

}  // namespace

TEST_F(ToolTest, StreamsOptionsListingAndExitCodes) {
  const std::string a = Archive("m", {Folder("docs"), File("docs\\readme.txt", "read me"),
                                      File("docs\\sub\\c.txt", "sea"), File("b.bin", "bbb")});
  // This file exists and can be read but holds no archive, so it must get another message than the
  // missing one, with the same status 2.
  const std::string notAnArchive = dir_ + "/plain.ace";
  acetest::WriteFile(notAnArchive, ToBytes(std::string(200, 'z')));
  const std::string version = std::string("acetool ") + tools::kVersion + "\n";
  // The listing's totals are 7 + 3 + 3 = 13 bytes, stored, hence 13 packed and 100%; the newline
  // in front ties that text to the start of a row. "*.TXT" must find docs\readme.txt, so masks
  // ignore case and reach into folders, and "docs/sub" must leave out docs\sub\c.txt, so both
  // slashes count as the same. A mask without a match gives status 1, yet the members that do
  // match are still listed.
  const MannerCase cases[] = {
      {"-h", {"-h"}, 0, {"usage: acetool", "exit status"}, {}, {}, false, true},
      {"--help after a command", {"l", "@", "--help"}, 0, {"usage: acetool"}, {"readme"}, {}, false, true},
      {"--version", {"--version"}, 0, {version}, {}, {}, false, true},
      {"nothing", {}, 2, {}, {}, {"no command given", "usage: acetool"}, true, false},
      {"unknown option", {"-z", "l", "@"}, 2, {}, {}, {"unknown option -z"}, true, false},
      {"unknown command", {"q", "@"}, 2, {}, {}, {"unknown command q"}, true, false},
      {"option without its value", {"l", "@", "-x"}, 2, {}, {}, {"-x needs a value"}, true, false},
      {"listing",
       {"l", "@"},
       0,
       {"Size", "Packed", "Ratio", "Method", "CRC", "docs\\readme.txt", "docs\\sub\\c.txt", "b.bin", "stored",
        CrcText("read me"), CrcText("bbb"), "100%", "3 files, 1 folder", "\n            13             13   100%"},
       {},
       {},
       false,
       true},
      {"members by wildcard, one left out",
       {"l", "@", "*.TXT", "-x", "docs/sub"},
       0,
       {"docs\\readme.txt", "1 file, 0 folders"},
       {"c.txt", "b.bin"},
       {},
       false,
       true},
      {"member by folder", {"l", "@", "docs/"}, 0, {"readme.txt", "c.txt", "2 files, 1 folder"}, {"b.bin"}, {}, false, true},
      {"member that matches nothing", {"l", "@", "b.bin", "nothing*"}, 1, {"b.bin"}, {}, {"no entry matches nothing*"}, false, false},
      {"test", {"t", "@"}, 0, {"ok: docs\\readme.txt", "ok: b.bin"}, {}, {}, false, true},
      {"quiet test", {"-q", "t", "@"}, 0, {}, {}, {}, true, true},
      {"missing archive", {"t", dir_ + "/missing.ace"}, 2, {}, {}, {"could not open archive"}, true, false},
      {"not an archive", {"l", notAnArchive}, 2, {}, {}, {"not an ACE archive"}, false, false},
  };
  for (const MannerCase& c : cases) {
    // The table is const and doesn't hold the archive's path, so each round fills it into a copy.
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
      if (arg == "@") arg = a;
    const Result r = RunTool(args);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.output;
    for (const std::string& text : c.outHas) EXPECT_NE(r.out.find(text), std::string::npos) << c.what << ": " << text << "\n" << r.out;
    for (const std::string& text : c.outLacks) EXPECT_EQ(r.out.find(text), std::string::npos) << c.what << ": " << text;
    for (const std::string& text : c.errHas) EXPECT_NE(r.err.find(text), std::string::npos) << c.what << ": " << text << "\n" << r.err;
    if (c.outEmpty) {
      EXPECT_EQ(r.out, "") << c.what;
    }
    if (c.errEmpty) {
      EXPECT_EQ(r.err, "") << c.what;
    }
  }
}

TEST_F(ToolTest, ExtractionFolderPathsAndChosenMembers) {
  const std::string a = Archive("x", {Folder("docs"), File("docs\\readme.txt", "read me"),
                                      File("docs\\sub\\c.txt", "sea"), File("b.bin", "bbb")});
  struct Case {
    const char* what;
    std::vector<std::string> args;  // run inside dir_/run; "@" stands for the archive
    std::vector<std::pair<std::string, std::string>> files;  // under dir_/run
    std::vector<std::string> absent;
  };
  // Command x keeps the stored folders and e drops them, even the folder entry itself. In the last
  // row docs may exist, because its own entry isn't left out; only docs/sub, whose one file is a
  // .txt, must not appear.
  const Case cases[] = {
      {"x without a folder: the current one",
       {"x", "@"},
       {{"docs/readme.txt", "read me"}, {"docs/sub/c.txt", "sea"}, {"b.bin", "bbb"}},
       {}},
      {"x into a folder by -d", {"x", "-d", "out", "@"}, {{"out/docs/sub/c.txt", "sea"}}, {"docs"}},
      {"e: no folders", {"e", "@"}, {{"readme.txt", "read me"}, {"c.txt", "sea"}, {"b.bin", "bbb"}}, {"docs", "sub"}},
      {"x of chosen members", {"x", "@", "docs\\sub\\*", "b*"}, {{"docs/sub/c.txt", "sea"}, {"b.bin", "bbb"}}, {"docs/readme.txt"}},
      {"x with one left out", {"x", "@", "-x", "*.txt"}, {{"b.bin", "bbb"}}, {"docs/readme.txt", "docs/sub"}},
  };
  for (const Case& c : cases) {
    // The folder is emptied before each case. Files left by the one before would be kept as
    // existing, could satisfy the expected list and would break the absent one.
    const std::string run = dir_ + "/run";
    fs::remove_all(run);
    fs::create_directories(run);
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
      if (arg == "@") arg = a;
    const Result r = RunTool(args, run);
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.output;
    for (const auto& [name, content] : c.files) EXPECT_EQ(Text(run + "/" + name), content) << c.what << ": " << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(run + "/" + name)) << c.what << ": " << name;
  }
}

TEST_F(ToolTest, FlatExtractionOfTwoEntriesWithOneName) {
  // Without their folders both entries want the path same.txt, so the second meets the file that
  // the first has just written.
  const std::string a = Archive("dup", {File("a\\same.txt", "first"), File("b\\same.txt", "second")});
  struct Case {
    std::vector<std::string> options;
    std::string content;
    int keptLines;
  };
  // Like an unzip -j user expects: the first one stays unless -y lets the later one replace it.
  const Case cases[] = {{{}, "first", 1}, {{"-y"}, "second", 0}};
  for (const Case& c : cases) {
    // The number of kept lines also names the folder, flat1 and flat0, so the second case doesn't
    // start with the first one's file.
    const std::string out = dir_ + "/flat" + std::to_string(c.keptLines);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"e", "-d", out, a});
    const Result r = RunTool(args);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Text(out + "/same.txt"), c.content);
    // The message gives the entry's full name in the archive, since same.txt alone would not tell
    // which of the two was skipped.
    EXPECT_EQ(Lines(r.err, "kept existing: b\\same.txt"), c.keptLines) << r.err;
    EXPECT_EQ(fs::exists(out + "/a") || fs::exists(out + "/b"), false);
  }
}

TEST_F(ToolTest, DoubleDashEndsTheOptions) {
  const std::string a = Archive("dash", {File("f.txt", "x")});
  // The tool has to be started inside dir_ with the bare name, because a full path would begin
  // with a slash and never look like an option.
  fs::copy_file(a, dir_ + "/-odd.ace");
  const Result without = RunTool({"l", "-odd.ace"}, dir_);
  EXPECT_EQ(without.status, 2);
  EXPECT_NE(without.err.find("unknown option -odd.ace"), std::string::npos) << without.err;
  const Result with = RunTool({"l", "--", "-odd.ace"}, dir_);
  EXPECT_EQ(with.status, 0) << with.output;
  EXPECT_NE(with.out.find("f.txt"), std::string::npos);
  const Result member = RunTool({"x", "-d", "out", "--", "-odd.ace", "-y"}, dir_);
  EXPECT_EQ(member.status, 1) << "-y after -- is a member name";
  EXPECT_NE(member.err.find("no entry matches -y"), std::string::npos) << member.err;
}

// A raw escape sequence in a name would be carried out by the terminal (this one sets the window
// title), and a raw newline would let one name pass for two lines. Control characters must
// therefore come out as visible text, while the UTF-8 letter passes unchanged. Both streams are
// searched.
TEST_F(ToolTest, NamesReachTheTerminalEscaped) {
  const std::string a =
      Archive("esc", {File("a\x1b]0;owned\x07z.txt", "1"), File("line\nbreak.txt", "2"), File("caf\xc3\xa9.txt", "3")});
  for (const char* command : {"l", "t"}) {
    const Result r = RunTool({command, a});
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find("a\\x1B]0;owned\\x07z.txt"), std::string::npos) << command << "\n" << all;
    EXPECT_NE(all.find("line\\nbreak.txt"), std::string::npos) << command;
    EXPECT_NE(all.find("caf\xc3\xa9.txt"), std::string::npos) << command;
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << command;
    EXPECT_EQ(all.find('\x07'), std::string::npos) << command;
    EXPECT_EQ(all.find("line\nbreak"), std::string::npos) << command;
  }
}

namespace {

struct PromptCase {
  const char* what;
  std::vector<std::string> options;
  std::vector<ptytest::Reply> replies;
  int status;
  bool extracted;
  bool progress;  // a progress line on the terminal
};

}  // namespace

TEST_F(ToolTest, PasswordAskedOnTheTerminalWithoutEcho) {
  Entry locked = File("locked.txt", std::string(300000, 's'));
  // An unusual text, so that finding it on the screen can only mean that the typed password was
  // shown.
  locked.password = "Zq9secret";
  const std::string a = Archive("locked", {locked, File("open.txt", "open")});
  // Without the right password only the locked entry fails: status 1, while open.txt still comes
  // out in each case. The byte \x04 is Ctrl-D, which ends the input on a terminal.
  const PromptCase cases[] = {
      {"typed", {}, {{"Password for ", "Zq9secret\n"}}, 0, true, false},
      // The wait at the prompt outlasts the progress line's quiet start.
      {"typed after a while", {}, {{"Password for ", "Zq9secret\n", 0, 700}}, 0, true, true},
      {"typed after a while, quiet", {"-q"}, {{"Password for ", "Zq9secret\n", 0, 700}}, 0, true, false},
      {"wrong", {}, {{"Password for ", "nope\n"}}, 1, false, false},
      {"none: input ends", {}, {{"Password for ", "\x04"}}, 1, false, false},
  };
  for (const PromptCase& c : cases) {
    const std::string out = dir_ + "/pty";
    fs::remove_all(out);
    // RunTool can't serve here because it cuts the child off from any terminal; the command line
    // is put together again for a run on a pseudo-terminal.
    std::vector<std::string> argv = {ACETOOL_PATH, "--library", ACELIB_MODULE};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"x", "-d", out, a});
    const ptytest::Outcome o = ptytest::RunProgramOnPty(argv, c.replies);
    EXPECT_FALSE(o.timedOut) << c.what;
    EXPECT_EQ(o.exitCode, c.status) << c.what << "\n" << o.screen;
    EXPECT_EQ(o.screen.find("Zq9secret"), std::string::npos) << c.what << ": echoed\n" << o.screen;
    EXPECT_TRUE(o.echoAfter) << c.what;
    EXPECT_EQ(fs::exists(out + "/locked.txt"), c.extracted) << c.what;
    EXPECT_EQ(Text(out + "/open.txt"), "open") << c.what;
    EXPECT_EQ(o.screen.find("100%") != std::string::npos, c.progress) << c.what << "\n" << o.screen;
  }
}

// Only 50 bytes of a password key the cipher: a longer one is refused, as acepack refuses
// it, instead of opening an archive with its first 50 bytes or failing as a wrong one.
TEST_F(ToolTest, PasswordsOverFiftyBytesAreRefused) {
  const std::string fifty(50, 'k');
  Entry locked = File("locked.txt", "secret");
  locked.password = fifty;
  const std::string a = Archive("long", {locked});
  const std::string refusal = "the password may have at most 50 bytes";
  // The second case is the telling one: a tool that silently cut the password to 50 bytes would
  // open the archive. The third must get the same refusal about the length, not a report of a
  // wrong password.
  struct Case {
    const char* what;
    std::string password;
    int status;
    bool extracted;
  } cases[] = {
      {"50 bytes", fifty, 0, true},
      {"51 bytes, the first 50 right", fifty + "k", 2, false},
      {"51 bytes, wrong", std::string(51, 'z'), 2, false},
  };
  for (const Case& c : cases) {
    const std::string out = dir_ + "/given";
    fs::remove_all(out);
    const Result r = RunTool({"-p", c.password, "x", "-d", out, a});
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.output;
    EXPECT_EQ(r.err.find("acetool: " + refusal) != std::string::npos, !c.extracted) << c.what << "\n" << r.err;
    EXPECT_EQ(fs::exists(out + "/locked.txt"), c.extracted) << c.what;
  }

  // At the prompt the same limit holds, but the password arrives while an entry is being handled.
  // The refusal is therefore that entry's error line with status 1, not a refused command line
  // with status 2.
  const std::string out = dir_ + "/typed";
  const ptytest::Outcome o = ptytest::RunProgramOnPty({ACETOOL_PATH, "--library", ACELIB_MODULE, "x", "-d", out, a},
                                                      {{"Password for ", fifty + "k\n"}});
  EXPECT_EQ(o.exitCode, 1) << o.screen;
  EXPECT_NE(o.screen.find("error: locked.txt: " + refusal), std::string::npos) << o.screen;
  EXPECT_FALSE(fs::exists(out + "/locked.txt"));
}

TEST_F(ToolTest, WithoutATerminalNoPromptAndNoProgress) {
  Entry locked = File("locked.txt", "secret");
  locked.password = "pw";
  const std::string a = Archive("quiet", {locked});
  const Result r = RunTool({"x", "-d", dir_ + "/out", a});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error: locked.txt: encrypted, no password given"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Password"), std::string::npos);
  // A progress line returns to its start with a carriage return, so none may appear in the
  // captured stream.
  EXPECT_EQ(r.err.find('\r'), std::string::npos);
}

TEST_F(ToolTest, ListingShowsTheWholePackedSizeOfASplitEntry) {
  acetest::ArchiveOptions options;
  // Stored, the two files make 1 + 2500 = 2501 bytes, which at 700 a volume takes at least four:
  // .ace, .c00, .c01 and .c02.
  options.volumeSize = 700;
  const std::string a = acetest::WriteVolumes(
      dir_, "split", acetest::BuildArchive({File("small.txt", "s"), File("big.bin", std::string(2500, 'b'))}, options));
  ASSERT_TRUE(fs::exists(dir_ + "/split.c01")) << "the fixture spans at least three volumes";
  // Starting from the second volume must give the same figures. No volume holds more than 700
  // packed bytes, so 2500 can only come from adding up the parts of big.bin.
  for (const std::string& start : {a, dir_ + "/split.c00"}) {
    const Result r = RunTool({"l", start});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.out.find("          2500           2500   100% stored"), std::string::npos) << start << "\n" << r.out;
    EXPECT_NE(r.out.find("          2501           2501   100%"), std::string::npos) << "totals\n" << r.out;
  }
}
