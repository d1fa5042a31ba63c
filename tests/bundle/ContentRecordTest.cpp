// The content tables as a record: what mkinstaller writes comes back whole, and a record out of
// shape in any field is refused rather than shown or used as a file name.
#include <gtest/gtest.h>

#include <functional>

#include "assets/ContentRecord.h"

namespace {

// Sends content::Tables through EncodeTables and DecodeTables. Sample builds tables that the
// decoder must accept, and both tests start from it. The refusal test changes one field before
// encoding, so each refusal has a single cause and has to come from the decoder; after that it
// shortens or lengthens a good record.
content::Tables Sample() {
  content::Tables t;
  // The letter changes from line to line, so neighbouring texts stored in the wrong order would
  // not compare equal.
  for (size_t i = 0; i < t.pageTexts.size(); ++i) t.pageTexts[i] = std::string(40, static_cast<char>('a' + i % 26));
  t.scrollText.fill(0);
  for (int i = 0; i < 189; ++i) t.scrollText[static_cast<size_t>(i)] = ' ';
  t.scrollText[60] = 'x';
  // Padded with spaces to 40 characters, 10 + 30 here and 9 + 31 below, while the second archive
  // name has no padding. Both forms must come back unchanged.
  t.defaultFolderName = "tiny_tools" + std::string(30, ' ');
  t.archiveName = "tools.ace" + std::string(31, ' ');
  t.secondArchiveName = "more.ace";
  t.archiveVolumes = 3;
  t.windowMask = {368, 289, std::vector<uint8_t>(368 * 289, 0)};
  // One set pixel among zeros, so a mask that came back blank or shifted would be noticed.
  t.windowMask.pixels[5] = 1;
  t.logo = {109, 20, std::vector<uint8_t>(109 * 20, 1)};
  return t;
}

}  // namespace

TEST(ContentRecord, RoundTrips) {
  const content::Tables t = Sample();
  std::string why;
  const auto back = content::DecodeTables(content::EncodeTables(t), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->pageTexts, t.pageTexts);
  EXPECT_EQ(back->scrollText, t.scrollText);
  EXPECT_EQ(back->defaultFolderName, t.defaultFolderName);
  EXPECT_EQ(back->archiveName, t.archiveName);
  EXPECT_EQ(back->secondArchiveName, t.secondArchiveName);
  EXPECT_EQ(back->archiveVolumes, 3);
  EXPECT_EQ(back->windowMask.pixels, t.windowMask.pixels);
  EXPECT_EQ(back->logo.pixels, t.logo.pixels);
}

TEST(ContentRecord, RefusesFieldsOutOfShape) {
  using Change = std::function<void(content::Tables&)>;
  const struct {
    const char* name;
    Change change;
  } cases[] = {
      {"control character on a page", [](content::Tables& t) { t.pageTexts[3][5] = '\n'; }},
      {"byte above ASCII in the credits", [](content::Tables& t) { t.scrollText[70] = 0xE9; }},
      {"folder climbing out", [](content::Tables& t) { t.defaultFolderName = "../up"; }},
      {"folder name empty", [](content::Tables& t) { t.defaultFolderName = ""; }},
      {"archive name with a path", [](content::Tables& t) { t.archiveName = "../../etc/x.ace"; }},
      {"archive name with a drive", [](content::Tables& t) { t.archiveName = "c:x.ace"; }},
      {"second archive with a backslash", [](content::Tables& t) { t.secondArchiveName = "a\\b.ace"; }},
      {"second archive named ..", [](content::Tables& t) { t.secondArchiveName = ".."; }},
      {"no volumes", [](content::Tables& t) { t.archiveVolumes = 0; }},
      {"mask of another size", [](content::Tables& t) { t.windowMask = {100, 100, std::vector<uint8_t>(10000, 0)}; }},
      {"logo pixel not 0 or 1", [](content::Tables& t) { t.logo.pixels[7] = 2; }},
  };
  for (const auto& c : cases) {
    // Fresh tables for each case, so that changes do not add up.
    content::Tables t = Sample();
    c.change(t);
    std::string why;
    EXPECT_FALSE(content::DecodeTables(content::EncodeTables(t), why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
  // Cut anywhere or run on, the record is refused.
  const std::vector<uint8_t> good = content::EncodeTables(Sample());
  std::string why;
  // Nothing at all, a few bytes, a cut further in, and one byte short of whole.
  for (size_t size : {size_t{0}, size_t{7}, size_t{500}, good.size() - 1}) {
    EXPECT_FALSE(content::DecodeTables(std::span(good).first(size), why)) << size;
  }
  std::vector<uint8_t> longer = good;
  // A single spare zero is enough: the record must end exactly where its last field does.
  longer.push_back(0);
  EXPECT_FALSE(content::DecodeTables(longer, why));
}
