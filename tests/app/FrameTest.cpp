// Composing a frame per screen: words, hover weight and hints, the lit title tab, the frame
// artwork on top, the title last; and how frames reach the window.
#include <cmath>
#include <memory>
#include <span>

#include "WindowFixture.h"
#include "app/Frame.h"
#include "assets/Content.h"
#include "effects/Fonts.h"
#include "effects/DotObject.h"
#include "effects/Starfield.h"
#include "effects/TextPages.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/Pixels.h"
#include "platform/toolkit/ShapeForm.h"

using namespace apptest;

namespace {

// Pixels here are 15-bit with red in bits 10 to 14, so this is red 31 with no green or blue (31 <<
// 10). Where the frame artwork has this value, what was drawn beneath it stays visible.
constexpr uint32_t KeyRed = 0x7C00;

// The window's own tables of words: the expectation below is what drawing them must look like.
const std::span<const TMenuWord> MenuWords = ScreenWords(MenuScreen);
const std::span<const TMenuWord> FolderWords = ScreenWords(FolderScreen);

// Adds up pen advances, not inked pixels. A space has no entry of its own in SmallFont and moves
// the pen as far as glyph 0. The cast keeps characters above 127 from becoming negative indexes.
int TextWidth(const char* text) {
  int pen = 0;
  for (const char* p = text; *p; ++p) {
    const int g = CharMap[static_cast<uint8_t>(*p)];
    pen += g == SpaceGlyph ? SmallFont[0].Advance : SmallFont[g].Advance;
  }
  return pen;
}

// The words of a screen as they should be drawn for a pointer at (px, py) and hover phase h.
void ExpectedWords(TBitmap64& e, std::span<const TMenuWord> words, int px, int py, double h, bool musicOff) {
  // The sine swings between -1 and 1, so the weight stays within 0.7 and 0.9. At h = 0 it is 0.8,
  // at 0.157 about 0.9 and at 0.471 about 0.7.
  const double w = (std::sin(10 * h) + 8) / 10;
  for (const TMenuWord& word : words) {
    // A word without text of its own is the music switch, whose label offers the opposite of the
    // present state: "music" while it is off, "shhh!" while it plays.
    const char* text = word.Text ? word.Text : (musicOff ? "music" : "shhh!");
    // All four edges belong to the hot area, so a pointer at exactly Right, Bottom still counts as
    // over the word.
    const bool over = px >= word.Hot.Left && px <= word.Hot.Right && py >= word.Hot.Top && py <= word.Hot.Bottom;
    DrawText(e, SmallFont, word.X, word.Y, over ? w : 0.5, text);
    if (over) DrawText(e, SmallFont, 10, 253, 0.4, word.Hint);
  }
}

// Counts unequal pixels in the top `rows` rows, which lets a caller leave out the scroller's band
// at the bottom. The width comes from `a`, so `b` must be at least as large.
int Differences(TBitmap64& a, TBitmap64& b, int rows) {
  int wrong = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < a.Width; ++x) wrong += a.GetPixel(x, y) != b.GetPixel(x, y);
  return wrong;
}

class Frames : public WindowTest {
 protected:
  // Same size and depth as the screen surface, so raw pixel values can be compared without
  // conversion.
  std::unique_ptr<TBitmap64> Blank(uint32_t colour) {
    auto e = std::make_unique<TBitmap64>(0, 0, 15);
    e->SetSize(368, 289);
    e->FillRect(0, 0, 368, 289, colour);
    return e;
  }

  // A point of the title tab that the frame keys out and the title does not cover.
  std::pair<int, int> OpenTitleTabPoint() {
    // The title starts at x = 15. The search begins two pixels past its end and stays inside the
    // 178 by 24 tab, so the point found shows the tab's fill and neither lettering nor artwork.
    // (-1, -1) means there is none, which callers must check.
    const int titleEnd = 15 + TextWidth("quorl installer");
    for (int y = 5; y <= 21; ++y)
      for (int x = titleEnd + 2; x <= 178; ++x)
        if (form->FrameOverlay->GetPixel(x, y) == KeyRed) return {x, y};
    return {-1, -1};
  }
};

}  // namespace

TEST_F(Frames, DrawMenuWordsWeighsTheWordUnderThePointerAndShowsItsHint) {
  // These phases give weights of about 0.8, 0.9, 0.7 and 0.78: the middle, both extremes and a
  // value in between.
  const double phases[] = {0.0, 0.157, 0.471, 1.234};
  struct Screen {
    int state;
    std::span<const TMenuWord> words;
  } screens[] = {{MenuScreen, MenuWords}, {FolderScreen, FolderWords}};
  for (const Screen& s : screens) {
    ScreenState = s.state;
    std::vector<std::pair<int, int>> pointers = {{-10, -10}, {0, 0}, {150, 150}};
    for (const TMenuWord& w : s.words) {
      // Two points per word: its middle, and its bottom right corner, where an exclusive
      // comparison would lose the hover.
      pointers.emplace_back((w.Hot.Left + w.Hot.Right) / 2, (w.Hot.Top + w.Hot.Bottom) / 2);
      pointers.emplace_back(w.Hot.Right, w.Hot.Bottom);
    }
    for (bool musicOff : {false, true})
      for (double h : phases)
        for (auto [px, py] : pointers) {
          SCOPED_TRACE(testing::Message() << "screen " << s.state << " pointer " << px << "," << py << " phase " << h
                                          << (musicOff ? " music off" : ""));
          form->PointerX = px;
          form->PointerY = py;
          HoverPhase = h;
          MusicOff = musicOff;
          // Words are blended at partial weight, so remains of the previous round would show
          // through. The expected picture starts from black as well.
          form->ScreenSurface->Clear(0);
          form->DrawMenuWords();
          auto expected = Blank(0);
          ExpectedWords(*expected, s.words, px, py, h, musicOff);
          ASSERT_EQ(Differences(*form->ScreenSurface, *expected, 289), 0);
        }
  }
}

TEST_F(Frames, TheHoverWeightStaysBetweenPointSevenAndPointNine) {
  // Glyph pixels of full white show the weight: trunc(w * 128) * 31 >> 7 on black.
  ScreenState = MenuScreen;
  // This point lies on "quit", the word whose pixels are scanned below and whose glyphs give the
  // reference brightness.
  form->PointerX = 330;
  form->PointerY = 20;
  int lowest = 31, highest = 0;
  // Seventy steps take the sine's argument from 0 to 6.9, past a full turn of about 6.28, so both
  // extremes are met. Frame 16 has sin(1.6) and a weight just under 0.9; frame 47 has sin(4.7) and
  // one just over 0.7. After truncation to 128ths these give 115 and 89, the same as the exact
  // limits.
  for (int frame = 0; frame < 70; ++frame) {
    HoverPhase = frame * 0.01;
    form->ScreenSurface->Clear(0);
    form->DrawMenuWords();
    int brightest = 0;
    for (int y = 19; y < 29; ++y)
      for (int x = 320; x < 350; ++x) brightest = std::max<int>(brightest, form->ScreenSurface->GetPixel(x, y) >> 10 & 31);
    lowest = std::min(lowest, brightest);
    highest = std::max(highest, brightest);
  }
  // The brightest red in the glyphs is measured, not assumed to be 31, so the limits hold for
  // whatever the font's artwork contains.
  const int brightestGlyphRed = [&] {
    int red = 0;
    for (char c : std::string("quit")) {
      TBitmap64& g = *SmallFont[CharMap[static_cast<uint8_t>(c)]].Surface;
      for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x) red = std::max<int>(red, g.GetPixel(x, y) >> 10 & 31);
    }
    return red;
  }();
  // With a full red of 31, the limits would be 89 * 31 >> 7 = 21 and 115 * 31 >> 7 = 27.
  EXPECT_EQ(lowest, (int(0.7 * 128) * brightestGlyphRed) >> 7);
  EXPECT_EQ(highest, (int(0.9 * 128) * brightestGlyphRed) >> 7);
}

TEST_F(Frames, TheFolderScreenIsComposedInOrderWithTheFrameOnTop) {
  ScreenState = FolderScreen;
  const uint32_t blue = Colour(0, 0, 40);
  const uint32_t lit = Colour(70, 80, 120);
  struct Case {
    int px, py;
    bool lit;
  } cases[] = {{0, 0, true}, {250, 16, true}, {100, 25, true}, {260, 80, false}, {-10, -10, false}, {361, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.px << "," << c.py);
    form->PointerX = c.px;
    form->PointerY = c.py;
    HoverPhase = 0.3;
    form->ComposeFrame();
    EXPECT_DOUBLE_EQ(HoverPhase, 0.31);

    auto expected = Blank(blue);
    // The phase moves on before the words are drawn, hence 0.31 and not 0.3. The difference is
    // visible over a word: the weights truncate to 102 and 104 of 128.
    ExpectedWords(*expected, FolderWords, c.px, c.py, 0.31, false);
    DrawText(*expected, SmallFont, 32, 52, 0.5, "install to:");
    // The order matters from here on. The tab is filled even when unlit, hiding anything drawn
    // under it; the artwork then covers all but its keyed pixels; the title comes last, or the
    // artwork could cover it.
    expected->FillRect(0, 0, 178, 24, c.lit ? lit : blue);
    expected->Draw(0, 0, *form->FrameOverlay);
    DrawText(*expected, SmallFont, 15, 9, 1.0, "quorl installer");
    // The bottom band belongs to the scroller.
    EXPECT_EQ(Differences(*form->ScreenSurface, *expected, 264), 0);
  }
}

TEST_F(Frames, TheMenuScreenLightsTheTitleTabAndKeepsTheFrameOnTop) {
  ScreenState = MenuScreen;
  const auto [tx, ty] = OpenTitleTabPoint();
  ASSERT_GE(tx, 0) << "the frame keeps part of the title tab open";
  const int titleEnd = 15 + TextWidth("quorl installer");

  // Before the pointer has been anywhere it reads (0, 0), in drag zone A.
  form->ComposeFrame();
  EXPECT_EQ(Pixel(tx, ty), Colour(70, 80, 120));
  form->PointerX = 300;
  form->PointerY = 150;
  form->ComposeFrame();
  EXPECT_EQ(Pixel(tx, ty), Colour(0, 0, 40));
  // A point at the right edge lights the tab too, although it is far from the tab itself: lighting
  // does not depend on the pointer being over the tab.
  form->PointerX = 360;
  form->PointerY = 16;
  form->ComposeFrame();
  EXPECT_EQ(Pixel(tx, ty), Colour(70, 80, 120));

  // Artwork pixels must reach the surface unchanged. Keyed pixels are skipped because they show
  // what lies beneath, and so is the title's box, which is drawn over the artwork.
  int covered = 0;
  for (int y = 0; y < 289; ++y)
    for (int x = 0; x < 368; ++x) {
      const uint32_t overlay = form->FrameOverlay->GetPixel(x, y);
      const bool underTitle = x >= 15 && x < titleEnd && y >= 9 && y < 19;
      if (overlay == KeyRed || underTitle) continue;
      ++covered;
      ASSERT_EQ(Pixel(x, y), overlay) << x << "," << y;
    }
  // Guards the loop against proving nothing: if nearly all of the 106352 pixels were keyed, it
  // would pass without comparing much.
  EXPECT_GT(covered, 10000);
}

TEST_F(Frames, TheInstallingScreenComposesNoWords) {
  ScreenState = InstallingScreen;
  // On the menu this point is over "install", so a word or hint drawn by mistake would show up
  // here.
  form->PointerX = 230;
  form->PointerY = 20;
  form->ComposeFrame();
  auto expected = Blank(Colour(0, 0, 40));
  expected->Draw(0, 0, *form->FrameOverlay);
  DrawText(*expected, SmallFont, 15, 9, 1.0, "quorl installer");
  // All 289 rows are compared, so this also shows that the scroller's band stays empty on this
  // screen.
  EXPECT_EQ(Differences(*form->ScreenSurface, *expected, 289), 0);
}

TEST_F(Frames, ALateTickStillAdvancesOneStep) {
  ScreenState = MenuScreen;
  HoverPhase = 0;
  form->DXTimer1Timer(form->DXTimer1, 1);
  // The second argument grows from 1 to 25, yet the phase gains 0.01 per call. Ticks are counted
  // as single steps, with no catching up for the late one.
  form->DXTimer1Timer(form->DXTimer1, 25);
  EXPECT_DOUBLE_EQ(HoverPhase, 0.02);
}

TEST_F(Frames, TheWindowIsDescribedAsStored) {
  EXPECT_EQ(form->Caption(), "Install");
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_EQ(form->ClientWidth(), 368);
  EXPECT_EQ(form->ClientHeight(), 289);
  EXPECT_TRUE(form->KeyPreview());
  EXPECT_EQ(form->Position(), poScreenCenter);
  EXPECT_EQ(form->DXTimer1->Interval(), 10);
  EXPECT_FALSE(form->DXTimer1->ActiveOnly()) << "the animation runs while another window is active";
  EXPECT_FALSE(form->DXTimer1->Enabled()) << "no tick before the window shows";
  // Both controls start hidden and disabled. The casts give the list one element type, as the two
  // pointers differ.
  for (TControl* c : {static_cast<TControl*>(form->DirectoryListBox1), static_cast<TControl*>(form->DriveComboBox1)}) {
    EXPECT_FALSE(c->Visible());
    EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(c->Color(), RGB(0, 0, 40));
    EXPECT_EQ(c->FontColor(), clWhite);
  }
  EXPECT_EQ(form->DirectoryListBox1->Left(), 32);
  EXPECT_EQ(form->DirectoryListBox1->Top(), 64);
  EXPECT_EQ(form->DirectoryListBox1->Width(), 177);
  EXPECT_EQ(form->DirectoryListBox1->Height(), 161);
  EXPECT_EQ(form->DriveComboBox1->Top(), 224);
  EXPECT_EQ(form->DriveComboBox1->DirList(), form->DirectoryListBox1);

  // The hidden logo picture and the mask come from the build's pictures.
  ASSERT_EQ(form->Image2.Width(), 109);
  ASSERT_EQ(form->Image2.Height(), 20);
  TBitmap& mask = form->OrganicShapeFormLight1->Mask();
  ASSERT_EQ(mask.Width(), 368);
  ASSERT_EQ(mask.Height(), 289);
  // The count fixes how much of the mask is white and the two points fix where: an inverted
  // picture would count 105626, and one shifted sideways could lose the white corner.
  int white = 0;
  for (int y = 0; y < 289; ++y)
    for (int x = 0; x < 368; ++x) white += PixelColor(mask, x, y) == clWhite;
  EXPECT_EQ(white, 726);
  EXPECT_EQ(PixelColor(mask, 0, 0), clWhite);
  EXPECT_EQ(PixelColor(mask, 10, 0), clBlack);
}

TEST_F(Frames, TheScreenSurfaceAndFrameArtworkAreSetUp) {
  TScreen64& screen = *form->ScreenSurface;
  EXPECT_EQ(screen.Width, 368);
  EXPECT_EQ(screen.Height, 289);
  EXPECT_EQ(screen.BitsPerPixel, 15);
  // A coarse grid is enough to notice a surface that was not cleared, without testing every pixel.
  for (int y = 0; y < 289; y += 7)
    for (int x = 0; x < 368; x += 5) ASSERT_EQ(screen.GetPixel(x, y), 0u) << "black until the first frame";
  EXPECT_TRUE(form->FrameOverlay->Transparent);
  EXPECT_EQ(form->FrameOverlay->TransparentColor, KeyRed);
  EXPECT_EQ(form->FrameOverlay->Width, 368);
  ASSERT_NE(PageSurface, nullptr);
  // The page surface is keyed on black, unlike the frame artwork with its red key, so its
  // untouched background leaves the picture below visible.
  EXPECT_TRUE(PageSurface->Transparent);
  EXPECT_EQ(PageSurface->TransparentColor, 0u);
  EXPECT_EQ(PageSurface->Width, 368);
  // The sprites shrink by one pixel per index, from 16 by 16 at index 0 down to a single pixel at
  // index 15.
  for (int k = 0; k < 16; ++k) {
    ASSERT_NE(StarSprites[k], nullptr);
    EXPECT_EQ(StarSprites[k]->Width, 16 - k);
    EXPECT_EQ(StarSprites[k]->Height, 16 - k);
    EXPECT_FALSE(StarSprites[k]->Transparent);
  }
}

namespace {

// Repeats the top bits in the low ones so that the range is filled: 0 stays 0, 16 becomes 132 and
// 31 becomes 255. A plain shift would stop at 248.
uint32_t Widen5(uint32_t v) { return v << 3 | v >> 2; }
// Turns a 15-bit pixel into opaque 32-bit colour to match what is read back from the window:
// 0x7C00 becomes 0xFFFF0000.
uint32_t Rgb(uint32_t p) { return 0xFF000000u | Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31); }

// Compares the window with the surface behind it. Pixels that are white in the mask are skipped,
// since the window's shape leaves them out and they need not show the surface.
int Mismatches(const drive::Image& shown, TForm1& form) {
  int wrong = 0;
  for (int y = 0; y < 289; ++y)
    for (int x = 0; x < 368; ++x)
      if (!content::WindowMask.IsWhite(x, y)) wrong += shown.At(x, y) != Rgb(form.ScreenSurface->GetPixel(x, y));
  return wrong;
}

}  // namespace

TEST_F(Frames, EachTickAndEachEraseShowsTheScreenSurface) {
  // Hold the timer from the start to see the window before its first tick.
  form->OnShow = [this](TObject* sender) {
    // The form's own handler still has to run, and it has to run first: the timer is on once the
    // form has been shown, so switching it off earlier would not last.
    form->FormShow(sender);
    form->DXTimer1->SetEnabled(false);
  };
  drive::ShowForm(*form, 368, 289);
  const drive::Image before = drive::Shown(*form);
  EXPECT_EQ(before.At(100, 100), 0xFF000000u) << "black before the first tick";
  EXPECT_EQ(Mismatches(before, *form), 0);

  // With the timer held, the tick is made by hand. No further frame can then slip in between
  // drawing and reading the window back.
  form->DXTimer1Timer(form->DXTimer1, 1);
  EXPECT_EQ(Mismatches(drive::Shown(*form), *form), 0) << "the tick presents its frame";

  // Something else draws into the surface; an erase shows it without a tick.
  form->ScreenSurface->FillRect(50, 50, 120, 90, Colour(255, 255, 0));
  form->Repaint();
  const drive::Image erased = drive::Shown(*form);
  EXPECT_EQ(erased.At(60, 60), Rgb(Colour(255, 255, 0)));
  EXPECT_EQ(Mismatches(erased, *form), 0);
}

TEST_F(Frames, TheTimerRunsFramesOnceShown) {
  drive::ShowForm(*form, 368, 289);
  EXPECT_EQ(ScreenState, MenuScreen);
  EXPECT_NE(MusicEngine, nullptr);
  ASSERT_TRUE(form->DXTimer1->Enabled());
  const double start = HoverPhase;
  // Five steps of 0.01 show a running timer and not just one stray tick. The wait ends as soon as
  // they are seen, so the long limit costs time only on failure.
  ASSERT_TRUE(drive::WaitFor([&] { return HoverPhase >= start + 0.05; }, 5000));
}

TEST_F(Frames, TheFolderScreenHoldsTheMenuEffectsAndRunsTheScroller) {
  ScreenState = MenuScreen;
  // A few frames first, so that the values saved below have had a chance to leave their starting
  // state and a reset would be noticed.
  for (int i = 0; i < 5; ++i) form->ComposeFrame();
  const double starX = StarAngleX, starY = StarAngleY, starZ = StarAngleZ, dot = DotAngle;
  const int32_t page = PageIndex, revealed = RevealedCount;
  const auto particles = ParticleList.size();
  const std::pair<int32_t, double> scroll{ScrollIndex, ScrollOffset};

  ScreenState = FolderScreen;
  for (int i = 0; i < 20; ++i) form->ComposeFrame();
  // Exact comparison is right even for the doubles here: values that are held must not be written
  // at all, so there is no rounding to allow for.
  EXPECT_EQ(StarAngleX, starX);
  EXPECT_EQ(StarAngleY, starY);
  EXPECT_EQ(StarAngleZ, starZ);
  EXPECT_EQ(DotAngle, dot);
  EXPECT_EQ(PageIndex, page);
  EXPECT_EQ(RevealedCount, revealed);
  EXPECT_EQ(ParticleList.size(), particles);
  EXPECT_NE((std::pair<int32_t, double>{ScrollIndex, ScrollOffset}), scroll) << "the scroller runs on both screens";

  // Back on the menu the field turns on from where it stood: X by 0.004, Z by 0.002, Y by 0.001.
  ScreenState = MenuScreen;
  // A single frame shows that the field resumes without making up for the 20 frames spent on the
  // folder screen, which would have turned X by a further 0.08.
  form->ComposeFrame();
  EXPECT_DOUBLE_EQ(StarAngleX, starX + 0.004);
  EXPECT_DOUBLE_EQ(StarAngleZ, starZ + 0.002);
  EXPECT_DOUBLE_EQ(StarAngleY, starY + 0.001);
  EXPECT_NE(DotAngle, dot);
}
