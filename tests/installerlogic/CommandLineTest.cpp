/*
 * Runs argument lists through ParseCommandLine and compares the mode, target, log and music
 * setting that come out. Whether the Windows forms apply is an argument of the parser, so both
 * sets of rules are tested on one machine. A table covers single command lines, and separate tests
 * cover the usage text and the log file that a refused command line still has to report.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* what;
  std::vector<std::string> args;
  // True adds /S, /D= and /? to the options with dashes; false makes them unknown options.
  bool windowsForms;
  TRunMode mode;
  std::string target;
  std::string log;
  bool noMusic;
  // Must not be empty in a Refused row, since an empty text is found in every string and the row
  // would prove nothing.
  std::string problem;  // a part of the refusal's text
};

// In a Refused row only the mode and the problem are compared, so its empty target and log say
// nothing about what was parsed before the refusal. /D= swallows the words after it, joined by
// single blanks: "/D=C:\\Program", "Files\\Quorl", "Game" becomes one folder, "C:\\Program
// Files\\Quorl Game". That is why the row with both /D= and --log puts --log first. /D= and
// --target set the same thing, so giving both counts as a target given twice.
const Case Cases[] = {
    {"nothing: the window", {}, false, TRunMode::Window, "", "", false, ""},
    {"the music off", {"--no-music"}, false, TRunMode::Window, "", "", true, ""},
    {"a log for the window", {"--log", "run.log"}, false, TRunMode::Window, "", "run.log", false, ""},
    {"a target", {"--target", "/opt/game"}, false, TRunMode::Unattended, "/opt/game", "", false, ""},
    {"a target joined by =", {"--target=/opt/my game", "--log=x.log"}, false, TRunMode::Unattended, "/opt/my game",
     "x.log", false, ""},
    {"options in any order", {"--log", "l", "--target", "t"}, false, TRunMode::Unattended, "t", "l", false, ""},
    {"help wins over the rest", {"--target", "t", "--help"}, false, TRunMode::Help, "t", "", false, ""},
    {"-h", {"-h"}, false, TRunMode::Help, "", "", false, ""},
    {"a target without its folder", {"--target"}, false, TRunMode::Refused, "", "", false, "--target needs"},
    {"an empty target", {"--target="}, false, TRunMode::Refused, "", "", false, "--target needs"},
    {"an empty target as its own word", {"--target", ""}, false, TRunMode::Refused, "", "", false, "--target needs"},
    {"a log without its file", {"--target", "t", "--log"}, false, TRunMode::Refused, "", "", false, "--log needs"},
    {"two targets", {"--target", "a", "--target", "b"}, false, TRunMode::Refused, "", "", false, "twice"},
    {"an unknown option", {"--silent"}, false, TRunMode::Refused, "", "", false, "unknown option: --silent"},
    {"a stray word", {"folder"}, false, TRunMode::Refused, "", "", false, "unknown option: folder"},
    {"/S is no option on Linux", {"/S", "/D=/tmp/x"}, false, TRunMode::Refused, "", "", false, "unknown option: /S"},
    {"/S /D=", {"/S", "/D=C:\\Games\\Quorl"}, true, TRunMode::Unattended, "C:\\Games\\Quorl", "", false, ""},
    {"/D= takes the rest of the line",
     {"/S", "/D=C:\\Program", "Files\\Quorl", "Game"}, true, TRunMode::Unattended, "C:\\Program Files\\Quorl Game", "",
     false, ""},
    {"a log before /S", {"--log", "C:\\l.txt", "/S", "/D=C:\\x"}, true, TRunMode::Unattended, "C:\\x", "C:\\l.txt",
     false, ""},
    {"/S without /D=", {"/S"}, true, TRunMode::Refused, "", "", false, "/S needs /D="},
    {"/D= without /S", {"/D=C:\\x"}, true, TRunMode::Refused, "", "", false, "give /S too"},
    {"/D= with nothing", {"/S", "/D="}, true, TRunMode::Refused, "", "", false, "/D= needs"},
    {"--target and /D= both", {"--target", "a", "/S", "/D=b"}, true, TRunMode::Refused, "", "", false, "twice"},
    {"the same options on Windows", {"--target", "C:\\x"}, true, TRunMode::Unattended, "C:\\x", "", false, ""},
    {"/? on Windows", {"/?"}, true, TRunMode::Help, "", "", false, ""},
};

TEST(CommandLine, EachCase) {
  for (const Case& c : Cases) {
    // Names the row in a failure, as the expectations are shared by the whole table.
    SCOPED_TRACE(c.what);
    const TInstallerOptions options = ParseCommandLine(c.args, c.windowsForms);
    EXPECT_EQ(options.Mode, c.mode);
    if (c.mode == TRunMode::Refused) {
      EXPECT_NE(options.Problem.find(c.problem), std::string::npos) << options.Problem;
      continue;
    }
    // An accepted line, help included, must leave no problem text behind.
    EXPECT_TRUE(options.Problem.empty()) << options.Problem;
    EXPECT_EQ(options.Target, c.target);
    EXPECT_EQ(options.LogFile, c.log);
    EXPECT_EQ(options.NoMusic, c.noMusic);
  }
}

TEST(CommandLine, TheUsageNamesEveryOptionOfItsPlatform) {
  for (const bool windowsForms : {false, true}) {
    const std::string usage = UsageText(windowsForms);
    for (const char* option : {"--target", "--log", "--no-music", "--help"})
      EXPECT_NE(usage.find(option), std::string::npos) << option;
    // Compared both ways: /D= has to be in the Windows text and must be missing from the other.
    EXPECT_EQ(usage.find("/D=") != std::string::npos, windowsForms);
  }
}

}  // namespace

namespace {

// Parsing cannot simply stop at the first bad word: in the second row --log comes after /X, and
// its file still has to reach LogFile. A --log without a file leaves LogFile empty.
TEST(CommandLine, ARefusalStillNamesTheLogWhereverItStands) {
  // Hides the Case of the table above inside this test.
  struct Case {
    std::vector<std::string> args;
    std::string log;
  } const cases[] = {
      {{"--log", "before.log", "/X"}, "before.log"},
      {{"/X", "--log", "after.log"}, "after.log"},
      {{"--bogus", "--log=joined.log"}, "joined.log"},
      {{"--bogus"}, ""},
      {{"--bogus", "--log"}, ""},
  };
  for (const Case& c : cases) {
    const TInstallerOptions options = ParseCommandLine(c.args, true);
    EXPECT_EQ(options.Mode, TRunMode::Refused);
    EXPECT_EQ(options.LogFile, c.log);
  }
}

}  // namespace
