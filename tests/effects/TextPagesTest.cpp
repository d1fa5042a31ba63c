#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "effects/Random.h"
#include "effects/TextPages.h"
#include "tests/effects/Fixtures.h"

using namespace effects_test;

namespace {

// Large font 21 pixels tall, inked on rows 8 to 12: "a" 7 wide (a space advances
// 8), "b" 3, "c" 5, "d" 4; every other glyph a single column.
class TextPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillCharMap();
    BuildFont(LargeFont, {{7, 0x7FFF}, {3, 0x7FFF}, {5, 0x3DEF}, {4, 0x7FFF}}, 21, 8, 12);
    page_ = MakeSurface(368, 289);
    page_->TransparentColor = 0;
    page_->Transparent = true;
    PageSurface = page_.get();
    screen_ = MakeSurface(368, 289);
    for (TPageLine& line : PageTexts) SetLine(line, "");
    ResetTextPages();
    SeedRandom(99);
  }
  void TearDown() override {
    PageSurface = nullptr;
    ResetTextPages();
  }

  static void SetLine(TPageLine& line, const std::string& text) {
    std::memset(line.Text, ' ', sizeof line.Text);
    std::memcpy(line.Text, text.data(), std::min(text.size(), sizeof line.Text));
    line.Length = PageLineLength;
  }
  static void SetPage(int n, const std::vector<std::string>& lines) {
    for (int j = 0; j < 7; ++j) SetLine(PageTexts[7 * n + j], j < static_cast<int>(lines.size()) ? lines[j] : "");
  }

  // Lit columns of one page row between from and to, as # and dots.
  std::string PageRow(int32_t y, int32_t from, int32_t to) {
    std::string row;
    for (int32_t x = from; x <= to; ++x) row += page_->GetPixel(x, y) != 0 ? '#' : '.';
    return row;
  }

  // Particles far outside the surface, not moving towards anything near.
  static void FarParticles(int n) {
    ParticleList.assign(static_cast<size_t>(n), TParticle{});
    for (int i = 0; i < n; ++i) {
      TParticle& p = ParticleList[i];
      p.X = 5000 + i;
      p.Y = 5000;
      p.TargetX = i;
      p.TargetY = 10;
      p.Speed = 1e9;
    }
  }

  // One menu frame of the page cycle, in the frame's order.
  void PageFrame() {
    if (AssemblingPage) StepParticles(*screen_);
    if (ShowingPage) FadeTextPage(*screen_);
    TickPageClock();
  }

  std::unique_ptr<TBitmap64> page_;
  std::unique_ptr<TBitmap64> screen_;
};

}  // namespace

TEST_F(TextPagesTest, LinesAreCentredAndKeepTheirPlace) {
  struct Case {
    std::vector<std::string> lines;
    int line;  // the line looked at
    int32_t inkRow, left;
    std::string ink;  // from left
  };
  const Case cases[] = {
      // A one-line page centred vertically (y0 = 142 - 7 = 135) but drawn on line 2: 135 + 28 = 163.
      {{"", "", "b"}, 2, 163 + 8, 182, "###"},
      // Width 6: 184 - 3.
      {{"c"}, 0, 135 + 8, 181, "#####"},
      // Width 5 is odd: 184 - 2, half a pixel right of true centre.
      {{"d"}, 0, 135 + 8, 182, "####"},
      // A space inside a line advances by glyph a's 8: width 4 + 8 + 4.
      {{"b b"}, 0, 135 + 8, 176, "###.........###"},
      // Three lines: y0 = 142 - 21; the third at 121 + 28.
      {{"b", "b", "bb"}, 2, 121 + 28 + 8, 180, "###.###"},
      // A gap: lines 0 and 4 make h = 28 (y0 = 128); line 4 at 128 + 56.
      {{"b", "", "", "", "c"}, 4, 128 + 56 + 8, 181, "#####"},
      // Blank ends are spaces and control characters.
      {{"\t\x01 ", "b\t\x02"}, 1, 135 + 14 + 8, 182, "###"},
      // A line with leading spaces is laid out from its first character.
      {{"   b"}, 0, 135 + 8, 182, "###"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " of " << c.lines.size());
    SetPage(0, c.lines);
    StartTextPage(0);
    const int32_t width = static_cast<int32_t>(c.ink.size());
    EXPECT_EQ(PageRow(c.inkRow, c.left - 1, c.left + width), "." + c.ink + ".");
    // The glyph's ink covers rows inkRow to inkRow + 4 and no others.
    EXPECT_EQ(page_->GetPixel(c.left, c.inkRow - 1), 0u);
    EXPECT_NE(page_->GetPixel(c.left, c.inkRow + 4), 0u);
    EXPECT_EQ(page_->GetPixel(c.left, c.inkRow + 5), 0u);
  }
}

TEST_F(TextPagesTest, LineHeightAndRowsOfAPage) {
  SetPage(1, {"b", "", "c"});
  StartTextPage(1);
  // h = 28: y0 = 128. Line 0 inks rows 136 to 140, line 2 rows 164 to 168.
  const Box box = LitBox(*page_);
  EXPECT_EQ(box.Top, 136);
  EXPECT_EQ(box.Bottom, 168);
  EXPECT_EQ(LitCount(*page_), 3 * 5 + 5 * 5);
}

TEST_F(TextPagesTest, ParticlesFollowThePageRowByRow) {
  SetPage(2, {"bc", "d"});
  StartTextPage(2);
  ASSERT_EQ(static_cast<int32_t>(ParticleList.size()), LitCount(*page_));
  ASSERT_EQ(ParticleList.size(), size_t{(3 + 5 + 4) * 5});

  SeedRandom(99);
  double t = 0;
  size_t i = 0;
  for (int32_t y = 0; y < 289; ++y) {
    for (int32_t x = 0; x < 368; ++x) {
      const uint32_t value = page_->GetPixel(x, y);
      if (value == 0) continue;
      const TParticle& p = ParticleList[i++];
      ASSERT_EQ(p.TargetX, x);
      ASSERT_EQ(p.TargetY, y);
      EXPECT_EQ(p.Colour, value);
      EXPECT_EQ(p.X, 500 * std::cos(t));
      EXPECT_EQ(p.Y, 500 * std::sin(t) + std::cos(p.X / 10));
      EXPECT_EQ(p.Speed, 10 + RandomBelow(20));  // one draw per particle, in order
      EXPECT_FALSE(p.Active);
      // Every start lies outside the window.
      EXPECT_GT(std::hypot(p.X, p.Y), 498);
      t += 0.01;
    }
  }
  // The c glyph's own colour reached its particles.
  std::set<uint16_t> colours;
  for (const TParticle& p : ParticleList) colours.insert(p.Colour);
  EXPECT_EQ(colours, (std::set<uint16_t>{0x3DEF, 0x7FFF}));
}

TEST_F(TextPagesTest, BlankPagesAndPagesOutsideTheTableMakeNoParticles) {
  SetPage(3, {"", " ", "\t"});
  page_->FillRect(0, 0, 367, 288, 0x1234);
  StartTextPage(3);
  EXPECT_TRUE(ParticleList.empty());
  EXPECT_EQ(LitCount(*page_), 0);  // cleared all the same
  for (int32_t n : {-1, 5, 1000}) {
    StartTextPage(n);
    EXPECT_TRUE(ParticleList.empty()) << n;
  }
}

TEST_F(TextPagesTest, ANewPageReplacesTheParticlesOfTheLast) {
  SetPage(0, {"b"});
  SetPage(1, {"c"});
  StartTextPage(0);
  StartTextPage(1);
  EXPECT_EQ(ParticleList.size(), size_t{25});
}

TEST_F(TextPagesTest, ReleaseSevenThenSixPerStepThenTwoPastTheEnd) {
  FarParticles(20);
  struct Step {
    int activeUpTo;  // particles 0 to activeUpTo - 1 are active
    int32_t revealed;
  };
  const Step steps[] = {{7, 6}, {13, 12}, {19, 18}, {20, 20}, {20, 22}, {20, 24}};
  for (const Step& s : steps) {
    StepParticles(*screen_);
    EXPECT_EQ(RevealedCount, s.revealed);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ParticleList[i].Active, i < s.activeUpTo) << "particle " << i;
  }
  EXPECT_TRUE(AssemblingPage);
}

TEST_F(TextPagesTest, AParticleCoversOneSpeedthOfItsDistance) {
  struct Case {
    TParticle start;
    double x, y;           // after the step
    int32_t plotX, plotY;  // where it is plotted
  };
  const Case cases[] = {
      {{100, 50, 10, 20, 0x7FFF, 10, true}, 91, 47, 91, 47},
      {{35, 45, 30, 40, 0x7FFF, 10, true}, 34.5, 44.5, 34, 44},   // plotted at the even neighbours
      {{40, 80, 40, 20, 0x7FFF, 10, true}, 40, 80, 40, 80},       // on its column: it stops altogether
      {{70, 20, 40, 20, 0x7FFF, 10, true}, 70, 20, 70, 20},       // on its row: likewise
      {{10, 10, 300, 200, 0x7FFF, 29, true}, 20, 10 + 190.0 / 29, 20, 17},
  };
  for (const Case& c : cases) {
    screen_->FillRect(0, 0, 367, 288, 0);
    ParticleList.assign(1, c.start);
    RevealedCount = 1;
    StepParticles(*screen_);
    EXPECT_DOUBLE_EQ(ParticleList[0].X, c.x);
    EXPECT_DOUBLE_EQ(ParticleList[0].Y, c.y);
    EXPECT_EQ(LitCount(*screen_), 1);
    EXPECT_EQ(screen_->GetPixel(c.plotX, c.plotY), 0x7FFFu);
  }
}

TEST_F(TextPagesTest, UnreleasedParticlesNeitherMoveNorShowNorArrive) {
  ParticleList.assign(3, TParticle{});
  for (int i = 0; i < 3; ++i) ParticleList[i] = {double(100 + i), 100, 100 + i, 100, 0x7FFF, 10, false};
  ParticleList[0].Active = true;
  ParticleList[2].X = 150;  // far from home, not released
  RevealedCount = 3;        // nothing more to release
  StepParticles(*screen_);
  EXPECT_EQ(LitCount(*screen_), 1);
  EXPECT_EQ(ParticleList[2].X, 150);
  EXPECT_TRUE(AssemblingPage);  // one of three arrived
}

// A particle stops being stepped once it is plotted on its target; every frame must
// still plot it where stepping it would. Against the step itself, frame by frame,
// from starts beside and far from the target, on ties, and at the speeds below 1
// that overshoot (which must never settle).
TEST_F(TextPagesTest, ParticlesShowWhereEveryStepWouldPlotThem) {
  const double speeds[] = {0.3, 0.5, 0.99, 1, 1.5, 2, 10, 17, 29, 1e9};
  // Start minus target.
  const std::pair<double, double> offsets[] = {{0, 0},     {0.5, 0.5},    {-0.5, 0.49}, {0.49, -0.3},
                                               {0.2, -0.15}, {0.3, 0},    {1.5, -2.5},  {7.25, -0.75},
                                               {-40, 12},  {333.3, 95},   {-600, -140}};
  int settled = 0;
  for (const double speed : speeds) {
    for (size_t i = 0; i < std::size(offsets); ++i) {
      const int32_t tx = 100 + static_cast<int32_t>(i) * 17, ty = 150 - static_cast<int32_t>(i) * 9;
      const TParticle start{tx + offsets[i].first, ty + offsets[i].second, tx, ty, 0x7FFF, speed, true};
      ParticleList.assign(1, start);
      double x = start.X, y = start.Y;
      for (int step = 0; step < 250; ++step) {
        if (x != tx && y != ty) {
          x = x - (x - tx) / speed;
          y = y - (y - ty) / speed;
        }
        const auto px = static_cast<int32_t>(std::rint(x)), py = static_cast<int32_t>(std::rint(y));
        RevealedCount = 1;
        StepParticles(*screen_);
        if (px >= 0 && py >= 0 && px < screen_->Width && py < screen_->Height) {
          ASSERT_EQ(screen_->GetPixel(px, py), 0x7FFFu) << "speed " << speed << " start " << i << " step " << step;
          screen_->PutPixel(px, py, 0);
        }
      }
      settled += ParticleList[0].Settled;
      ASSERT_EQ(LitCount(*screen_), 0) << "speed " << speed << " start " << i;  // nothing shown elsewhere
    }
  }
  EXPECT_GT(settled, 0);  // the settled path was taken
}

TEST_F(TextPagesTest, ArrivalComparesRoundedMagnitudes) {
  struct Case {
    double x, y;
    bool arrived;
  };
  // Targets (10, 20); the particles sit still on their row.
  const Case cases[] = {{10.4, 20, true},  {9.5, 20, true},  {10.5, 20, true},   {11.5, 20, false},
                        {10.6, 20, false}, {-10, 20, true}, {-10.6, 20, false}};
  for (const Case& c : cases) {
    ParticleList.assign(1, TParticle{c.x, c.y, 10, 20, 0x7FFF, 10, true});
    RevealedCount = 1;
    AssemblingPage = true;
    ShowingPage = HoldingPage = false;
    StepParticles(*screen_);
    EXPECT_EQ(ShowingPage, c.arrived) << c.x;
  }
}

TEST_F(TextPagesTest, APageCompletesWhenAllAreReleasedAndHome) {
  SetPage(0, {"bc"});
  StartTextPage(0);
  const int32_t n = static_cast<int32_t>(ParticleList.size());
  ASSERT_EQ(n, 40);
  int steps = 0;
  while (AssemblingPage && steps < 5000) {
    screen_->FillRect(0, 0, 367, 288, 0);
    StepParticles(*screen_);
    ++steps;
    if (AssemblingPage) continue;
    // The completing step plotted every particle on its own pixel: the page itself.
    for (int32_t y = 0; y < 289; ++y)
      for (int32_t x = 0; x < 368; ++x) ASSERT_EQ(screen_->GetPixel(x, y), page_->GetPixel(x, y)) << x << ", " << y;
  }
  ASSERT_FALSE(AssemblingPage);
  // Releasing 40 at six per step takes 7 steps; arriving takes longer.
  EXPECT_GT(steps, 7);
  EXPECT_TRUE(ShowingPage);
  EXPECT_TRUE(HoldingPage);
  EXPECT_EQ(HoldFrames, 0);
  // The release after the completion test ran from 0 again.
  EXPECT_EQ(RevealedCount, 6);
}

TEST_F(TextPagesTest, AnEmptyPageCompletesOnItsFirstStep) {
  StartTextPage(4);
  ASSERT_TRUE(ParticleList.empty());
  StepParticles(*screen_);
  EXPECT_FALSE(AssemblingPage);
  EXPECT_TRUE(ShowingPage);
  EXPECT_TRUE(HoldingPage);
  EXPECT_EQ(RevealedCount, 2);
  EXPECT_EQ(LitCount(*screen_), 0);
}

TEST_F(TextPagesTest, TheClockHoldsAHundredFramesThenFades) {
  TickPageClock();
  EXPECT_EQ(HoldFrames, 0);  // not holding: the clock stands

  HoldingPage = true;
  for (int i = 1; i <= 100; ++i) TickPageClock();
  EXPECT_EQ(HoldFrames, 100);
  EXPECT_EQ(PageOpacity, 1.0);
  TickPageClock();
  EXPECT_EQ(HoldFrames, 101);
  EXPECT_DOUBLE_EQ(PageOpacity, 0.996);
  for (int i = 0; i < 99; ++i) TickPageClock();
  EXPECT_NEAR(PageOpacity, 0.6, 1e-12);
}

TEST_F(TextPagesTest, FadeAddsThePageAtItsOpacity) {
  SetPage(0, {"b"});
  StartTextPage(0);
  screen_->FillRect(0, 0, 367, 288, screen_->MakeColor(0, 0, 40));
  AssemblingPage = false;
  ShowingPage = HoldingPage = true;
  PageOpacity = 0.5;
  FadeTextPage(*screen_);
  // White at weight 0.5 onto (0, 0, 5): (15, 15, 20); elsewhere the blue stays.
  EXPECT_EQ(screen_->GetPixel(182, 143), (15u << 10) | (15u << 5) | 20u);
  EXPECT_EQ(screen_->GetPixel(181, 143), 5u);
  EXPECT_EQ(PageIndex, 0);
  // Still above 0: the page stays.
  EXPECT_FALSE(AssemblingPage);
  EXPECT_TRUE(ShowingPage);
  EXPECT_EQ(PageOpacity, 0.5);
}

TEST_F(TextPagesTest, AFadedPageGivesWayToTheNext) {
  SetPage(1, {"c"});
  PageIndex = 0;
  AssemblingPage = false;
  ShowingPage = HoldingPage = true;
  HoldFrames = 350;
  RevealedCount = 6;
  PageOpacity = 0;
  FadeTextPage(*screen_);
  EXPECT_EQ(PageIndex, 1);
  EXPECT_TRUE(AssemblingPage);
  EXPECT_FALSE(ShowingPage);
  EXPECT_FALSE(HoldingPage);
  EXPECT_EQ(HoldFrames, 0);
  EXPECT_EQ(RevealedCount, 0);
  EXPECT_EQ(PageOpacity, 1.0);
  EXPECT_EQ(ParticleList.size(), size_t{25});  // page 1's "c"
  EXPECT_EQ(LitBox(*page_).Left, 181);

  PageIndex = 4;
  PageOpacity = -0.001;
  ShowingPage = true;
  FadeTextPage(*screen_);
  EXPECT_EQ(PageIndex, 0);
}

TEST_F(TextPagesTest, PagesCycleInOrderWithHoldAndFadeTiming) {
  SetPage(0, {"b"});
  SetPage(1, {"dc"});
  // Pages 2 to 4 blank.
  StartTextPage(0);

  // Fading frames: 1.0 lowered by 0.004 until no longer above 0.
  int fadeFrames = 0;
  for (double o = 1.0; o > 0; o -= 0.004) ++fadeFrames;
  ASSERT_GE(fadeFrames, 250);
  ASSERT_LE(fadeFrames, 251);

  std::vector<int32_t> order{PageIndex};
  std::vector<int> starts{0};    // frame of each page's first step
  std::vector<int> completes;    // frame in which each page completed
  bool shownAtFullWeight = true;
  for (int frame = 0; frame < 6000 && order.size() < 7; ++frame) {
    const bool wasAssembling = AssemblingPage;
    const int32_t pageBefore = PageIndex;
    screen_->FillRect(0, 0, 367, 288, 0);
    PageFrame();
    if (wasAssembling && !AssemblingPage) {
      completes.push_back(frame);
      // Shown in its completing frame, already at full weight, and the clock has counted it.
      shownAtFullWeight &= HoldFrames == 1 && PageOpacity == 1.0;
    }
    if (PageIndex != pageBefore) {
      order.push_back(PageIndex);
      starts.push_back(frame + 1);
    }
  }
  EXPECT_TRUE(shownAtFullWeight);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3, 4, 0, 1}));
  ASSERT_GE(completes.size(), size_t{6});
  for (size_t p = 0; p + 1 < starts.size(); ++p) {
    SCOPED_TRACE(testing::Message() << "page " << order[p]);
    // Replaced 100 held frames plus the fade after its completing frame.
    EXPECT_EQ(starts[p + 1], completes[p] + 100 + fadeFrames + 1);
  }
  // Blank pages complete on their first step.
  for (size_t p = 2; p <= 4; ++p) EXPECT_EQ(completes[p], starts[p]) << "page " << order[p];
  EXPECT_GT(completes[0], starts[0]);
  EXPECT_GT(completes[1], starts[1]);
}
