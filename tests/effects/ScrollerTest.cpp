#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "effects/TextPages.h"
#include "tests/effects/Fixtures.h"

using namespace effects_test;

namespace {

// Small font: "a" 7 wide (a space advances 8), "b" 3, "c" 5, "d" 10, each inked on rows 2 to 7.
class ScrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillCharMap();
    BuildFont(SmallFont, {{7, 0x7FFF}, {3, 0x7FFF}, {5, 0x7FFF}, {10, 0x7FFF}}, 10, 2, 7);
    screen_ = MakeSurface(368, 289);
    ResetTextPages();
  }

  static void SetText(const std::string& text) {
    std::memset(ScrollText, 0, sizeof ScrollText);
    std::copy_n(text.begin(), std::min(text.size(), sizeof ScrollText), ScrollText);
  }

  // Lit columns of the scroller's ink row, left to right.
  std::string Row() {
    std::string row;
    for (int32_t x = 0; x < 64; ++x) row += screen_->GetPixel(x, 274) != 0 ? '#' : '.';
    return row;
  }

  std::unique_ptr<TBitmap64> screen_;
};

}  // namespace

TEST_F(ScrollerTest, DrawsFromTwentyMinusTheOffsetAtHalfWeight) {
  SetText("bc" + std::string(60, 'b'));
  DrawScroller(*screen_);
  // b at 20 to 22, c at 24 to 28, the next b at 30.
  EXPECT_EQ(Row().substr(18, 14), "..###.#####.##");
  EXPECT_EQ(screen_->GetPixel(20, 272), (15u << 10) | (15u << 5) | 15u);  // white at weight 0.5
  EXPECT_EQ(screen_->GetPixel(20, 271), 0u);  // the glyph's blank top rows stay blank
  EXPECT_EQ(LitBox(*screen_).Top, 272);
  EXPECT_EQ(LitBox(*screen_).Bottom, 277);

  // One pixel further left in the next frame.
  screen_->FillRect(0, 0, 367, 288, 0);
  DrawScroller(*screen_);
  EXPECT_EQ(Row().substr(18, 14), ".###.#####.###");
}

TEST_F(ScrollerTest, ACharacterLeavesOverExactlyItsAdvance) {
  struct Case {
    char first;
    int32_t advance;
  };
  for (const Case& c : {Case{'b', 4}, Case{'c', 6}, Case{'d', 11}, Case{' ', 8}, Case{'a', 8}}) {
    SCOPED_TRACE(c.first);
    ResetTextPages();
    SetText(std::string(1, c.first) + std::string(60, 'b'));
    for (int frame = 1; frame < c.advance; ++frame) {
      DrawScroller(*screen_);
      EXPECT_EQ(ScrollIndex, 0);
      EXPECT_EQ(ScrollOffset, frame);
      EXPECT_EQ(FirstAdvance, c.advance);
    }
    DrawScroller(*screen_);
    EXPECT_EQ(ScrollIndex, 1);
    EXPECT_EQ(ScrollOffset, 0);
  }
}

TEST_F(ScrollerTest, TheIndexStartsOverAtTheScrollLength) {
  SetText(std::string(200, 'b'));
  ScrollIndex = 129;
  ScrollOffset = 3;  // b's advance is 4: this frame completes it
  DrawScroller(*screen_);
  EXPECT_EQ(ScrollIndex, 0);
  EXPECT_EQ(ScrollOffset, 0);

  ScrollIndex = 128;
  ScrollOffset = 3;
  DrawScroller(*screen_);
  EXPECT_EQ(ScrollIndex, 129);
}

TEST_F(ScrollerTest, FortyNineCharactersAreDrawn) {
  // 49 b's end at 20 + 48 x 4 + 2 = 214; the wide d that follows is not drawn.
  SetText(std::string(49, 'b') + "dddd");
  DrawScroller(*screen_);
  EXPECT_EQ(LitBox(*screen_).Right, 214);
  EXPECT_EQ(LitCount(*screen_), 49 * 3 * 6);
}

TEST_F(ScrollerTest, TheOffsetIsRoundedHalvesToEven) {
  SetText(std::string(60, 'd'));
  struct Case {
    double offset;
    int32_t left;
  };
  for (const Case& c : {Case{2.5, 18}, Case{3.5, 16}, Case{2.4, 18}, Case{0.5, 20}}) {
    screen_->FillRect(0, 0, 367, 288, 0);
    ScrollIndex = 0;
    ScrollOffset = c.offset;
    DrawScroller(*screen_);
    EXPECT_EQ(LitBox(*screen_).Left, c.left) << c.offset;
  }
}

TEST_F(ScrollerTest, TheLineIsCutAtTheRightEdge) {
  // 49 wide glyphs reach far beyond 368: drawing stops at the edge without harm.
  SetText(std::string(60, 'd'));
  DrawScroller(*screen_);
  EXPECT_EQ(LitBox(*screen_).Right, 367);
}
