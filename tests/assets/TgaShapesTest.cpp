// Every picture the installer embeds is an uncompressed true-colour TGA of a fixed shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AssetFiles.h"

using namespace assets_test;

namespace {

// Compares the installer's pictures with one table of expected shapes, then looks closer at the
// star sprites. AllPictures feeds the parameterised test, which checks header, total length and
// footer byte by byte for each file. The star tests build their file names from the sprite number
// instead, and read pixels through the Tga helper's Offset and Pixel15.
struct Shape {
  std::string name;
  int width, height, depth, descriptor;
};

std::vector<Shape> AllPictures() {
  std::vector<Shape> shapes = {{"SCREEN.tga", 368, 289, 24, 0},
                               {"FONT1.tga", 965, 10, 24, 0},
                               {"FONT2.tga", 838, 21, 24, 0},
                               {"STAR1.tga", 16, 16, 24, 0}};
  // Sprites shrink by one pixel per number: STAR2 is 15 x 15 and STAR16 a single pixel. Descriptor
  // 1 declares one attribute bit beside the 15 colour bits.
  for (int k = 2; k <= 16; ++k) shapes.push_back({"STAR" + std::to_string(k) + ".tga", 17 - k, 17 - k, 16, 1});
  return shapes;
}

class TgaShape : public ::testing::TestWithParam<Shape> {};

TEST_P(TgaShape, HeaderPixelsAndFooterAreExactlyAsShipped) {
  const Shape& s = GetParam();
  const Tga tga = ReadTga(s.name);
  const std::vector<uint8_t>& b = tga.bytes;
  EXPECT_EQ(b[0], 0) << "no image ID";
  EXPECT_EQ(b[1], 0) << "no colour map";
  EXPECT_EQ(b[2], 2) << "uncompressed true-colour";
  for (int i = 3; i < 12; ++i) EXPECT_EQ(b[i], 0) << "colour-map fields and origin, byte " << i;
  EXPECT_EQ(tga.width, s.width);
  EXPECT_EQ(tga.height, s.height);
  EXPECT_EQ(tga.depth, s.depth);
  EXPECT_EQ(tga.descriptor, s.descriptor) << "bottom row first, attribute bits";

  // Rows have no padding. SCREEN.tga has 368 * 289 * 3 = 319056 pixel bytes, so its file is 319100
  // bytes long. The size check is fatal because the footer pointer depends on it.
  const size_t pixels = static_cast<size_t>(s.width) * s.height * (s.depth / 8);
  ASSERT_EQ(b.size(), 18 + pixels + 26) << "header, pixels and the TGA 2.0 footer, nothing else";
  const uint8_t* footer = b.data() + 18 + pixels;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(footer[i], 0) << "no extension area or developer directory";
  EXPECT_EQ(std::memcmp(footer + 8, "TRUEVISION-XFILE.", 17), 0);
  EXPECT_EQ(footer[25], 0);
}

// Test names may hold only letters, digits and underscores, so the extension is cut off.
INSTANTIATE_TEST_SUITE_P(Assets, TgaShape, ::testing::ValuesIn(AllPictures()),
                         [](const auto& p) { return p.param.name.substr(0, p.param.name.find('.')); });

TEST(StarSprites, SixteenBitSpritesKeepTheAttributeBitClear) {
  for (int k = 2; k <= 16; ++k) {
    const Tga tga = ReadTga("STAR" + std::to_string(k) + ".tga");
    for (int y = 0; y < tga.height; ++y)
      for (int x = 0; x < tga.width; ++x) {
        const size_t at = tga.Offset(x, y);
        // Pixels are stored low byte first, which puts the attribute bit at the top of the second
        // byte.
        EXPECT_EQ(tga.bytes[at + 1] & 0x80, 0) << "STAR" << k << " pixel " << x << "," << y;
      }
  }
}

// The starfield adds every sprite onto dark blue; a star is a glow brightest in its middle that
// fades towards its rim, so neighbouring sizes blend into one another as a star comes nearer.
TEST(StarSprites, AreRoundGlowsBrightestInTheMiddle) {
  for (int k = 1; k <= 16; ++k) {
    const Tga tga = ReadTga("STAR" + std::to_string(k) + ".tga");
    const int n = tga.width;
    // The sum of three five-bit channels, 0 to 93.
    auto brightness = [&](int x, int y) {
      const uint16_t p = tga.Pixel15(x, y);
      return ((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31);
    };
    const int middle = brightness(n / 2, n / 2);
    EXPECT_GT(middle, 30) << "STAR" << k << " has a visible core";
    // At 1 x 1 the corner is the middle itself, and at 2 x 2 every pixel is a corner, so neither
    // can show a fade.
    if (n >= 3) {
      EXPECT_LT(brightness(0, 0), middle) << "STAR" << k;
      EXPECT_LE(brightness(0, 0), brightness(n / 2, 0)) << "STAR" << k << ": corners fade first";
      // Symmetric under mirroring, as a round glow is.
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) EXPECT_EQ(tga.Pixel15(x, y), tga.Pixel15(n - 1 - x, y)) << "STAR" << k;
    }
  }
}

}  // namespace
