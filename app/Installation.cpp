// The installation run, started by the folder screen's "install". The extraction through the
// ACE component is written here; until it is, the run takes the chosen folder, puts the folder
// controls away and brings the menu back, as a run that extracted nothing would.
#include "app/Unit1.h"
#include "platform/toolkit/DXTimer.h"
#include "platform/toolkit/DirectoryListBox.h"

void TForm1::RunInstallation() {
  DXTimer1->SetEnabled(false);
  InstallAborted = false;
  TargetFolder = WithBackslash(DirectoryListBox1->Directory());
  ShowFolderControls(false);
  ScreenState = MenuScreen;
  DXTimer1->SetEnabled(true);
}

// The "abort" word while a run is under way.
void TForm1::AbortInstallation() { InstallAborted = true; }
