/*
 * Turns the statement-based texts source into a Texts value, in a strict form for the built-in
 * content and a lenient one for an author. Both readers run the same path: Parse collects the
 * statements with their line numbers and enforces the grammar, then FillPages, SetCredits and the
 * name checks apply the rules of the chosen form. The `exact` flag picks between the two rule sets
 * in the shared helpers. Keeping the line number beside each value lets a rule that is applied
 * after parsing still point at the source. The author's form starts from a finished built-in
 * Texts, so that one has to be read first.
 */
#include "Texts.h"

#include <optional>
#include <vector>

#include "Font.h"
#include "SourceText.h"

namespace gen {
namespace {

// How the scroller's buffer begins: the credits line rolls in from the right after a run of
// spaces and rolls out before the line starts over.
constexpr int kLeadingSpaces = 50;
// With the 50 leading spaces and the 80-character credits field, scrollText is 50 + 80 + 59 = 189
// characters long.
constexpr int kTrailingSpaces = 59;
constexpr int kPagesUsed[5] = {5, 3, 0, 0, 0};  // lines of text on each page, from its top
constexpr size_t kMaxNameLength = 40;           // the window keeps names in 40 characters

// The space is accepted on its own, apart from the lookup in kGlyphOrder.
bool Drawable(char c) { return c == ' ' || kGlyphOrder.find(c) != std::string::npos; }

// Runs on the text after '|' only; names have their own, narrower character checks. The message
// prints kGlyphOrder from index 36 as the punctuation, which relies on the 26 letters and 10
// digits standing first in that string.
void CheckDrawable(const SourceFile& file, int line, const std::string& text) {
  for (char c : text)
    if (!Drawable(c))
      Fail(file, line, std::string("'") + c + "' has no glyph in the fonts; use lower-case letters, digits, " +
                           "spaces and the punctuation " + kGlyphOrder.substr(36));
}

// The dot is left out on purpose of this set: callers that accept one test for it separately.
bool NameCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

// An empty string passes, so the caller has to check the length as well.
bool LettersAndUnderscores(const std::string& text) {
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

// The length counts the extension: 8 means a four-character stem plus ".ace", 9 a five-character
// stem.
void CheckBuildArchiveName(const SourceFile& file, int line, const std::string& name, size_t length) {
  if (name.size() != length || !name.ends_with(".ace"))
    Fail(file, line, "the archive name must be " + std::to_string(length) + " characters ending in .ace");
  for (char c : name)
    if (!(NameCharacter(c) || c == '.')) Fail(file, line, "archive names are lower-case file names");
}

// Volumes after the first replace the extension (.c00, .c01, ...), so the name must end in .ace,
// and the window drops trailing spaces and keeps 40 characters.
void CheckAuthorArchiveName(const SourceFile& file, int line, const std::string& name) {
  // The stem stays empty both when the extension is missing and when the name is just ".ace", so
  // one test below rejects both. The 40-character limit includes the extension, which leaves at
  // most 36 for the stem.
  const std::string stem = name.ends_with(".ace") ? name.substr(0, name.size() - 4) : "";
  if (stem.empty() || name.size() > kMaxNameLength)
    Fail(file, line, "'" + name + "' cannot name an archive: write a name of at most 40 characters ending in .ace");
  for (char c : stem)
    if (!(NameCharacter(c) || c == '.'))
      Fail(file, line, "'" + name + "' cannot name an archive: use lower-case letters, digits, '_', '-' and '.'");
  // front() and back() need a non-empty stem; the first check ensures that, because Fail does not
  // return.
  if (stem.front() == '.' || stem.back() == '.')
    Fail(file, line, "'" + name + "' cannot name an archive: its name must not start or end with a dot");
}

// The empty test comes first in the condition so that front() is not reached on an empty name.
void CheckAuthorFolderName(const SourceFile& file, int line, const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.')
    Fail(file, line, "the folder name must be 1 to 40 characters and not start with a dot");
  for (char c : name)
    if (!(NameCharacter(c) || c == '.'))
      Fail(file, line, "the folder name '" + name + "' may use lower-case letters, digits, '_', '-' and '.' only");
}

// A size in bytes, or with k or m for KiB or MiB, as acepack reads it.
bool ParseSize(const std::string& text, int64_t& bytes) {
  // Works on a copy, so that the suffix can be cut off before the digits are parsed. "2m" becomes
  // digits "2" and unit 1048576, giving 2097152 bytes; a bare "k" leaves no digits and is refused.
  std::string digits = text;
  int64_t unit = 1;
  if (!digits.empty() && (digits.back() == 'k' || digits.back() == 'm')) {
    unit = digits.back() == 'k' ? 1024 : 1024 * 1024;
    digits.pop_back();
  }
  int value = 0;
  if (!ParseInt(digits, value) || value <= 0) return false;
  // The product is computed in 64 bits because unit is int64_t; even the largest int times 1 MiB
  // fits. `bytes` is written only on success.
  bytes = value * unit;
  return true;
}

// Everything a texts file says, before the rules of the build or an author are applied.
struct Statements {
  // One list for each of the five pages, holding source line number and text. The optionals below
  // pair their value with its line number in the same way, and an empty optional means the
  // statement was not given.
  std::vector<std::vector<std::pair<int, std::string>>> pages = std::vector<std::vector<std::pair<int, std::string>>>(5);
  // Set by the 'page N' heading itself, even if no text line follows it.
  bool anyPage = false;
  std::optional<std::pair<int, std::string>> credits, folder, archive, second;
  std::optional<std::pair<int, int>> volumes;
  std::optional<std::pair<int, int64_t>> volumeSize;
  std::optional<std::pair<int, int>> level;
};

// A small state machine over the lines: a 'page N' or 'credits' heading chooses where the
// following '|' lines go, and the next statement ends that choice. Blank lines and ';' lines do
// not end it, so they may stand between text lines.
Statements Parse(const SourceFile& file) {
  Statements s;
  // Points into s.pages while a page is open. The outer vector keeps its five elements throughout,
  // so the pointer stays valid while page lines are appended.
  std::vector<std::pair<int, std::string>>* lines = nullptr;
  bool inCredits = false;
  // Generic because the optionals hold different types. It must run before the slot is assigned,
  // or the first statement would look like a repeat.
  auto once = [&file](const auto& slot, int line, const std::string& what) {
    if (slot) Fail(file, line, what + " is given twice");
  };
  for (const SourceLine& line : file.lines) {
    std::string_view text = line.text;
    // Comments in this format are lines with ';' in the first column; '#' is not stripped here.
    if (Trim(text).empty() || text.front() == ';') continue;
    if (text.front() == '|') {
      // "| words" is a line of text; "|" alone is an empty line.
      text.remove_prefix(1);
      // An empty line is still stored, so it keeps its row on the page. Exactly one space is
      // removed after '|': with two, the text begins with a space, and FillPages refuses that on a
      // page.
      if (!text.empty()) {
        if (text.front() != ' ') Fail(file, line.number, "text follows '| '");
        text.remove_prefix(1);
      }
      const std::string words(text);
      CheckDrawable(file, line.number, words);
      if (inCredits) {
        // Also catches a second 'credits' heading that brings its own text, since the slot
        // outlives the heading.
        if (s.credits) Fail(file, line.number, "the credits are one line");
        s.credits = {line.number, words};
      } else if (lines) {
        lines->emplace_back(line.number, words);
      } else {
        Fail(file, line.number, "text outside a page or the credits: start it with 'page N' or 'credits'");
      }
      continue;
    }
    // words[0] below relies on blank lines having been skipped above.
    const std::vector<std::string> words = SplitWords(text);
    // Closing the open block before looking at the keyword means that '|' lines after, say,
    // 'folder' are refused instead of landing on the previous page.
    lines = nullptr;
    inCredits = false;
    int number = 0;
    int64_t size = 0;
    // A page number outside 0 to 4, or a wrong number of words, matches no branch and ends in the
    // unknown-statement message. Naming the same page again appends to it.
    if (words[0] == "page" && words.size() == 2 && ParseInt(words[1], number) && number >= 0 && number < 5) {
      lines = &s.pages[static_cast<size_t>(number)];
      s.anyPage = true;
    } else if (words[0] == "credits" && words.size() == 1) {
      inCredits = true;
    } else if (words[0] == "folder" && words.size() == 2) {
      once(s.folder, line.number, "the folder name");
      s.folder = {line.number, words[1]};
    } else if (words[0] == "archive" && words.size() == 2) {
      once(s.archive, line.number, "the archive name");
      s.archive = {line.number, words[1]};
    } else if (words[0] == "second-archive" && words.size() == 2) {
      once(s.second, line.number, "the second archive's name");
      s.second = {line.number, words[1]};
    } else if (words[0] == "volumes" && words.size() == 2) {
      if (!ParseInt(words[1], number) || number < 1 || number > kMaxVolumes)
        Fail(file, line.number, "volumes is a whole number from 1 to " + std::to_string(kMaxVolumes));
      once(s.volumes, line.number, "volumes");
      s.volumes = {line.number, number};
    } else if (words[0] == "volume-size" && words.size() == 2) {
      if (!ParseSize(words[1], size))
        Fail(file, line.number, "volume-size is a number of bytes, or of KiB or MiB with k or m after it");
      once(s.volumeSize, line.number, "volume-size");
      s.volumeSize = {line.number, size};
    } else if (words[0] == "level" && words.size() == 2) {
      if (!ParseInt(words[1], number) || number < 0 || number > 5)
        Fail(file, line.number, "level is a whole number from 0 (stored) to 5 (smallest archives)");
      once(s.level, line.number, "level");
      s.level = {line.number, number};
    } else {
      Fail(file, line.number, "unknown statement '" + words[0] +
                                  "'; known are page 0..4, credits, folder, archive, second-archive, volumes, "
                                  "volume-size, level");
    }
  }
  // Tested after the loop so that the conflict is found whichever of the two comes first.
  if (s.volumes && s.volumeSize)
    Fail(file, s.volumeSize->first, "give either volumes or volume-size, not both");
  return s;
}

// Lays page lines into 40-character slots; `exact` holds the build's fixed page shape.
void FillPages(const SourceFile& file, const Statements& s, bool exact, Texts& texts) {
  // Writes all 35 slots, so pages without lines become blank rows and nothing of an earlier
  // content survives.
  for (int p = 0; p < 5; ++p) {
    const auto& page = s.pages[static_cast<size_t>(p)];
    // Index 7 is the eighth line, the first one too many.
    if (page.size() > 7)
      Fail(file, page[7].first, "page " + std::to_string(p) + " has more than seven lines: move some to another page");
    for (int j = 0; j < 7; ++j) {
      const bool present = j < static_cast<int>(page.size());
      std::string text = present ? page[static_cast<size_t>(j)].second : "";
      const int line = present ? page[static_cast<size_t>(j)].first : 0;
      // In the exact form a row must hold text precisely when it lies within the page's used rows.
      // On page 1, rows 0 to 2 must have words and rows 3 to 6 must be empty; a missing row fails
      // just like a surplus one.
      if (exact && (j < kPagesUsed[p]) != !text.empty())
        Fail(file, line, "page " + std::to_string(p) + " carries text on its first " + std::to_string(kPagesUsed[p]) +
                             " lines only");
      // The layout measures a line after trimming it but draws from the start of the stored text,
      // so a line must not begin or end with a space.
      if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
        Fail(file, line, "page lines neither start nor end with a space: '" + text + "'");
      if (static_cast<int>(text.size()) > kPageLineLength)
        Fail(file, line, "page line longer than 40 characters: '" + text + "'");
      // Pages lie one after another, seven rows each: page 1, row 2 is slot 9.
      const size_t slot = static_cast<size_t>(p * 7 + j);
      // Has to come before the padding, after which no row would be empty any more. A row written
      // as a bare '|' also gets 0.
      texts.pageSourceLines[slot] = text.empty() ? 0 : line;
      // The length check above ensures that this only pads and does not cut.
      text.resize(kPageLineLength, ' ');
      texts.pageLines[slot] = text;
    }
  }
}

// Takes the credits by value because the text is padded in place before it is joined with the
// spaces.
void SetCredits(const SourceFile& file, int line, std::string credits, bool exact, Texts& texts) {
  // In both forms the size is tested first, so an empty line is rejected before front() or back()
  // could be called on it.
  if (exact ? static_cast<int>(credits.size()) != kCreditsLength || credits.front() == ' ' || credits.back() == ' '
            : credits.empty() || static_cast<int>(credits.size()) > kCreditsLength)
    Fail(file, line,
         exact ? "the credits line is 80 characters (it has " + std::to_string(credits.size()) +
                     ") and neither starts nor ends with a space"
               : "the credits line has " + std::to_string(credits.size()) +
                     " characters; the scroller shows 1 to 80: shorten it");
  // The scroller reads a fixed stretch of its buffer, so a shorter line is padded to the full one.
  credits.resize(kCreditsLength, ' ');
  // The total length is the same for either form, since the credits part always fills 80
  // characters here.
  texts.scrollText = std::string(kLeadingSpaces, ' ') + credits + std::string(kTrailingSpaces, ' ');
}

}  // namespace

// Builds the strict form, where a missing statement is an error. Fail does not return, so each
// optional can be dereferenced after its check.
Texts ReadTexts(const std::filesystem::path& path) {
  const SourceFile file = ReadSource(path);
  const Statements s = Parse(file);
  Texts texts;
  FillPages(file, s, true, texts);
  if (!s.credits) Fail(file, 0, "the credits line is missing");
  SetCredits(file, s.credits->first, s.credits->second, true, texts);
  if (!s.folder || !s.archive || !s.second || !s.volumes)
    Fail(file, 0, "folder, archive, second-archive and volumes are needed");
  texts.defaultFolderName = s.folder->second;
  if (texts.defaultFolderName.size() != 25 || !LettersAndUnderscores(texts.defaultFolderName))
    Fail(file, s.folder->first, "the folder name is 25 lower-case letters and underscores");
  texts.archiveName = s.archive->second;
  CheckBuildArchiveName(file, s.archive->first, texts.archiveName, 8);
  texts.secondArchiveName = s.second->second;
  CheckBuildArchiveName(file, s.second->first, texts.secondArchiveName, 9);
  // volumeSize keeps its default 0: volumes is required here and Parse refuses both together.
  texts.volumes = s.volumes->second;
  return texts;
}

// Overlays the author's statements on a copy of `builtin`; whatever is not given, including the
// source line numbers of the pages, stays as `builtin` has it.
Texts ReadAuthorTexts(const std::filesystem::path& path, const Texts& builtin) {
  const SourceFile file = ReadSource(path);
  const Statements s = Parse(file);
  Texts texts = builtin;
  // An author who writes any page writes them all: pages left out stay empty.
  if (s.anyPage) FillPages(file, s, false, texts);
  if (s.credits) SetCredits(file, s.credits->first, s.credits->second, false, texts);
  if (s.folder) {
    CheckAuthorFolderName(file, s.folder->first, s.folder->second);
    texts.defaultFolderName = s.folder->second;
  }
  if (s.archive) {
    CheckAuthorArchiveName(file, s.archive->first, s.archive->second);
    texts.archiveName = s.archive->second;
  }
  if (s.second) {
    CheckAuthorArchiveName(file, s.second->first, s.second->second);
    texts.secondArchiveName = s.second->second;
  }
  // Compared after merging, so an author who renames only one archive to the built-in name of the
  // other is caught too. The message points at the second-archive line if there is one, else at
  // the archive line.
  if (texts.archiveName == texts.secondArchiveName)
    Fail(file, s.second ? s.second->first : s.archive ? s.archive->first : 0,
         "the two archives are both named " + texts.archiveName + ": give the second archive a name of its own");
  // Setting one kind of split clears the other, so the inherited value cannot compete with the
  // author's choice. The comma keeps both assignments under the condition.
  if (s.volumes) texts.volumes = s.volumes->second, texts.volumeSize = 0;
  if (s.volumeSize) texts.volumeSize = s.volumeSize->second, texts.volumes = 0;
  if (s.level) texts.level = s.level->second;
  return texts;
}

}  // namespace gen
