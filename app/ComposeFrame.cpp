// One frame of the current screen, composed into ScreenSurface: the effects and the words
// first, the frame artwork on top with its open areas keyed out, the title last.
#include <algorithm>
#include <cmath>
#include <span>

#include "app/Unit1.h"
#include "effects/DotObject.h"
#include "effects/Fonts.h"
#include "effects/Starfield.h"
#include "effects/TextPages.h"
#include "graph64/graph64.h"

namespace {

struct TMenuWord {
  const char* Text;  // null: the music word, which follows MusicOff
  int32_t X, Y;
  TButtonRect Hot;
  const char* Hint;
};

constexpr TMenuWord InstallWord{"install", 210, 19, InstallBackRect, "click here to begin installation."};
constexpr TMenuWord BackWord{"back", 210, 19, InstallBackRect, "click here to go back to previous screen."};
constexpr TMenuWord MusicWord{nullptr, 270, 19, MusicRect, "click here to toggle music on/off."};
constexpr TMenuWord QuitWord{"quit", 320, 19, QuitRect, "click here to quit the installer."};
constexpr TMenuWord FolderInstallWord{"install", 242, 72, FolderInstallRect, "click here to begin installation."};
constexpr TMenuWord NewFolderWord{"new folder", 242, 92, NewFolderRect, "click here create a new folder."};

constexpr TMenuWord MenuWords[] = {InstallWord, MusicWord, QuitWord};
constexpr TMenuWord FolderWords[] = {BackWord, MusicWord, QuitWord, FolderInstallWord, NewFolderWord};

constexpr double IdleWeight = 0.5;
constexpr double HintWeight = 0.4;

}  // namespace

void TForm1::DrawString(int32_t x, int32_t y, double weight, const char* text) {
  DrawText(*ScreenSurface, SmallFont, x, y, weight, text);
}

void TForm1::ComposeFrame() {
  TScreen64& screen = *ScreenSurface;
  const uint32_t background = screen.MakeColor(0, 0, 40);
  // The frame artwork is drawn over everything at the end: only its open areas need clearing.
  BeginCoveredFrame(screen, 0, 0, *FrameOverlay, background);
  HoverPhase += 0.01;

  if (ScreenState == MenuScreen) {
    AdvanceStarAngles();
    DrawStarfield(screen);
    DrawDotObject(screen);
    screen.FillRect(0, 266, ScreenWidth, ScreenHeight, background);
    DrawScroller(screen);
    if (AssemblingPage) StepParticles(screen);
    // Tested only now: a page that StepParticles completed shows in this same frame.
    if (ShowingPage) FadeTextPage(screen);
    TickPageClock();
    DrawMenuWords();
    LightTitleTab();
  } else if (ScreenState == FolderScreen) {
    screen.FillRect(0, 266, ScreenWidth, ScreenHeight, background);
    DrawScroller(screen);
    DrawMenuWords();
    DrawString(32, 52, 0.5, "install to:");
    LightTitleTab();
  }

  DrawFrameCover(screen, 0, 0, *FrameOverlay);
  DrawString(15, 9, 1.0, "quorl installer");
}

void TForm1::LightTitleTab() {
  TScreen64& screen = *ScreenSurface;
  const uint32_t colour =
      InDragZone(PointerX, PointerY) ? screen.MakeColor(70, 80, 120) : screen.MakeColor(0, 0, 40);
  screen.FillRect(0, 0, 178, 24, colour);
}

void TForm1::DrawMenuWords() {
  std::span<const TMenuWord> words;
  if (ScreenState == MenuScreen) words = MenuWords;
  else if (ScreenState == FolderScreen) words = FolderWords;
  else return;

  const double hover = std::clamp((std::sin(10 * HoverPhase) + 8) / 10, 0.0, 1.0);
  for (const TMenuWord& word : words) {
    const char* text = word.Text ? word.Text : (MusicOff ? "music" : "shhh!");
    if (word.Hot.Contains(PointerX, PointerY)) {
      DrawString(word.X, word.Y, hover, text);
      DrawString(10, 253, HintWeight, word.Hint);
    } else {
      DrawString(word.X, word.Y, IdleWeight, text);
    }
  }
}
