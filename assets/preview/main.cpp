// The asset preview: one PNG contact sheet of every picture at 4x zoom on the background blue,
// led by a mock-up of the menu composed from the same files, and a WAV of the module's first
// minute.
//
//   asset_preview <asset folder> <preview folder>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Png.h"
#include "TgaRead.h"
#include "assets/Content.h"

namespace fs = std::filesystem;
using preview::Canvas;
using preview::Picture;

namespace {

// Output pixels along each side of one source pixel.
constexpr int kZoom = 4;
constexpr int kMargin = 16;
// The same colour as the background that MockMenu passes to its canvas.
const int kBlue[3] = {0, 0, 40};

// The span of sheet columns one glyph occupies; its height is that of the whole sheet.
struct Glyph {
  int left = 0, width = 0;
};

// Runs of columns that are not black at five bits per channel, as the installer cuts them.
std::vector<Glyph> CutGlyphs(const Picture& sheet) {
  std::vector<Glyph> glyphs;
  bool inRun = false;
  for (int x = 0; x < sheet.width; ++x) {
    bool inked = false;
    for (int y = 0; y < sheet.height; ++y) inked |= (sheet.r(x, y) >> 3) || (sheet.g(x, y) >> 3) || (sheet.b(x, y) >> 3);
    if (inked && !inRun) glyphs.push_back({x, 0});
    // The width is brought up to date at each inked column, so a run that reaches the sheet's
    // right edge needs no special ending. Columns 5 to 7 give 7 - 5 + 1 = 3.
    if (inked) glyphs.back().width = x - glyphs.back().left + 1;
    inRun = inked;
  }
  return glyphs;
}

// A picture at 1x that is later blown up.
struct Frame1x {
  Canvas canvas{368, 289, 0, 0, 40};
};

// Draws columns sx to sx + sw - 1 of the picture over its full height, which lets one function
// serve single glyphs and whole pictures. The pixels are added, so black leaves the background
// unchanged. The target is clipped by Canvas::add, but the source columns must lie inside the
// picture.
void AddPicture(Canvas& c, int x0, int y0, const Picture& p, int sx, int sw, double weight) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < sw; ++x) c.add(x0 + x, y0 + y, p.r(sx + x, y), p.g(sx + x, y), p.b(sx + x, y), weight);
}

// Returns the distance the pen moved. The glyph number from CharMap indexes `glyphs` without a
// check, so the sheet must have been cut into at least as many glyphs as the map refers to.
int DrawText(Canvas& c, int x, int y, double weight, const std::string& text, const Picture& sheet,
             const std::vector<Glyph>& glyphs) {
  int pen = 0;
  // Unsigned, because a plain char may be negative and would then index before the start of
  // CharMap.
  for (unsigned char ch : text) {
    const int g = content::CharMap[ch];
    if (g == content::SpaceGlyph) {
      // A space has no picture; it advances by the width of glyph 0 plus the usual one-column gap.
      pen += glyphs[0].width + 1;
      continue;
    }
    AddPicture(c, x + pen, y, sheet, glyphs[static_cast<size_t>(g)].left, glyphs[static_cast<size_t>(g)].width, weight);
    pen += glyphs[static_cast<size_t>(g)].width + 1;
  }
  return pen;
}

// Has to advance exactly as DrawText does, or centred lines would shift. The gap after the last
// glyph is counted too: glyphs 5 and 6 wide give 13.
int TextWidth(const std::string& text, const std::vector<Glyph>& glyphs) {
  int pen = 0;
  for (unsigned char ch : text) {
    const int g = content::CharMap[ch];
    pen += (g == content::SpaceGlyph ? glyphs[0].width : glyphs[static_cast<size_t>(g)].width) + 1;
  }
  return pen;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

// The menu as the installer composes it, one still frame: stars, the turning logo, text page 0,
// the scroller, the menu words with a hint, the lit title tab, the frame keyed on top, the title.
Canvas MockMenu(const Picture& screen, const Picture& font1, const Picture& font2, const std::vector<Picture>& stars) {
  Canvas c(368, 289, 0, 0, 40);
  const auto small = CutGlyphs(font1);
  const auto large = CutGlyphs(font2);

  // A fixed seed places the stars identically on every run.
  uint32_t seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Coordinates run from -400 to 399. The unsigned arithmetic above wraps around by definition.
    return static_cast<int>((seed >> 16) % 800) - 400;
  };
  const double a = 0.9, b = 0.22, cz = 0.45;  // some frames into the menu
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(cz), sc = std::sin(cz);
  // A rotation by the three angles, stored row by row: the first three values give rx, the next
  // three ry, the last three rz.
  const double m[9] = {ca * cb, sa * cb * cc + sb * sc, -sa * cb * sc + sb * cc, -sa, ca * cc, -ca * sc,
                       -ca * sb, -sa * sb * cc + cb * sc, sa * sb * sc + cb * cc};
  for (int i = 0; i < 80; ++i) {
    // The three calls run from left to right, so each star takes its coordinates from the sequence
    // in a fixed order.
    const double x = rnd(), y = rnd(), z = rnd();
    const double rx = m[0] * x + m[1] * y + m[2] * z, ry = m[3] * x + m[4] * y + m[5] * z, rz = m[6] * x + m[7] * y + m[8] * z;
    // Nearer stars, with smaller rz, weigh more: rz = -400 gives 800 / 600 = 1.33, and from rz =
    // 400 on the weight is 0. A corner of the cube is about 693 from its centre, so rz + 700 stays
    // positive in the divisions below.
    const double w = std::max(0.0, (400 - rz) / 600);
    const int X = static_cast<int>(std::nearbyint(350 * rx / (rz + 700))) + 180;
    const int Y = static_cast<int>(std::nearbyint(350 * ry / (rz + 700))) + 150;
    // Picks a sprite about ten times the weight in pixels. Weight 1.33 gives 213 / 16 = 13 in
    // whole numbers, so k = 3, the 13-pixel sprite. The clamp covers weights near 0, where k would
    // be 16.
    const int k = std::clamp(16 - static_cast<int>(std::nearbyint(160 * w)) / 16, 0, 15);
    // Only the right and bottom edges are tested; negative positions are left to the clipping in
    // Canvas::add, so a star may be partly visible at the left or top.
    if (X < 368 && Y < 289) AddPicture(c, X, Y, stars[static_cast<size_t>(k)], 0, stars[static_cast<size_t>(k)].width, w);
  }

  const double angle = 0.5;
  for (int x = 0; x < content::LogoPicture.Width; ++x)
    for (int y = 0; y < content::LogoPicture.Height; ++y) {
      if (!content::LogoPicture.IsWhite(x, y)) continue;
      // Logo dots lie four units apart, centred on the origin, so that the turn about the vertical
      // axis happens around the middle of the logo.
      const double px0 = 4 * x - 2 * content::LogoPicture.Width, py0 = 4 * y - 2 * content::LogoPicture.Height;
      const double rx = std::cos(angle) * px0, rz = -std::sin(angle) * px0;
      // Dots nearer to the viewer are brighter: rz = -50 gives 114 and the colour (144, 144, 174).
      // The upper limit of 185 keeps v + 60 at 245 or less, within a byte.
      const int v = std::clamp(static_cast<int>(std::nearbyint(64 - rz)), 0, 185);
      const int X = static_cast<int>(std::nearbyint(185 + 150 * rx / (rz + 300)));
      const int Y = static_cast<int>(std::nearbyint(144 + 150 * py0 / (rz + 300)));
      // Replaces what is there instead of adding to it, so stars do not shine through the dots.
      c.set(X, Y, static_cast<uint8_t>(v + 30), static_cast<uint8_t>(v + 30), static_cast<uint8_t>(v + 60));
    }

  // Clears the scroller's band first, because text is added to the pixels beneath and would
  // otherwise mix with stars and logo.
  for (int y = 266; y < 289; ++y)
    for (int x = 0; x < 368; ++x) c.set(x, y, 0, 0, 40);
  // Starts after the 50 leading spaces, so the still shows the first 49 characters of the credits.
  std::string scroll(content::ScrollText.begin() + 50, content::ScrollText.begin() + 99);
  DrawText(c, 20, 270, 0.5, scroll, font1, small);

  // Page 0 is the first seven entries of PageTexts.
  int lines = 0;
  for (int j = 0; j < 7; ++j) lines += !Trimmed(content::PageTexts[static_cast<size_t>(j)]).empty();
  // The height counts only rows with words, 14 pixels each. Five of them make 70, so row 0 starts
  // at 142 - 35 = 107; a blank row between others still keeps its place through j.
  const int h = 14 * lines;
  for (int j = 0; j < 7; ++j) {
    const std::string line = Trimmed(content::PageTexts[static_cast<size_t>(j)]);
    if (line.empty()) continue;
    DrawText(c, 184 - TextWidth(line, large) / 2, 142 - h / 2 + 14 * j, 1.0, line, font2, large);
  }

  DrawText(c, 210, 19, 0.8, "install", font1, small);
  DrawText(c, 270, 19, 0.5, "shhh!", font1, small);
  DrawText(c, 320, 19, 0.5, "quit", font1, small);
  DrawText(c, 10, 253, 0.4, "click here to begin installation.", font1, small);
  // The tab is painted as a plain rectangle; the frame laid over it next decides which part stays
  // visible.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 178; ++x) c.set(x, y, 70, 80, 120);

  // Pure red (255, 0, 0) is the key colour: everything drawn so far remains visible only where
  // SCREEN has it. The frame therefore has to follow the stars, logo, page and menu words, while
  // the title comes after it to lie on top.
  for (int y = 0; y < 289; ++y)
    for (int x = 0; x < 368; ++x)
      if (!(screen.r(x, y) == 255 && screen.g(x, y) == 0 && screen.b(x, y) == 0))
        c.set(x, y, screen.r(x, y), screen.g(x, y), screen.b(x, y));
  DrawText(c, 15, 9, 1.0, "quorl installer", font1, small);
  return c;
}

// Each source pixel becomes a square of kZoom by kZoom pixels, with no smoothing.
void Blit(Canvas& sheet, const Canvas& src, int x0, int y0) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      const uint8_t* p = &src.rgb[(static_cast<size_t>(y) * src.width + x) * 3];
      for (int dy = 0; dy < kZoom; ++dy)
        for (int dx = 0; dx < kZoom; ++dx) sheet.set(x0 + x * kZoom + dx, y0 + y * kZoom + dy, p[0], p[1], p[2]);
    }
}

Canvas OnBlue(int w, int h) { return Canvas(w, h, kBlue[0], kBlue[1], kBlue[2]); }

void WriteWav(const fs::path& modulePath, const fs::path& wavPath) {
  std::ifstream in(modulePath, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  openmpt::module mod(bytes);
  // With -1 the module repeats endlessly, so a piece shorter than a minute still fills the buffer.
  mod.set_repeat_count(-1);
  constexpr int rate = 44100, seconds = 60;
  // Interleaved stereo: 44100 * 60 * 2 = 5292000 samples.
  std::vector<int16_t> pcm(static_cast<size_t>(rate) * seconds * 2);
  size_t done = 0;
  while (done < pcm.size() / 2) {
    // The library counts frames, each a left and a right sample, so sizes are halved and the write
    // position doubled. The last request is limited to the room that is left.
    const size_t got = mod.read_interleaved_stereo(rate, std::min<size_t>(4096, pcm.size() / 2 - done), pcm.data() + done * 2);
    if (got == 0) break;
    done += got;
  }
  std::ofstream out(wavPath, std::ios::binary | std::ios::trunc);
  // WAV stores numbers low byte first; writing byte by byte gives that order on any machine.
  auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&out](uint16_t v) { out.put(static_cast<char>(v & 0xFF)); out.put(static_cast<char>(v >> 8)); };
  // Four bytes a frame, based on what was actually rendered: a full minute is 2646000 frames, or
  // 10584000 bytes.
  const uint32_t dataSize = static_cast<uint32_t>(done * 4);
  // The RIFF size covers what follows its own field, which is 36 bytes of headers plus the
  // samples.
  out.write("RIFF", 4); u32(36 + dataSize); out.write("WAVEfmt ", 8); u32(16); u16(1); u16(2); u32(rate);
  u32(rate * 4); u16(4); u16(16); out.write("data", 4); u32(dataSize);
  for (size_t i = 0; i < done * 2; ++i) u16(static_cast<uint16_t>(pcm[i]));
  std::printf("module: %.1f s long, %zu frames rendered\n", mod.get_duration_seconds(), done);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <asset folder> <preview folder>\n", argv[0]);
    return 2;
  }
  try {
    const fs::path assets = argv[1], out = argv[2];
    fs::create_directories(out);
    const Picture screen = preview::ReadTga(assets / "SCREEN.tga");
    const Picture font1 = preview::ReadTga(assets / "FONT1.tga");
    const Picture font2 = preview::ReadTga(assets / "FONT2.tga");
    std::vector<Picture> stars;
    // STAR1 lands at index 0, so the index matches the generator's sprite number k and the largest
    // star comes first.
    for (int k = 1; k <= 16; ++k) stars.push_back(preview::ReadTga(assets / ("STAR" + std::to_string(k) + ".tga")));

    // Every panel is built at 1x on the background blue and blown up on the sheet.
    std::vector<Canvas> panels;
    panels.push_back(MockMenu(screen, font1, font2, stars));
    // The frame alone, with its key-coloured pixels left as background blue.
    Canvas keyed = OnBlue(368, 289);
    for (int y = 0; y < 289; ++y)
      for (int x = 0; x < 368; ++x)
        if (!(screen.r(x, y) == 255 && screen.g(x, y) == 0 && screen.b(x, y) == 0)) keyed.set(x, y, screen.r(x, y), screen.g(x, y), screen.b(x, y));
    panels.push_back(keyed);
    for (const Picture* font : {&font1, &font2})
      for (int x0 = 0; x0 < font->width; x0 += 368) {
        // Font sheets are cut into strips of up to 368 columns, regardless of glyph borders: a
        // sheet 800 wide gives 368, 368 and 64.
        const int w = std::min(368, font->width - x0);
        Canvas strip = OnBlue(368, font->height);
        AddPicture(strip, 0, 0, *font, x0, w, 1.0);
        panels.push_back(strip);
      }
    // Stars at weight 1, at the weight their size is drawn with, and at the largest weight.
    for (int row = 0; row < 3; ++row) {
      // 18 rows hold the 16-pixel star with one free row above and below.
      Canvas strip = OnBlue(368, 18);
      int x = 2;
      for (size_t k = 0; k < stars.size(); ++k) {
        // The middle row uses the centre of each sprite's range of weights: the 16-pixel star gets
        // 1.65 and the single pixel 0.15.
        const double w = row == 0 ? 1.0 : row == 1 ? (16 - static_cast<double>(k)) / 10 + 0.05 : 1.8;
        AddPicture(strip, x, 1, stars[k], 0, stars[k].width, w);
        x += stars[k].width + 6;
      }
      panels.push_back(strip);
    }
    // Logo and window mask are taken from the compiled-in content, not from files in the asset
    // folder.
    Canvas logo = OnBlue(content::LogoPicture.Width, content::LogoPicture.Height);
    for (int y = 0; y < logo.height; ++y)
      for (int x = 0; x < logo.width; ++x)
        if (content::LogoPicture.IsWhite(x, y)) logo.set(x, y, 255, 255, 255);
    panels.push_back(logo);
    Canvas mask = OnBlue(content::WindowMask.Width, content::WindowMask.Height);
    for (int y = 0; y < mask.height; ++y)
      for (int x = 0; x < mask.width; ++x)
        if (content::WindowMask.IsWhite(x, y)) mask.set(x, y, 255, 255, 255);
    panels.push_back(mask);

    // Adds up the same steps the drawing loop takes below, because a canvas has its size fixed
    // when it is constructed.
    int height = kMargin;
    for (const Canvas& p : panels) height += p.height * kZoom + kMargin;
    // Room for a 368-pixel panel at 4x with a margin on both sides: 1472 + 32 = 1504.
    Canvas sheet(368 * kZoom + 2 * kMargin, height, 24, 24, 32);
    int y = kMargin;
    for (const Canvas& p : panels) {
      Blit(sheet, p, kMargin, y);
      y += p.height * kZoom + kMargin;
    }
    preview::WritePng(out / "contact-sheet.png", sheet);
    // Runs after the sheet is saved, so a module that cannot be rendered still leaves the
    // pictures.
    WriteWav(assets / "MODULE.mod", out / "module.wav");
    std::printf("wrote %s and %s\n", (out / "contact-sheet.png").c_str(), (out / "module.wav").c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "asset preview: %s\n", e.what());
    return 1;
  }
  return 0;
}
