// The build's tables: character map, text pages, scroller text, names and the logo picture.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "AssetFiles.h"
#include "assets/Content.h"

using namespace assets_test;

namespace {

// Glyph 0 is both the a and the fallback for unmapped codes, so a zero for another character means
// it has no glyph. A space passes, as it maps to SpaceGlyph.
bool Drawable(char c) {
  const int g = content::CharMap[static_cast<unsigned char>(c)];
  return c == 'a' || g != 0;  // only the a itself maps to glyph 0 on purpose
}

bool LowerCaseDrawable(std::string_view text) {
  for (char c : text)
    if (!Drawable(c) || (c >= 'A' && c <= 'Z')) return false;
  return true;
}

// Returns a view into the caller's characters, so these must outlive it. A line of spaces becomes
// empty.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

TEST(CharMap, MapsEveryGlyphCharacterAndNothingElse) {
  // The position in this string is the glyph number, from 0 for a to 58 for the apostrophe.
  // Reordering it would contradict the order in which the font sheets are cut.
  const std::string glyphs = "abcdefghijklmnopqrstuvwxyz0123456789+-?!#@()\"*=,._\\/<>%$:;'";
  // Codes not listed keep 0 and so fall back to the a.
  std::vector<int> expected(256, 0);
  for (size_t i = 0; i < glyphs.size(); ++i) expected[static_cast<unsigned char>(glyphs[i])] = static_cast<int>(i);
  // The space has no ink and gets a number beyond the 59 glyphs.
  expected[' '] = content::SpaceGlyph;
  ASSERT_EQ(content::SpaceGlyph, 100);
  for (int code = 0; code < 256; ++code) EXPECT_EQ(content::CharMap[static_cast<size_t>(code)], expected[static_cast<size_t>(code)]) << "code " << code;
  // Spot checks against the table itself.
  EXPECT_EQ(content::CharMap['z'], 25);
  EXPECT_EQ(content::CharMap['0'], 26);
  EXPECT_EQ(content::CharMap['@'], 41);
  EXPECT_EQ(content::CharMap['\''], 58);
  EXPECT_EQ(content::CharMap['A'], 0);
  EXPECT_EQ(content::CharMap[200], 0);
}

TEST(PageTexts, FillPageZeroAndOneOnlyWithLowerCaseLines) {
  const std::vector<int> withText = {0, 1, 2, 3, 4, 7, 8, 9};
  for (int i = 0; i < content::PageLineCount; ++i) {
    const std::string_view line = content::PageTexts[static_cast<size_t>(i)];
    // Fatal, because front() below needs a line that is not empty.
    ASSERT_EQ(line.size(), 40u) << "line " << i;
    const bool expectText = std::find(withText.begin(), withText.end(), i) != withText.end();
    EXPECT_EQ(!Trim(line).empty(), expectText) << "line " << i;
    if (expectText) {
      EXPECT_NE(line.front(), ' ') << "line " << i << " starts with a space";
    }
    EXPECT_TRUE(LowerCaseDrawable(line)) << "line " << i << ": " << line;
  }
}

TEST(ScrollText, IsSpacesCreditsSpacesThenZeros) {
  const auto& text = content::ScrollText;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(text[static_cast<size_t>(i)], ' ') << i;
  // The credits fill positions 50 to 129, exactly 80 characters.
  const std::string credits(text.begin() + 50, text.begin() + 130);
  // With both ends inked, credits that are shorter or shifted by a place cannot pass as 80
  // characters with padding.
  EXPECT_NE(credits.front(), ' ');
  EXPECT_NE(credits.back(), ' ');
  EXPECT_TRUE(LowerCaseDrawable(credits)) << credits;
  for (int i = 130; i < content::ScrollTextUsed; ++i) EXPECT_EQ(text[static_cast<size_t>(i)], ' ') << i;
  for (int i = content::ScrollTextUsed; i < content::ScrollTextSize; ++i) ASSERT_EQ(text[static_cast<size_t>(i)], 0) << i;
}

TEST(Names, HaveTheirFixedShapes) {
  const std::string_view folder = content::DefaultFolderName;
  ASSERT_EQ(folder.size(), 40u);
  for (size_t i = 0; i < 25; ++i) EXPECT_TRUE((folder[i] >= 'a' && folder[i] <= 'z') || folder[i] == '_') << folder;
  // 25 characters of name and 15 spaces make up the fixed 40.
  EXPECT_EQ(folder.substr(25), std::string(15, ' '));

  const std::string_view archive = content::ArchiveName;
  ASSERT_EQ(archive.size(), 40u);
  // A four-character stem, the extension and 32 spaces again give 40.
  EXPECT_EQ(archive.substr(4, 4), ".ace");
  EXPECT_NE(archive[0], ' ');
  EXPECT_EQ(archive.substr(8), std::string(32, ' '));

  EXPECT_EQ(content::SecondArchiveName.size(), 9u);
  EXPECT_TRUE(content::SecondArchiveName.ends_with(".ace"));
  EXPECT_EQ(content::SecondArchiveName.find(' '), std::string_view::npos);
  // Trimmed first, because the padded name is 40 characters long and would differ from the
  // 9-character one in any case.
  EXPECT_NE(Trim(archive), content::SecondArchiveName);
  EXPECT_EQ(content::ArchiveVolumes, 49);
}

TEST(LogoPicture, IsTheWordInWhiteOnBlackReachingTopAndBottom) {
  ASSERT_EQ(content::LogoPicture.Width, 109);
  ASSERT_EQ(content::LogoPicture.Height, 20);
  // top and bottom start outside the picture, so an all-black logo fails the checks for rows 0 and
  // 19.
  int white = 0, top = 20, bottom = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 109; ++x) {
      // Pixels are stored row by row: (3, 2) is at 2 * 109 + 3 = 221.
      const uint8_t p = content::LogoPicture.Pixels[static_cast<size_t>(y * 109 + x)];
      ASSERT_LE(p, 1);
      if (p) {
        ++white;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  EXPECT_GT(white, 500) << "bold letters";
  EXPECT_EQ(top, 0) << "the ascender of the l";
  EXPECT_EQ(bottom, 19) << "the descender of the q";
  const Pbm pbm = ReadPbm("Logo.pbm");
  ASSERT_EQ(pbm.width, 109);
  ASSERT_EQ(pbm.height, 20);
  // The file must agree with the compiled table, where 1 is white. The size checks above keep both
  // indexes in range.
  for (int i = 0; i < 109 * 20; ++i) EXPECT_EQ(pbm.white[static_cast<size_t>(i)], content::LogoPicture.Pixels[static_cast<size_t>(i)] == 1) << i;
}

}  // namespace
