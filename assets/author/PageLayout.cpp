/*
 * Predicts the pixels that one text page lights. CutGlyphs splits the font sheet into runs of
 * columns whose order follows gen::kGlyphOrder; LayPage finds a character's run by that index,
 * centres the lines and adds the glyph pixels into a map keyed by position. Nothing is clipped, so
 * the caller can see what falls outside the page.
 */
#include "PageLayout.h"

#include <map>
#include <string_view>

#include "Pictures.h"
#include "assets/generator/Font.h"

namespace author {
namespace {

constexpr int kLinesPerPage = 7;
constexpr int kLineSpacing = 14;
constexpr int kCentreX = 184;
constexpr int kCentreY = 142;

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') line.remove_prefix(1);
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.remove_suffix(1);
  return line;
}

// Judged after the cut to five bits, so 7,7,7 counts as black.
bool Inked(const gen::Rgb& p) { return To15(p) != 0; }

}  // namespace

std::vector<GlyphRun> CutGlyphs(const gen::Image& sheet) {
  std::vector<GlyphRun> runs;
  bool inRun = false;
  for (int x = 0; x < sheet.width; ++x) {
    bool inked = false;
    for (int y = 0; y < sheet.height && !inked; ++y) inked = Inked(sheet.at(x, y));
    // The run opens with width 0 and the next line counts its first column; a run that reaches the
    // right edge is therefore complete without a closing step.
    if (inked && !inRun) runs.push_back({x, 0});
    if (inked) ++runs.back().width;
    inRun = inked;
  }
  return runs;
}

std::vector<LitPixel> LayPage(const gen::Texts& texts, int page, const gen::Image& sheet) {
  const std::vector<GlyphRun> glyphs = CutGlyphs(sheet);
  // A blank has no glyph and moves the pen as far as glyph 0, the 'a', does.
  auto advance = [&glyphs](char c) {
    const size_t g = c == ' ' ? 0 : gen::kGlyphOrder.find(c);
    return glyphs[g == std::string::npos ? 0 : g].width + 1;
  };
  int nonBlank = 0;
  for (int j = 0; j < kLinesPerPage; ++j)
    if (!Trimmed(texts.pageLines[static_cast<size_t>(page * kLinesPerPage + j)]).empty()) ++nonBlank;
  // Three non-blank lines give 142 - 14 * 3 / 2 = 121. A blank line does not count here, yet it
  // still takes its 14 rows in `top` below.
  const int y0 = kCentreY - kLineSpacing * nonBlank / 2;

  // Glyphs are added onto the page, so where two overlap their colours add up, saturating.
  std::map<std::pair<int, int>, LitPixel> lit;
  for (int j = 0; j < kLinesPerPage; ++j) {
    const size_t slot = static_cast<size_t>(page * kLinesPerPage + j);
    const std::string_view stored = texts.pageLines[slot];
    const size_t length = Trimmed(stored).size();
    if (length == 0) continue;
    int width = 0;
    for (size_t i = 0; i < length; ++i) width += advance(stored[i]);
    const int x0 = kCentreX - width / 2;
    const int top = y0 + kLineSpacing * j;
    int pen = 0;
    for (size_t i = 0; i < length; ++i) {
      const char c = stored[i];
      if (c != ' ') {
        const size_t g = gen::kGlyphOrder.find(c);
        const GlyphRun run = glyphs[g == std::string::npos ? 0 : g];
        for (int dy = 0; dy < sheet.height; ++dy)
          for (int dx = 0; dx < run.width; ++dx) {
            const gen::Rgb p = sheet.at(run.left + dx, dy);
            if (!Inked(p)) continue;
            // Keyed by row, then column, which is also the order of the result. A first visit
            // starts from a default LitPixel; where lines overlap, the later one sets the source
            // line.
            LitPixel& out = lit[{top + dy, x0 + pen + dx}];
            out.x = x0 + pen + dx;
            out.y = top + dy;
            out.sourceLine = texts.pageSourceLines[slot];
            out.colour = {gen::ClampByte(out.colour.r + p.r), gen::ClampByte(out.colour.g + p.g),
                          gen::ClampByte(out.colour.b + p.b)};
          }
      }
      pen += advance(c);
    }
  }
  std::vector<LitPixel> pixels;
  for (const auto& [at, pixel] : lit) pixels.push_back(pixel);
  return pixels;
}

}  // namespace author
