// The window's frame: the scene the unit's state describes, composed into ScreenSurface.
#include "app/Frame.h"
#include "app/Unit1.h"
#include "effects/Fonts.h"

namespace {

TFrameScene SceneOf(TForm1& form) {
  return {form.ScreenSurface, form.FrameOverlay, ScreenState, form.PointerX, form.PointerY, MusicOff, HoverPhase};
}

}  // namespace

void TForm1::DrawString(int32_t x, int32_t y, double weight, const char* text) {
  DrawText(*ScreenSurface, SmallFont, x, y, weight, text);
}

void TForm1::ComposeFrame() {
  TFrameScene scene = SceneOf(*this);
  ComposeScene(scene);
  HoverPhase = scene.HoverPhase;
}

void TForm1::DrawMenuWords() {
  TFrameScene scene = SceneOf(*this);
  DrawSceneWords(scene);
}
