// The generator runs in every build: it must give the same bytes every time, and a mistake in a
// source must stop the build with a message that points at it instead of shipping a broken asset.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AssetFiles.h"

using namespace assets_test;
namespace fs = std::filesystem;

namespace {

// A folder told apart by process id and test name, emptied of leftovers on creation and deleted
// with the object. Removal errors are ignored so that the destructor does not throw.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(fs::temp_directory_path() / ("asset-test-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Unlike ReadBytes, a file that cannot be opened gives an empty string and no exception.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the generator; returns its exit status and what it printed on the error stream.
int RunGenerator(const fs::path& sources, const fs::path& output, std::string& errors) {
  // The log goes beside the output folder, out becoming out.log. The shell opens it before the
  // generator starts, so the parent folder must exist already.
  const fs::path log = output.parent_path() / (output.filename().string() + ".log");
  // The quotes keep paths with spaces in one piece.
  const std::string command = std::string("\"") + ASSET_GENERATOR + "\" \"" + sources.string() + "\" \"" +
                              output.string() + "\" 2> \"" + log.string() + "\"";
  const int status = std::system(command.c_str());
  errors = ReadText(log);
  // system returns a wait status, not the exit code. A run ended by a signal gives -1, which
  // matches neither success nor the expected failure of 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The broken-source tests edit this copy, so the real sources stay as they are for the other tests
// and the build.
void CopySources(const fs::path& to) {
  fs::create_directories(to);
  for (const char* folder : {"fonts", "frame", "logo", "music", "text"})
    fs::copy(fs::path(ASSET_SOURCE_DIR) / folder, to / folder, fs::copy_options::recursive);
}

TEST(Generator, GivesTheSameBytesOnEveryRun) {
  ScratchFolder scratch("again");
  std::string errors;
  // Fatal, because ReadBytes below throws for a file that was not written.
  ASSERT_EQ(RunGenerator(ASSET_SOURCE_DIR, scratch.path() / "out", errors), 0) << errors;
  std::vector<std::string> names = {"MODULE.mod", "SCREEN.tga", "FONT1.tga", "FONT2.tga",
                                    "WindowMask.pbm", "Logo.pbm", "Content.cpp"};
  // Brings the list to 23 files: seven named ones and STAR1 to STAR16.
  for (int k = 1; k <= 16; ++k) names.push_back("STAR" + std::to_string(k) + ".tga");
  for (const std::string& name : names)
    EXPECT_TRUE(ReadBytes(scratch.path() / "out" / name) == ReadBytes(AssetPath(name))) << name;
}

// One edit to a copied source and the words the generator must answer with. The label also becomes
// the test's name and part of its folder's name, so it must be unique and made of letters and
// digits.
struct Breakage {
  std::string label;
  std::string file;     // below the source folder
  std::string replace;  // first occurrence
  std::string with;
  std::string complaint;
  friend void PrintTo(const Breakage& b, std::ostream* out) { *out << b.label; }
};

class BrokenSource : public ::testing::TestWithParam<Breakage> {};

// Applies one edit to a fresh copy of the sources, then expects exit status 1 and an error text
// with both the complaint and the edited file's name.
TEST_P(BrokenSource, StopsWithAMessageNamingTheProblem) {
  const Breakage& b = GetParam();
  ScratchFolder scratch(b.label);
  CopySources(scratch.path() / "src");
  const fs::path file = scratch.path() / "src" / b.file;
  std::string text = ReadText(file);
  const size_t at = text.find(b.replace);
  // Without this stop, replace would throw on npos and the failure would not show which text had
  // gone.
  ASSERT_NE(at, std::string::npos) << "the source no longer contains: " << b.replace;
  text.replace(at, b.replace.size(), b.with);
  // The unnamed stream is destroyed at the end of the statement, which writes and closes the file
  // before the generator reads it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

  std::string errors;
  // Exactly 1, so a crash or a shell that cannot find the program does not count as a proper
  // refusal.
  EXPECT_EQ(RunGenerator(scratch.path() / "src", scratch.path() / "out", errors), 1);
  EXPECT_NE(errors.find(b.complaint), std::string::npos) << errors;
  EXPECT_NE(errors.find(fs::path(b.file).filename().string()), std::string::npos) << errors;
}

// Since the first match is replaced, the glyph a pattern runs on into the heading of glyph b to
// pin its place. Several edits miss a limit narrowly: the logo row loses one dot of its 109.
// Others miss it by more: quorl_folder has 12 characters where 25 are required.
INSTANTIATE_TEST_SUITE_P(
    Sources, BrokenSource,
    ::testing::Values(
        Breakage{"GlyphOutOfOrder", "fonts/small.txt", "glyph b", "glyph c", "follow the character map"},
        Breakage{"GlyphSplitByBlackColumn", "fonts/small.txt", "##...##\n.######\n.......\n\nglyph b",
                 ".#...##\n.######\n.......\n\nglyph b", "black column"},
        Breakage{"GlyphTooWide", "fonts/large.txt", "maxwidth 9", "maxwidth 8", "wider than the font allows"},
        Breakage{"ModuleSizeOff", "music/score.txt", "length 600", "length 602", "not 11066"},
        Breakage{"UnknownNote", "music/score.txt", "00  C-1 01", "00  H-1 01", "bad cell"},
        Breakage{"ShortCredits", "text/texts.txt", "thanks for installing!", "thanks!", "80 characters"},
        Breakage{"CharacterWithoutGlyph", "text/texts.txt", "| welcome", "| Welcome", "has no glyph"},
        Breakage{"FolderNameTooShort", "text/texts.txt", "folder quorl_installation_folder",
                 "folder quorl_folder", "25 lower-case letters"},
        Breakage{"LogoRowTooShort", "logo/quorl.txt", "#####.\n", "#####\n", "109 pixels wide"},
        Breakage{"BadOutline", "frame/frame.txt", "0      9-y", "0      9-2y", "cut needs"}),
    [](const auto& p) { return p.param.label; });

}  // namespace
