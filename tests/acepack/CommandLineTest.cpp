/*
 * Checks how argument lists turn into a Command and size texts into byte counts, and which of them
 * are refused with a UsageError. Each list goes through a small local helper to ParseCommandLine,
 * whose result is compared field by field; ParseSize is also called on its own. The tests share no
 * state and touch no files, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "tools/acepack/CommandLine.h"

namespace acepack {
namespace {

Command Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, ReadsOptionsAndNames) {
  const Command c = Parse({"-m5", "-d", "22", "-s", "-c", "hello there", "-v", "1440k", "-y", "out.ace", "dir", "f"});
  EXPECT_EQ(c.options.level, 5);
  EXPECT_EQ(c.options.dictionaryBits, 22);
  EXPECT_TRUE(c.options.solid);
  EXPECT_EQ(c.options.comment, "hello there");
  EXPECT_EQ(c.options.volumeSize, 1440u * 1024);
  EXPECT_TRUE(c.options.overwrite);
  EXPECT_EQ(c.archive, "out.ace");
  EXPECT_EQ(c.inputs, (std::vector<std::filesystem::path>{"dir", "f"}));

  // Values may be attached to their option, options may follow the archive name, and after "--" a
  // leading dash belongs to a name.
  const Command d = Parse({"a.ace", "-d18", "-v2m", "-q", "--", "-odd-name"});
  EXPECT_EQ(d.options.level, ace::writer::kDefaultLevel);
  EXPECT_EQ(d.options.dictionaryBits, 18);
  EXPECT_EQ(d.options.volumeSize, 2u << 20);
  EXPECT_FALSE(d.options.solid);
  EXPECT_FALSE(d.options.overwrite);
  EXPECT_TRUE(d.quiet);
  EXPECT_EQ(d.inputs, (std::vector<std::filesystem::path>{"-odd-name"}));

  EXPECT_TRUE(Parse({"-h"}).help);
  EXPECT_TRUE(Parse({"--help"}).help);
}

TEST(CommandLine, RejectsWhatItDoesNotUnderstand) {
  const std::vector<std::vector<std::string>> bad = {
      {},           {"a.ace"},          {"-m6", "a", "b"},  {"-m", "a", "b"},    {"-d", "9", "a", "b"},
      {"-d", "23", "a", "b"}, {"-d", "x", "a", "b"}, {"-d"}, {"-v", "0", "a", "b"}, {"-v", "12g", "a", "b"},
      {"-v", "k", "a", "b"}, {"-sy", "a", "b"}, {"-x", "a", "b"}, {"--solid", "a", "b"}, {"-c"},
  };
  for (const auto& args : bad) EXPECT_THROW(Parse(args), UsageError) << ::testing::PrintToString(args);
}

TEST(CommandLine, VolumeSizes) {
  EXPECT_EQ(ParseSize("1"), 1u);
  EXPECT_EQ(ParseSize("64k"), 65536u);
  EXPECT_EQ(ParseSize("64K"), 65536u);
  EXPECT_EQ(ParseSize("3m"), 3u << 20);
  EXPECT_THROW(ParseSize("99999999999999999999"), UsageError);
  // The digits, 2 to the 54th, still fit 64 bits but the product with 2 to the 20th does not; the
  // number before is too large even without a suffix.
  EXPECT_THROW(ParseSize("18014398509481984m"), UsageError);
  EXPECT_THROW(ParseSize("1kk"), UsageError);
  EXPECT_THROW(ParseSize("-1"), UsageError);
}

}  // namespace
}  // namespace acepack
