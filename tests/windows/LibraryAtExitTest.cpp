// Windows deletes no file that is loaded as a library. A library loaded from one of the program's
// temporary files and unloaded only as the program ends takes its file with it; a library from any
// other file leaves that file alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

struct ExitCase {
  const char* mode;
  bool goneAfterExit;
};

class LibraryAtExitTest : public testing::TestWithParam<ExitCase> {};

TEST_P(LibraryAtExitTest, FileOfALibraryUnloadedAtExit) {
  const ExitCase& c = GetParam();
  testsupport::TempFolder folder("libexit");
  const testsupport::ProgramRun run =
      testsupport::RunProgram({LIBRARY_AT_EXIT_PROBE, LIBRARY_AT_EXIT_LIBRARY, c.mode, folder.Path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string out = run.out;
  std::erase(out, '\r');  // the probe's output is text
  std::istringstream lines(out);
  std::string copy, whileLoaded;
  ASSERT_TRUE(std::getline(lines, copy) && std::getline(lines, whileLoaded)) << run.out;
  // The case at hand: the system refused to delete the file while the library was loaded.
  EXPECT_EQ(whileLoaded, "kept");
  EXPECT_EQ(std::filesystem::exists(std::filesystem::u8path(copy)), !c.goneAfterExit) << copy;
  std::filesystem::remove(std::filesystem::u8path(copy));
}

INSTANTIATE_TEST_SUITE_P(Files, LibraryAtExitTest,
                         testing::Values(ExitCase{"temporary", true}, ExitCase{"plain", false}),
                         [](const testing::TestParamInfo<ExitCase>& p) { return std::string(p.param.mode); });

}  // namespace
