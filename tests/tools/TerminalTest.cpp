// The tools' terminal manners: names that cannot steer the terminal, the progress text and its pacing, and a
// password prompt that never echoes and always gives the echo back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <thread>

#include "PtyRun.h"
#include "tools/common/Terminal.h"

namespace {

// Checks the terminal helpers in three ways. EscapeName and FormatProgress are pure functions,
// compared with tables of input and exact text. ProgressLine draws into a temporary file, which
// Written reads back, with real sleeps to get past its start delay and its pacing. ReadPassword
// needs a controlling terminal, so ReportPassword runs in a child process on a pseudo-terminal,
// where scripted replies type keys or send signals; the test then examines the screen, the echo
// mode and how the child ended.
struct EscapeCase {
  const char* what;
  std::string name;
  std::string shown;
};

TEST(EscapeNameTest, ControlsAndBrokenBytesBecomeVisible) {
  const EscapeCase cases[] = {
      {"plain", "docs/read me.txt", "docs/read me.txt"},
      {"backslash kept", "dir\\file", "dir\\file"},
      {"empty", "", ""},
      {"line breaks", "a\nb\rc", "a\\nb\\rc"},
      {"tab", "a\tb", "a\\tb"},
      {"escape sequence", "x\x1b[2Jy", "x\\x1B[2Jy"},
      {"bell, delete, NUL", std::string("\a\x7f\0z", 4), "\\x07\\x7F\\x00z"},
      {"accents kept", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"three and four byte characters kept", "\xe6\x97\xa5\xf0\x9f\x98\x80", "\xe6\x97\xa5\xf0\x9f\x98\x80"},
      {"stray high byte", "a\xff" "b", "a\\xFFb"},
      {"cut sequence at the end", "a\xc3", "a\\xC3"},
      {"lead without continuation", "\xe6\x97z", "\\xE6\\x97z"},
      {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"past the last code point", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"eight-bit control sequence introducer", "\xc2\x9b" "2J", "\\u009B2J"},
      {"right-to-left override", "gpj.\xe2\x80\xae" "exe", "gpj.\\u202Eexe"},
      {"line separator", "a\xe2\x80\xa8" "b", "a\\u2028b"},
      {"isolate", "\xe2\x81\xa6x", "\\u2066x"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(tools::EscapeName(c.name), c.shown) << c.what;
}

struct ProgressCase {
  std::uint64_t done;
  std::uint64_t total;
  double seconds;
  std::string text;
};

TEST(FormatProgressTest, PercentBytesAndSpeed) {
  // With totals this large, done * 100 overflows 64 bits, and a double rounds huge - 1 and huge to
  // the same number, which would read 100%.
  const std::uint64_t huge = UINT64_MAX;
  // Speed is done divided by seconds, as in 3 MiB in 2 s giving 1.5 MiB/s, and is left out when
  // seconds is 0.
  const ProgressCase cases[] = {
      {0, 1000, 0.0, "  0%  0 B of 1000 B"},
      {512, 1024, 1.0, " 50%  512 B of 1.0 KiB  512 B/s"},
      {3 << 20, 4 << 20, 2.0, " 75%  3.0 MiB of 4.0 MiB  1.5 MiB/s"},
      {5ull << 30, 5ull << 30, 10.0, "100%  5.0 GiB of 5.0 GiB  512.0 MiB/s"},
      // More than announced (a damaged size) still reads 100 %.
      {2000, 1000, 1.0, "100%  2.0 KiB of 1000 B  2.0 KiB/s"},
      // Not yet done must never read 100 %, however large the payload.
      {huge - 1, huge, 0.0, " 99%  16.0 EiB of 16.0 EiB"},
      {99, 100, 0.0, " 99%  99 B of 100 B"},
      // Unknown total: bytes and speed only.
      {1536, 0, 0.5, "1.5 KiB  3.0 KiB/s"},
  };
  for (const ProgressCase& c : cases)
    EXPECT_EQ(tools::FormatProgress(c.done, c.total, c.seconds), c.text) << c.done << " of " << c.total;
}

std::string Written(std::FILE* f) {
  std::fflush(f);
  std::string text;
  // A stream must be repositioned between writing and reading. Reading then runs to the end of the
  // file, so the writer can carry on from there and a later call returns the whole text again, not
  // just the new part.
  std::rewind(f);
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

int Count(const std::string& text, char c) { return static_cast<int>(std::count(text.begin(), text.end(), c)); }

TEST(ProgressLineTest, QuietWhenDisabledOrShort) {
  std::FILE* disabled = std::tmpfile();
  std::FILE* shortRun = std::tmpfile();
  {
    // The inner scope destroys both lines before the files are read, so anything written on
    // destruction would be caught too.
    tools::ProgressLine off(false, disabled);
    tools::ProgressLine brief(true, shortRun);
    brief.Update(10, 100);
    brief.Finish();
    // By now the disabled line is old enough to draw, so its silence can only come from being
    // disabled.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    off.Update(50, 100);
    off.Finish();
  }
  EXPECT_EQ(Written(disabled), "");
  EXPECT_EQ(Written(shortRun), "");
  std::fclose(disabled);
  std::fclose(shortRun);
}

TEST(ProgressLineTest, OneRewrittenLinePacedAndEnded) {
  std::FILE* out = std::tmpfile();
  tools::ProgressLine line(true, out);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  line.Update(1, 4);
  line.Update(2, 4);  // too soon after the first: not drawn
  const std::string first = Written(out);
  EXPECT_EQ(Count(first, '\r'), 1) << first;
  EXPECT_NE(first.find(" 25%"), std::string::npos) << first;
  EXPECT_EQ(first.find('\n'), std::string::npos);

  // Long enough after the 25% drawing for the next update to be drawn.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  line.Update(3, 4);
  line.Clear();
  const std::string cleared = Written(out);
  EXPECT_NE(cleared.find(" 75%"), std::string::npos) << cleared;
  EXPECT_EQ(cleared.back(), '\r');

  line.Update(4, 4);  // right after a clear the line comes back at once
  line.Finish();
  const std::string finished = Written(out);
  EXPECT_EQ(finished.back(), '\n');
  // Counted over the whole output: neither the updates nor Clear may end the line, only Finish.
  EXPECT_EQ(Count(finished, '\n'), 1);
  EXPECT_NE(finished.rfind("100%"), std::string::npos) << finished;
  std::fclose(out);
}

int ReportPassword() {
  const auto password = tools::ReadPassword("Password: ");
  // Keeps no password apart from an empty one: the first prints [none], the second [got:].
  std::printf(password ? "[got:%s]\n" : "[none]\n", password ? password->c_str() : "");
  // RunOnPty ends the child with _exit, which does not flush stdio, so without this the report
  // could be lost.
  std::fflush(stdout);
  return 0;
}

struct PromptCase {
  const char* what;
  std::vector<ptytest::Reply> replies;
  bool redirect;            // standard output goes to a file
  std::string result;       // the child's report, on the screen or in the file
  int killedBy;
};

TEST(ReadPasswordTest, TypedWithoutEchoAndEchoRestoredOnEveryWayOut) {
  // A reply with a signal sends no keys. In the interrupted case the second reply waits for empty
  // text, which is found at once, so SIGINT follows while the password is half typed.
  const PromptCase cases[] = {
      {"typed", {{"Password: ", "s3cret\n"}}, false, "[got:s3cret]", 0},
      {"carriage return ends the line", {{"Password: ", "abc\r"}}, false, "[got:abc]", 0},
      {"empty line is an empty password", {{"Password: ", "\n"}}, false, "[got:]", 0},
      {"end of input", {{"Password: ", "\x04"}}, false, "[none]", 0},
      {"prompt on the terminal while output is redirected", {{"Password: ", "s3cret\n"}}, true, "[got:s3cret]", 0},
      {"interrupted", {{"Password: ", "s3c"}, {"", "", SIGINT}}, false, "", SIGINT},
      {"terminated", {{"Password: ", "", SIGTERM}}, false, "", SIGTERM},
      {"hung up", {{"Password: ", "", SIGHUP}}, false, "", SIGHUP},
  };
  for (const PromptCase& c : cases) {
    char file[] = "/tmp/tools-tests-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    // An empty file name leaves standard output on the terminal.
    const ptytest::Outcome o = ptytest::RunOnPty(ReportPassword, c.replies, c.redirect ? file : "");
    std::string report = o.screen;
    if (c.redirect) {
      std::FILE* f = std::fopen(file, "rb");
      report = Written(f);
      std::fclose(f);
    }
    std::remove(file);
    EXPECT_FALSE(o.timedOut) << c.what;
    // Holds for the signal cases too: the echo must be back although the signal still ends the
    // process.
    EXPECT_TRUE(o.echoAfter) << c.what;
    EXPECT_NE(o.screen.find("Password: "), std::string::npos) << c.what;
    // The password may reach the screen only inside the child's own report.
    const std::size_t typed = o.screen.find("s3c");
    const std::size_t reported = o.screen.find("[got:s3c");
    // "[got:" is five characters long, so the first "s3c" on the screen must sit at reported + 5.
    // An echo after the prompt would come earlier and fail; with no report on the screen, the text
    // must not appear at all.
    EXPECT_TRUE(typed == std::string::npos || (reported != std::string::npos && typed == reported + 5))
        << c.what << ": the typed password was echoed: " << o.screen;
    EXPECT_EQ(o.killedBy, c.killedBy) << c.what;
    // A child ended by a signal has neither an exit code nor a report to check.
    if (c.killedBy == 0) {
      EXPECT_EQ(o.exitCode, 0) << c.what;
      EXPECT_NE(report.find(c.result), std::string::npos) << c.what << ": " << report;
    }
  }
}

TEST(ReadPasswordTest, NoTerminalNoPassword) {
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // a new session has no controlling terminal
    // _exit keeps the child from running on into the remaining tests; 0 stands for the expected
    // absence of a password.
    _exit(tools::ReadPassword("Password: ").has_value() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
