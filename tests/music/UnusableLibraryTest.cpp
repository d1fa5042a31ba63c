// A MUSIC resource that is no usable playback library, in a process of its own: no message, no
// music, nothing of it called, and every Play writes a new file, the earlier ones staying behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "Support.h"

using namespace musictest;

namespace {

struct ProbeCase {
  const char* name;
  const char* probe;
  const char* resource;  // the file the probe carries as MUSIC
};
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class UnusableLibrary : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(UnusableLibrary, NoMessageNoMusicAndANewFileForEveryPlay) {
  ScratchFolder scratch;
  const fs::path temp = scratch.path() / "tmp";
  const fs::path calls = scratch.path() / "calls";
  fs::create_directories(temp);
  setenv("TMPDIR", temp.c_str(), 1);
  setenv("MUSIC_FIXTURE_CALLS", calls.c_str(), 1);
  const std::string command = std::string("'") + GetParam().probe + "' '" MUSIC_TEST_MODULE "'";
  std::FILE* probe = ::popen(command.c_str(), "r");
  ASSERT_NE(probe, nullptr);
  std::string said;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, probe)) said += buffer;
  const int status = ::pclose(probe);
  unsetenv("TMPDIR");
  unsetenv("MUSIC_FIXTURE_CALLS");

  ASSERT_TRUE(WIFEXITED(status)) << "the probe crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(said, "play 0 play 0 pause 0 stop 0 boxes 0\n");
  EXPECT_FALSE(fs::exists(calls)) << "the library was called: " << ReadBytes(calls).size() << " bytes of notes";
  const std::vector<fs::path> left = LibraryFiles(temp);
  ASSERT_EQ(left.size(), 2u);
  const std::vector<std::uint8_t> resource = ReadBytes(GetParam().resource);
  ASSERT_FALSE(resource.empty());
  for (const fs::path& file : left) EXPECT_EQ(ReadBytes(file), resource) << file;
  EXPECT_EQ(FilesUnder(temp).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, UnusableLibrary,
    ::testing::Values(ProbeCase{"NotALibrary", MUSIC_PROBE_NOT_A_LIBRARY, MUSIC_FIXTURE_NOT_A_LIBRARY},
                      ProbeCase{"AnEntryPointMissing", MUSIC_PROBE_PARTIAL, MUSIC_FIXTURE_PARTIAL}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
