#include "Texts.h"

#include <vector>

#include "Font.h"
#include "SourceText.h"

namespace gen {
namespace {

// How the scroller's buffer begins: the credits line rolls in from the right after a run of
// spaces and rolls out before the line starts over.
constexpr int kLeadingSpaces = 50;
constexpr int kCreditsLength = 80;
constexpr int kTrailingSpaces = 59;
constexpr int kPagesUsed[5] = {5, 3, 0, 0, 0};  // lines of text on each page, from its top

bool Drawable(char c) { return c == ' ' || kGlyphOrder.find(c) != std::string::npos; }

void CheckDrawable(const SourceFile& file, int line, const std::string& text) {
  for (char c : text)
    if (!Drawable(c)) Fail(file, line, std::string("'") + c + "' has no glyph in the fonts");
}

bool LettersAndUnderscores(const std::string& text) {
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

void CheckArchiveName(const SourceFile& file, int line, const std::string& name, size_t length) {
  if (name.size() != length || !name.ends_with(".ace"))
    Fail(file, line, "the archive name must be " + std::to_string(length) + " characters ending in .ace");
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-'))
      Fail(file, line, "archive names are lower-case file names");
}

}  // namespace

Texts ReadTexts(const std::filesystem::path& path) {
  const SourceFile file = ReadSource(path);
  Texts texts;
  std::vector<std::vector<std::string>> pages(5);
  std::vector<std::string>* lines = nullptr;
  std::string credits;
  bool inCredits = false;
  bool haveFolder = false, haveArchive = false, haveSecond = false;
  for (const SourceLine& line : file.lines) {
    std::string_view text = line.text;
    if (Trim(text).empty() || text.front() == ';') continue;
    if (text.front() == '|') {
      // "| words" is a line of text; "|" alone is an empty line.
      text.remove_prefix(1);
      if (!text.empty()) {
        if (text.front() != ' ') Fail(file, line.number, "text follows '| '");
        text.remove_prefix(1);
      }
      const std::string words(text);
      CheckDrawable(file, line.number, words);
      if (inCredits) {
        if (!credits.empty()) Fail(file, line.number, "the credits are one line");
        credits = words;
      } else if (lines) {
        lines->push_back(words);
      } else {
        Fail(file, line.number, "text outside a page or the credits");
      }
      continue;
    }
    const std::vector<std::string> words = SplitWords(text);
    lines = nullptr;
    inCredits = false;
    int page = 0;
    if (words[0] == "page" && words.size() == 2 && ParseInt(words[1], page) && page >= 0 && page < 5) {
      lines = &pages[static_cast<size_t>(page)];
    } else if (words[0] == "credits" && words.size() == 1) {
      inCredits = true;
    } else if (words[0] == "folder" && words.size() == 2) {
      texts.defaultFolderName = words[1];
      if (texts.defaultFolderName.size() != 25 || !LettersAndUnderscores(texts.defaultFolderName))
        Fail(file, line.number, "the folder name is 25 lower-case letters and underscores");
      haveFolder = true;
    } else if (words[0] == "archive" && words.size() == 2) {
      texts.archiveName = words[1];
      CheckArchiveName(file, line.number, texts.archiveName, 8);
      haveArchive = true;
    } else if (words[0] == "second-archive" && words.size() == 2) {
      texts.secondArchiveName = words[1];
      CheckArchiveName(file, line.number, texts.secondArchiveName, 9);
      haveSecond = true;
    } else {
      Fail(file, line.number, "unknown statement '" + words[0] + "'");
    }
  }

  for (int p = 0; p < 5; ++p) {
    const auto& page = pages[static_cast<size_t>(p)];
    if (static_cast<int>(page.size()) > 7) Fail(file, 0, "page " + std::to_string(p) + " has more than seven lines");
    for (int j = 0; j < 7; ++j) {
      std::string text = j < static_cast<int>(page.size()) ? page[static_cast<size_t>(j)] : "";
      const bool used = j < kPagesUsed[p];
      if (used != !text.empty())
        Fail(file, 0, "page " + std::to_string(p) + " carries text on its first " + std::to_string(kPagesUsed[p]) +
                          " lines only");
      // The layout measures a line after trimming it but draws from the start of the stored text,
      // so a line must not begin or end with a space.
      if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
        Fail(file, 0, "page lines neither start nor end with a space: '" + text + "'");
      if (static_cast<int>(text.size()) > kPageLineLength) Fail(file, 0, "page line longer than 40: '" + text + "'");
      text.resize(kPageLineLength, ' ');
      texts.pageLines[static_cast<size_t>(p * 7 + j)] = text;
    }
  }
  if (static_cast<int>(credits.size()) != kCreditsLength || credits.front() == ' ' || credits.back() == ' ')
    Fail(file, 0, "the credits line is 80 characters (it has " + std::to_string(credits.size()) +
                      ") and neither starts nor ends with a space");
  texts.scrollText = std::string(kLeadingSpaces, ' ') + credits + std::string(kTrailingSpaces, ' ');
  if (!haveFolder || !haveArchive || !haveSecond) Fail(file, 0, "folder, archive and second-archive are needed");
  return texts;
}

}  // namespace gen
