// The asset generator: turns the reviewable sources under assets/ into the files the installer
// embeds. Deterministic: the same sources give the same bytes on every build.
//
//   asset_generator <source folder> <output folder> [--report]

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "ContentSource.h"
#include "Font.h"
#include "Frame.h"
#include "Logo.h"
#include "Module.h"
#include "SourceText.h"
#include "Stars.h"
#include "Tga.h"
#include "Texts.h"

namespace fs = std::filesystem;

namespace {

// The module's size is part of the installer's description of its assets.
constexpr size_t kModuleSize = 11066;
// ReadLogo is given these dimensions together with the logo source.
constexpr int kLogoWidth = 109;
constexpr int kLogoHeight = 20;

// The stream is tested once after the write; a failed open is reported there as well, because a
// stream that failed to open stays in its failed state.
void WriteFile(const fs::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) { WriteFile(path, bytes.data(), bytes.size()); }
void WriteFile(const fs::path& path, const std::string& text) { WriteFile(path, text.data(), text.size()); }

// Cuts a sheet the way the installer does: runs of columns with a pixel that is not black once
// reduced to five bits per channel.
int CountGlyphRuns(const gen::Image& sheet) {
  // Counts the changes from a blank column to an inked one, so columns ink, ink, blank, ink make
  // two runs.
  int runs = 0;
  bool inRun = false;
  for (int x = 0; x < sheet.width; ++x) {
    bool inked = false;
    for (int y = 0; y < sheet.height; ++y) {
      const gen::Rgb& p = sheet.at(x, y);
      // Channel values 1 to 7 become 0 when shifted and count as black.
      inked |= (p.r >> 3) || (p.g >> 3) || (p.b >> 3);
    }
    if (inked && !inRun) ++runs;
    inRun = inked;
  }
  return runs;
}

// The sheet is cut at blank columns, so two glyphs that touch become one and a glyph with a blank
// column inside becomes two. Either would shift the numbering of the glyphs after it, and the
// count check stops the build on such a change.
gen::FontSheet MakeFont(const fs::path& design, int expectedRuns) {
  const gen::FontDesign font = gen::ReadFontDesign(design);
  gen::FontSheet sheet = gen::BuildFontSheet(font);
  const int runs = CountGlyphRuns(sheet.image);
  if (runs != expectedRuns)
    throw gen::SourceError(design.string() + ": the sheet cuts into " + std::to_string(runs) + " glyphs, not " +
                           std::to_string(expectedRuns));
  return sheet;
}

// Lit pixels of each text page in the large font: the number of particles the page makes.
void ReportPages(const gen::Texts& texts, const gen::FontDesign& large) {
  for (int page = 0; page < 5; ++page) {
    int pixels = 0;
    for (int j = 0; j < 7; ++j)
      for (char c : texts.pageLines[static_cast<size_t>(page * 7 + j)]) {
        // A glyph's index in `large.glyphs` is its character's position in kGlyphOrder. Characters
        // not found there add nothing.
        const size_t g = gen::kGlyphOrder.find(c);
        if (g != std::string::npos) pixels += gen::InkedPixels(large.glyphs[g]);
      }
    std::printf("page %d: %d particles\n", page, pixels);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage exits with 2, a failed generation with 1.
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <source folder> <output folder> [--report]\n", argv[0]);
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path output = argv[2];
  // The flag is recognised only as the third argument.
  const bool report = argc > 3 && std::string(argv[3]) == "--report";
  try {
    fs::create_directories(output);

    const gen::FrameDesign frame = gen::ReadFrameDesign(source / "frame" / "frame.txt");
    // The mask is derived from the frame design and used three times: for SCREEN.tga, for
    // WindowMask.pbm and for Content.cpp.
    const gen::Bitmap1 mask = gen::BuildWindowMask(frame);
    WriteFile(output / "SCREEN.tga", gen::EncodeTga24(gen::RenderFrame(frame, mask)));
    WriteFile(output / "WindowMask.pbm", gen::Pbm(mask));

    // The two fonts are checked against different glyph counts, 69 for the small and 59 for the
    // large.
    const gen::FontSheet small = MakeFont(source / "fonts" / "small.txt", 69);
    const gen::FontSheet large = MakeFont(source / "fonts" / "large.txt", 59);
    WriteFile(output / "FONT1.tga", gen::EncodeTga24(small.image));
    WriteFile(output / "FONT2.tga", gen::EncodeTga24(large.image));

    const std::vector<gen::Image> stars = gen::BuildStarSprites();
    for (size_t k = 0; k < stars.size(); ++k) {
      // Only the first and largest star is stored with 24 bits. File numbers start at 1, so sprite
      // k, which is 16 - k pixels wide, becomes STAR(k + 1): STAR1 is 16 pixels wide and STAR16 a
      // single pixel.
      const auto bytes = k == 0 ? gen::EncodeTga24(stars[k]) : gen::EncodeTga16(stars[k]);
      WriteFile(output / ("STAR" + std::to_string(k + 1) + ".tga"), bytes);
    }

    const gen::Bitmap1 logo = gen::ReadLogo(source / "logo" / "quorl.txt", kLogoWidth, kLogoHeight);
    WriteFile(output / "Logo.pbm", gen::Pbm(logo));

    const fs::path score = source / "music" / "score.txt";
    const std::vector<uint8_t> module = gen::WriteModule(gen::ReadScore(score));
    // Checked before writing, so a module of the wrong size does not replace MODULE.mod.
    if (module.size() != kModuleSize)
      throw gen::SourceError(score.string() + ": the module is " + std::to_string(module.size()) + " bytes, not " +
                             std::to_string(kModuleSize) + ": adjust the sample lengths");
    WriteFile(output / "MODULE.mod", module);

    const gen::Texts texts = gen::ReadTexts(source / "text" / "texts.txt");
    // Written after the other files, so an error in any earlier step leaves an existing
    // Content.cpp as it was.
    WriteFile(output / "Content.cpp", gen::ContentSource(texts, mask, logo));

    if (report) {
      std::printf("window mask: %d white pixels\nlogo: %d dots\n", mask.countWhite(), logo.countWhite());
      // The design is read again because MakeFont returns only the finished sheet, while the
      // report counts pixels in the glyph designs.
      ReportPages(texts, gen::ReadFontDesign(source / "fonts" / "large.txt"));
    }
  } catch (const std::exception& e) {
    // Source errors, write errors and filesystem errors all end here; files written before the
    // error stay in place.
    std::fprintf(stderr, "asset generator: %s\n", e.what());
    return 1;
  }
  return 0;
}
