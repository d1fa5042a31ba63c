// Pointer tracking, the title-bar areas, presses on the words, and the music toggle.
#include "app/Unit1.h"
#include "effects/Fonts.h"
#include "graph64/graph64.h"
#include "music/ModEngine.h"

void TForm1::FormHitTest(TObject*, int X, int Y, THitTest& Result) {
  if (Result != htClient) return;
  PointerX = X;
  PointerY = Y;
  // Presses in the drag zones move the window; they never reach FormMouseDown.
  if (InDragZone(PointerX, PointerY)) Result = htCaption;
}

void TForm1::FormMouseLeave(TObject*) {
  PointerX = PointerAway;
  PointerY = PointerAway;
}

void TForm1::FormMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int, int) {
  // The left button alone: no modifier, no other button, not the second press of a double-click.
  if (Button != mbLeft || Shift != TShiftState{ssLeft}) return;
  // The press's own position is not used: the words answer to the pointer as last tracked.
  ActOnWordAt(PointerX, PointerY);
}

void TForm1::ActOnWordAt(int32_t x, int32_t y) {
  if (InstallBackRect.Contains(x, y)) {
    if (ScreenState == MenuScreen) {
      EnterFolderScreen();
    } else if (ScreenState == FolderScreen) {
      LeaveFolderScreen();
    }
  } else if (MusicRect.Contains(x, y)) {
    if (ScreenState == InstallingScreen) ToggleMusicInstalling();
    else ToggleMusic();
  } else if (QuitRect.Contains(x, y)) {
    if (ScreenState == InstallingScreen) AbortInstallation();
    else Close();
  } else if (FolderInstallRect.Contains(x, y)) {
    if (ScreenState == FolderScreen) RunInstallation();
  } else if (NewFolderRect.Contains(x, y)) {
    if (ScreenState == FolderScreen) NewFolderDialog();
  }
}

void TForm1::ToggleMusic() {
  // After the window has closed, a toggle still reachable from a returning run does nothing.
  if (!MusicEngine) return;
  MusicOff = !MusicOff;
  if (MusicOff) MusicEngine->Pause();
  else MusicEngine->Play(TempFiles[ModuleAsset]);
}

void TForm1::ToggleMusicInstalling() {
  if (!MusicEngine) return;
  const uint32_t background = ScreenSurface->MakeColor(0, 0, 40);
  MusicOff = !MusicOff;
  if (MusicOff) {
    MusicEngine->Pause();
    ScreenSurface->FillRect(270, 19, 305, 25, background);
    DrawString(270, 19, 0.5, "music");
  } else {
    ScreenSurface->FillRect(270, 19, 305, 25, background);
    MusicEngine->Play(TempFiles[ModuleAsset]);
    DrawString(270, 19, 0.5, "shhh!");
  }
}
