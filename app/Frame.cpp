/*
 * Composes one frame in layers: cleared open areas, the effects and words of the current screen,
 * the artwork over them, and the title last. The scene brings in the window's state and only
 * HoverPhase is changed in it. The effects keep their own state, so composing a frame also moves
 * them one step. DrawSceneWords can be called alone to redraw the words without such a step.
 */
#include "app/Frame.h"

#include <algorithm>
#include <cmath>

#include "effects/DotObject.h"
#include "effects/Fonts.h"
#include "effects/Starfield.h"
#include "effects/TextPages.h"
#include "graph64/graph64.h"

namespace {

// Install and back share one place and one rectangle; the screen decides which of them is drawn
// and what a press does.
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

uint32_t Background(TScreen64& screen) { return screen.MakeColor(0, 0, 40); }

void LightTitleTab(const TFrameScene& scene) {
  TScreen64& screen = *scene.Screen;
  const uint32_t colour =
      InDragZone(scene.PointerX, scene.PointerY) ? screen.MakeColor(70, 80, 120) : Background(screen);
  screen.FillRect(0, 0, 178, 24, colour);
}

}  // namespace

// Any other state gets an empty span, so no words are drawn for it.
std::span<const TMenuWord> ScreenWords(int32_t state) {
  if (state == MenuScreen) return MenuWords;
  if (state == FolderScreen) return FolderWords;
  return {};
}

void ComposeScene(TFrameScene& scene) {
  TScreen64& screen = *scene.Screen;
  // The frame artwork is drawn over everything at the end: only its open areas need clearing.
  BeginCoveredFrame(screen, 0, 0, *scene.FrameOverlay, Background(screen));
  DrawSceneUnderArtwork(scene);
  DrawFrameCover(screen, 0, 0, *scene.FrameOverlay);
  DrawText(screen, SmallFont, 15, 9, 1.0, "quorl installer");
}

void DrawSceneUnderArtwork(TFrameScene& scene) {
  TScreen64& screen = *scene.Screen;
  // The sine below takes ten times this phase, 0.1 radian a frame, so one pulse lasts about 63
  // frames.
  scene.HoverPhase += 0.01;

  if (scene.State == MenuScreen) {
    AdvanceStarAngles();
    DrawStarfield(screen);
    DrawDotObject(screen);
    // Painted after the stars and dots, to cover what they left in the scroller's strip.
    screen.FillRect(0, 266, ScreenWidth, ScreenHeight, Background(screen));
    DrawScroller(screen);
    if (AssemblingPage) StepParticles(screen);
    // Tested only now: a page that StepParticles completed shows in this same frame.
    if (ShowingPage) FadeTextPage(screen);
    TickPageClock();
    DrawSceneWords(scene);
    LightTitleTab(scene);
  } else if (scene.State == FolderScreen) {
    screen.FillRect(0, 266, ScreenWidth, ScreenHeight, Background(screen));
    DrawScroller(screen);
    DrawSceneWords(scene);
    DrawText(screen, SmallFont, 32, 52, 0.5, "install to:");
    LightTitleTab(scene);
  }
}

void DrawSceneWords(TFrameScene& scene) {
  TScreen64& screen = *scene.Screen;
  // The sine runs from -1 to 1, so the weight swings between 0.7 and 0.9 and a lit word stays
  // stronger than an idle one at 0.5.
  const double hover = std::clamp((std::sin(10 * scene.HoverPhase) + 8) / 10, 0.0, 1.0);
  for (const TMenuWord& word : ScreenWords(scene.State)) {
    // The music word names what a press will do: "music" while it is off, "shhh!" while it is on.
    const char* text = word.Text ? word.Text : (scene.MusicOff ? "music" : "shhh!");
    if (word.Hot.Contains(scene.PointerX, scene.PointerY)) {
      DrawText(screen, SmallFont, word.X, word.Y, hover, text);
      DrawText(screen, SmallFont, 10, 253, HintWeight, word.Hint);
    } else {
      DrawText(screen, SmallFont, word.X, word.Y, IdleWeight, text);
    }
  }
}
