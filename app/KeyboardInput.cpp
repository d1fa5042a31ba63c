// The keys: Tab, Shift+Tab and the arrows move through the words (and, on the folder screen,
// the two lists), Enter or Space chooses the lit word, Escape goes back or closes, M toggles the
// music; while installing, Escape aborts.
#include "app/Unit1.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"

void TForm1::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  const bool plain = Shift == TShiftState{};
  if (ScreenState == InstallingScreen) {
    // Only what the top row's words do there: the music and "abort".
    if (Key == VK_ESCAPE) AbortInstallation();
    else if (Key == 'M' && plain) ToggleMusicInstalling();
    else return;
    Key = 0;
    return;
  }

  const TStop list = FocusedList();
  // Tab goes on from the lit word, lit by the pointer or the keys, even where a list kept the
  // keyboard meanwhile (the window system hands it back to the list after a dialog); else from the list.
  const TStop word = WordAt(ScreenState, PointerX, PointerY);
  const TStop lit = word != TStop::None ? word : list;
  switch (Key) {
    case VK_ESCAPE:
      if (ScreenState == FolderScreen) {
        LeaveFolderScreen();
        LightStop(TStop::None);
      } else {
        Close();
      }
      break;
    case VK_TAB:
      if (!plain && Shift != TShiftState{ssShift}) return;
      LightStop(NextStop(ScreenState, lit, !Shift.Contains(ssShift), false));
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // A list's own keys move in the list.
      if (list != TStop::None || !plain) return;
      LightStop(NextStop(ScreenState, lit, Key == VK_RIGHT || Key == VK_DOWN, true));
      break;
    case VK_RETURN:
    case VK_SPACE:
      if (list != TStop::None || !plain) return;
      ChooseLitWord();
      break;
    case 'M':
      // In a list, letters find entries.
      if (list != TStop::None || !plain) return;
      ToggleMusic();
      break;
    default:
      return;
  }
  Key = 0;
}

void TForm1::LightStop(TStop Stop) {
  if (Stop == TStop::FolderList || Stop == TStop::DriveList) {
    PointerX = PointerAway;
    PointerY = PointerAway;
    (Stop == TStop::FolderList ? static_cast<TControl*>(DirectoryListBox1) : DriveComboBox1)->SetFocus();
    return;
  }
  DirectoryListBox1->DropFocus();
  DriveComboBox1->DropFocus();
  const TButtonRect rect = HotRectOf(Stop);
  PointerX = Stop == TStop::None ? PointerAway : (rect.Left + rect.Right) / 2;
  PointerY = Stop == TStop::None ? PointerAway : (rect.Top + rect.Bottom) / 2;
}

TStop TForm1::FocusedList() const {
  if (ScreenState != FolderScreen) return TStop::None;
  if (DirectoryListBox1->Focused()) return TStop::FolderList;
  if (DriveComboBox1->Focused()) return TStop::DriveList;
  return TStop::None;
}

void TForm1::ChooseLitWord() {
  const int32_t before = ScreenState;
  ActOnWordAt(PointerX, PointerY);
  // A screen reached by the keys starts with no word lit: its first Tab lights its "install".
  if (ScreenState != before) LightStop(TStop::None);
}
