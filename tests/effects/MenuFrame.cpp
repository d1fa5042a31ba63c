/*
 * Prepares a complete menu scene without a window and reduces frames and their source material to
 * 64-bit hashes. LoadMenuScene writes the global tables and angles that the effects read, hands
 * the scene's surfaces to the frame description, then seeds the generator and starts the text
 * page. Because that state is global, loading a second scene takes it over from the first.
 * HashPixels and HashContent share one byte-wise hash, so a changed frame can be told apart from
 * changed artwork or texts.
 */
#include "tests/effects/MenuFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "assets/Content.h"
#include "effects/DotObject.h"
#include "effects/Fonts.h"
#include "effects/Random.h"
#include "effects/Starfield.h"
#include "effects/TextPages.h"

namespace menu_frame {

namespace {

constexpr uint32_t PureRed15 = 0x7C00;

std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw EInOutError("Cannot open " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<TBitmap64> Load(const std::string& name) {
  auto surface = std::make_unique<TBitmap64>(0, 0, 15);
  surface->LoadTGA(AssetFolder() + "/" + name);
  return surface;
}

// Clearing the table first keeps glyphs of an earlier font from surviving behind a shorter one.
// The character map reaches index 58, hence the demand for 59 glyphs.
void LoadFont(const std::string& name, TGlyphTable& table) {
  for (TGlyph& glyph : table) glyph = TGlyph{};
  auto sheet = Load(name);
  if (BuildGlyphTable(*sheet, table) < 59) throw Exception(name + " holds too few glyphs");
}

// A fixed star table spread over the cube from -400 to 399.
void FillFixedStars() {
  // The multipliers share no factor with 800, so a coordinate repeats only after 800 stars. Star 0
  // is (-400, -89, -343); for star 9, X is 873 % 800 - 400 = -327.
  for (int i = 0; i < StarCount; ++i)
    Stars[i] = {(i * 97) % 800 - 400, (i * 193 + 311) % 800 - 400, (i * 389 + 57) % 800 - 400};
}

struct Fnv {
  uint64_t h = 14695981039346656037ull;
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // FNV-1a mixes the byte in before multiplying; the product wraps modulo 2^64, which unsigned
    // arithmetic defines.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
};

}  // namespace

std::string AssetFolder() { return EFFECTS_ASSET_DIR; }

void LoadMenuScene(TMenuScene& scene, uint64_t seed) {
  FillCharMap();
  for (int i = 0; i < PageLineCount; ++i) {
    TPageLine& line = PageTexts[i];
    const std::string_view text = content::PageTexts[i];
    // Short lines keep these blanks as padding and long ones are cut, so the full Length set below
    // is valid for both.
    std::memset(line.Text, ' ', sizeof line.Text);
    std::memcpy(line.Text, text.data(), std::min(text.size(), sizeof line.Text));
    line.Length = PageLineLength;
  }
  ResetTextPages();
  std::memcpy(ScrollText, content::ScrollText.data(), sizeof ScrollText);
  const content::MonoPicture& logo = content::LogoPicture;
  BuildDotPoints(logo.Width, logo.Height, [&](int32_t x, int32_t y) { return logo.IsWhite(x, y); });
  DotAngle = 0;
  DotCentreX = 185.0;
  DotCentreY = 144.0;
  FillFixedStars();
  StarAngleX = StarAngleY = StarAngleZ = 0;

  LoadFont("FONT1.tga", SmallFont);
  LoadFont("FONT2.tga", LargeFont);
  for (int k = 0; k < 16; ++k) {
    StarSprites[k] = Load("STAR" + std::to_string(k + 1) + ".tga");
    StarSprites[k]->Transparent = false;
  }
  scene.FrameOverlay = Load("SCREEN.tga");
  scene.FrameOverlay->TransparentColor = PureRed15;
  scene.FrameOverlay->Transparent = true;
  PrepareKeyRuns(*scene.FrameOverlay);
  scene.Page = std::make_unique<TBitmap64>(0, 0, 15);
  scene.Page->SetSize(Width, Height);
  scene.Page->FillRect(0, 0, Width, Height, 0);
  scene.Page->TransparentColor = 0;
  scene.Page->Transparent = true;
  // A plain pointer: scene.Page keeps ownership, so the scene must outlive any drawing on the
  // page.
  PageSurface = scene.Page.get();

  // Takes addresses inside scene, so the scene must stay where it is while frames are composed.
  scene.Frame = {&scene.Screen, scene.FrameOverlay.get(), MenuScreen, 0, 0, false, 0};
  scene.Screen.Clear(0);
  scene.Screen.TrackTouches(true);

  // Seeding directly before the page starts keeps draws made earlier from shifting its sequence.
  SeedRandom(seed);
  StartTextPage(PageIndex);
}

uint64_t HashPixels(TBitmap64& surface) {
  Fnv fnv;
  for (int32_t y = 0; y < surface.Height; ++y) {
    for (int32_t x = 0; x < surface.Width; ++x) {
      const auto v = static_cast<uint16_t>(surface.GetPixel(x, y));
      // Low byte first on any machine: 0x7C00 is hashed as 00, 7C.
      const uint8_t bytes[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
      fnv.Add(bytes, 2);
    }
  }
  return fnv.h;
}

uint64_t HashContent() {
  Fnv fnv;
  std::vector<std::string> files = {"SCREEN.tga", "FONT1.tga", "FONT2.tga"};
  for (int k = 1; k <= 16; ++k) files.push_back("STAR" + std::to_string(k) + ".tga");
  for (const std::string& name : files) {
    const std::vector<uint8_t> bytes = ReadFile(AssetFolder() + "/" + name);
    fnv.Add(bytes.data(), bytes.size());
  }
  for (std::string_view line : content::PageTexts) {
    fnv.Add(line.data(), line.size());
    // The separator makes text that moves across a line boundary change the hash.
    fnv.Add("\n", 1);
  }
  fnv.Add(content::ScrollText.data(), content::ScrollText.size());
  const content::MonoPicture& logo = content::LogoPicture;
  for (int32_t y = 0; y < logo.Height; ++y)
    for (int32_t x = 0; x < logo.Width; ++x) {
      const uint8_t white = logo.IsWhite(x, y) ? 1 : 0;
      fnv.Add(&white, 1);
    }
  return fnv.h;
}

}  // namespace menu_frame
