/*
 * Turns a text design of a font into a sheet picture. ReadFontDesign parses the statements and
 * glyph drawings and refuses a design that could not be cut apart again; BuildFontSheet then
 * spaces the glyphs evenly and colours them row by row. The index of a glyph is its place in
 * kGlyphOrder, so the order is enforced while reading and kept while drawing. BuildFontSheet
 * relies on the row counts and widths checked by the reader.
 */
#include "Font.h"

#include "SourceText.h"

namespace gen {

// The index in this string is the glyph index: 'a' is 0, '0' is 26 and '+' is 36. The blank and
// the capitals are absent. Moving a character means moving its glyph in every font design too.
const std::string kGlyphOrder = "abcdefghijklmnopqrstuvwxyz0123456789+-?!#@()\"*=,._\\/<>%$:;'";

namespace {

// A line made of '.' and '#' alone is taken as drawing before any statement is considered; an
// empty line is not a row.
bool IsDesignRow(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c != '.' && c != '#') return false;
  return true;
}

// Needs x to be inside every row, which holds once the reader has made the rows equally wide.
bool ColumnInked(const Glyph& glyph, int x) {
  for (const std::string& row : glyph.rows)
    if (row[static_cast<size_t>(x)] == '#') return true;
  return false;
}

Rgb ParseColour(const SourceFile& file, int line, const std::vector<std::string>& words, size_t at) {
  int c[3];
  for (int i = 0; i < 3; ++i)
    if (at + i >= words.size() || !ParseInt(words[at + i], c[i]) || c[i] < 0 || c[i] > 255)
      Fail(file, line, "expected three colour values from 0 to 255");
  return {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
}

// Runs when a glyph is complete, that is at the next glyph statement or at the end of the file. It
// uses the band and maxwidth values read so far, so these statements must come before the second
// glyph; until then both are 0 and the glyph would be refused.
void CheckGlyph(const SourceFile& file, int line, const FontDesign& design, const Glyph& glyph) {
  if (static_cast<int>(glyph.rows.size()) != design.bandRows)
    Fail(file, line, std::string("glyph '") + glyph.ch + "' needs " + std::to_string(design.bandRows) + " rows");
  if (glyph.width < 1 || glyph.width > design.maxWidth)
    Fail(file, line, std::string("glyph '") + glyph.ch + "' is wider than the font allows");
  // A black column inside a glyph would cut it in two when the sheet is read back.
  for (int x = 0; x < glyph.width; ++x)
    if (!ColumnInked(glyph, x))
      Fail(file, line, std::string("glyph '") + glyph.ch + "' has a black column at " + std::to_string(x));
}

}  // namespace

FontDesign ReadFontDesign(const std::filesystem::path& path) {
  const SourceFile file = ReadSource(path);
  FontDesign design;
  Glyph* current = nullptr;
  int currentLine = 0;
  for (const SourceLine& line : file.lines) {
    std::string_view text = Trim(line.text);
    // A ';' starts a comment only at the front of a line, which leaves "glyph ;" free to name that
    // character.
    if (text.empty() || text.front() == ';') continue;
    if (IsDesignRow(text)) {
      if (!current) Fail(file, line.number, "design row outside a glyph");
      if (!current->rows.empty() && static_cast<int>(text.size()) != current->width)
        Fail(file, line.number, "rows of one glyph must have the same width");
      // The first row sets the width that the following rows must match.
      current->width = static_cast<int>(text.size());
      current->rows.emplace_back(text);
      continue;
    }
    if (text.starts_with("glyph ")) {
      if (current) CheckGlyph(file, currentLine, design, *current);
      const std::string_view name = text.substr(6);
      if (name.size() != 1) Fail(file, line.number, "a glyph is named by one character");
      // The next free index decides which character is expected, so a missing, repeated, misplaced
      // or surplus glyph stops here.
      const size_t index = design.glyphs.size();
      if (index >= kGlyphOrder.size() || kGlyphOrder[index] != name[0])
        Fail(file, line.number, std::string("glyphs must follow the character map; expected '") +
                                    (index < kGlyphOrder.size() ? kGlyphOrder[index] : '?') + "'");
      design.glyphs.push_back({name[0], 0, {}});
      // Taken anew after each push_back, which may move the glyphs and leave the old pointer
      // dangling.
      current = &design.glyphs.back();
      currentLine = line.number;
      continue;
    }
    const std::vector<std::string> words = SplitWords(text);
    // Zero passes here; the ranges are judged after the loop, when the statements can be compared
    // with each other.
    auto number = [&](size_t i) {
      int v = 0;
      if (i >= words.size() || !ParseInt(words[i], v) || v < 0) Fail(file, line.number, "expected a number");
      return v;
    };
    if (words[0] == "sheet") {
      design.sheetWidth = number(1);
      design.sheetHeight = number(2);
    } else if (words[0] == "band") {
      design.firstRow = number(1);
      design.bandRows = number(2);
    } else if (words[0] == "maxwidth") {
      design.maxWidth = number(1);
    } else if (words[0] == "strays") {
      design.strayCount = number(1);
      design.strayRow = number(2);
    } else if (words[0] == "top") {
      design.top = ParseColour(file, line.number, words, 1);
    } else if (words[0] == "bottom") {
      design.bottom = ParseColour(file, line.number, words, 1);
    } else {
      Fail(file, line.number, "unknown statement '" + words[0] + "'");
    }
  }
  if (current) CheckGlyph(file, currentLine, design, *current);
  if (design.sheetWidth <= 0 || design.sheetWidth > 4096 || design.sheetHeight <= 0 || design.sheetHeight > 256)
    Fail(file, 0, "the sheet needs a sensible size");
  if (design.glyphs.size() != kGlyphOrder.size())
    Fail(file, 0, "the font needs all " + std::to_string(kGlyphOrder.size()) + " glyphs");
  // The top and bottom rows of a sheet stay black.
  if (design.firstRow < 1 || design.firstRow + design.bandRows > design.sheetHeight - 1)
    Fail(file, 0, "the drawn band must leave the top and bottom rows black");
  // On a sheet 16 rows high, stray marks may use rows 1 to 14. Without strays the row is not
  // looked at.
  if (design.strayCount > 0 && (design.strayRow < 1 || design.strayRow > design.sheetHeight - 2))
    Fail(file, 0, "stray marks must stay off the top and bottom rows");
  return design;
}

FontSheet BuildFontSheet(const FontDesign& design) {
  int inked = design.strayCount;
  for (const Glyph& g : design.glyphs) inked += g.width;
  // A sheet 100 wide with glyphs of 5, 6 and 7 and one stray has 19 inked columns and 4 items, so
  // the gap is 81 / 5 = 16. The items start at 16, 37, 59 and 82, and 17 black columns remain on
  // the right.
  const int items = static_cast<int>(design.glyphs.size()) + design.strayCount;
  // Even spacing, with the first and last columns black; what does not divide evenly widens
  // the right margin.
  const int gap = (design.sheetWidth - inked) / (items + 1);
  // With no black column between two glyphs, CutGlyphs would read them as one run.
  if (gap < 1) throw SourceError("font sheet too narrow for its glyphs");

  FontSheet sheet{Image(design.sheetWidth, design.sheetHeight), {}};
  // Blends from `top` on the first band row to `bottom` on the last; a band of one row takes
  // `top`. A stray outside the band gives a t below 0 or above 1, which is why the results go
  // through ClampByte.
  auto colourOfRow = [&](int row) {
    const double t = design.bandRows > 1 ? static_cast<double>(row) / (design.bandRows - 1) : 0.0;
    return Rgb{ClampByte(design.top.r + (design.bottom.r - design.top.r) * t),
               ClampByte(design.top.g + (design.bottom.g - design.top.g) * t),
               ClampByte(design.top.b + (design.bottom.b - design.top.b) * t)};
  };
  int x = gap;
  for (const Glyph& g : design.glyphs) {
    sheet.glyphLeft.push_back(x);
    for (int row = 0; row < design.bandRows; ++row)
      for (int i = 0; i < g.width; ++i)
        if (g.rows[static_cast<size_t>(row)][static_cast<size_t>(i)] == '#')
          sheet.image.at(x + i, design.firstRow + row) = colourOfRow(row);
    x += g.width + gap;
  }
  // Strays follow the last glyph, so the runs they add come after the glyph runs and shift no
  // glyph index.
  for (int i = 0; i < design.strayCount; ++i) {
    sheet.image.at(x, design.strayRow) = colourOfRow(design.strayRow - design.firstRow);
    x += 1 + gap;
  }
  return sheet;
}

// Counts marks in the design, so the font's colours have no influence.
int InkedPixels(const Glyph& glyph) {
  int n = 0;
  for (const std::string& row : glyph.rows)
    for (char c : row) n += c == '#';
  return n;
}

}  // namespace gen
