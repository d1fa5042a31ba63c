// The installation run, started by the folder screen's "install": the primary archive beside the
// executable, then the optional second one, into the chosen folder, with the frame loop stopped
// and the window kept alive by the extraction component's progress events.
#include <filesystem>
#include <string>

#include "ace/TarnAce.h"
#include "app/Unit1.h"
#include "app/ContentInForce.h"
#include "app/InstallCheck.h"
#include "app/RunReport.h"
#include "graph64/graph64.h"
#include "platform/files/FileIo.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DXTimer.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/Paths.h"

namespace {

// File names here keep trailing spaces, so the stored padding goes before the name is used.
std::string WithoutPadding(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

bool FileExists(const std::string& name) {
  struct stat status;
  // Names are UTF-8 text; as char8_t they reach Windows as the same characters.
  const std::filesystem::path path(std::u8string(name.begin(), name.end()));
  return platform::StatPath(path, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool TForm1::InstallationCanStart(TInstallCheck& Check) {
  const std::string secondArchive = ExeFolder + ContentInForce().secondArchiveName;
  Check = CheckInstallation(ExeFolder + WithoutPadding(ArchiveName), FileExists(secondArchive) ? secondArchive : "",
                            DirectoryListBox1->Directory(), ExtractFilePath(TempFiles[UnaceAsset]),
                            ExtractFileName(TempFiles[UnaceAsset]));
  switch (Check.Verdict) {
    case TInstallVerdict::Go:
    // Nothing would be written before these stop the run, which reports them as it always has.
    case TInstallVerdict::ArchiveUnreadable:
    case TInstallVerdict::TargetReadOnly:
      return true;
    case TInstallVerdict::VolumeUnreadable:
    case TInstallVerdict::TooLittleSpace:
      break;
  }
  // The run would stop part-way: nothing is written, and the folder screen stays for another choice.
  if (RunReport) RunReport->Error(Check.Message);
  MessageBox(this, Check.Message, "Cannot install", MB_OK | MB_ICONERROR);
  return false;
}

void TForm1::RunInstallation() {
  TInstallCheck check;
  if (!InstallationCanStart(check)) return;
  DXTimer1->SetEnabled(false);
  InstallAborted = false;

  const uint32_t background = ScreenSurface->MakeColor(0, 0, 40);
  ScreenSurface->Clear(background);
  ScreenSurface->Draw(0, 0, *FrameOverlay);
  DrawString(15, 9, 1.0, "quorl installer");
  DrawString(270, 19, 0.5, MusicOff ? "music" : "shhh!");
  DrawString(310, 19, 0.5, "abort");
  DrawString(80, 119, 0.5, "please wait while installing..");
  DrawProgressBar(1, 0);
  DrawProgressBar(2, 0);
  // Nothing is presented yet: the first progress or volume event shows the new screen.
  ScreenState = InstallingScreen;

  TargetFolder = WithBackslash(DirectoryListBox1->Directory());
  const std::string libraryFolder = ExtractFilePath(TempFiles[UnaceAsset]);
  const std::string libraryName = ExtractFileName(TempFiles[UnaceAsset]);
  kxUnace1->Filename = ExeFolder + WithoutPadding(ArchiveName);
  kxUnace1->Disks = ArchiveVolumes;
  kxUnace1->Extractpath = TargetFolder;
  kxUnace1->DllPath = libraryFolder;
  kxUnace1->DllName = libraryName;
  ShowFolderControls(false);
  if (RunReport) {
    RunReport->BeginRun(TargetFolder);
    RunReport->Archive(kxUnace1->Filename, &check.Primary);
  }

  // A library that cannot be loaded or started has shown its own dialog and raised no error
  // event; nothing was extracted, so the run must not end as complete.
  bool extracted = kxUnace1->Extract();
  ShowPendingProgress();

  const std::string secondArchive = ExeFolder + ContentInForce().secondArchiveName;
  if (FileExists(secondArchive) && !InstallAborted) {
    DrawProgressBar(1, 0);
    DrawProgressBar(2, 0);
    kxUnace1->Filename = secondArchive;
    kxUnace1->Disks = 1;
    kxUnace1->Extractpath = TargetFolder;
    kxUnace1->DllPath = libraryFolder;
    kxUnace1->DllName = libraryName;
    if (RunReport) RunReport->Archive(secondArchive, &check.Second);
    // Existing files are overwritten, as for the first archive: the mode stays AceAlways.
    extracted = kxUnace1->Extract() && extracted;
    ShowPendingProgress();
  }

  // A window closed during the run has run its close steps: no box and no tick after them.
  const bool closed = !Visible();
  if (RunReport)
    RunReport->EndRun(InstallAborted ? "aborted"
                      : extracted && RunReport->Failed() == 0 && InstallErrors == 0 ? "complete"
                                                                                       : "incomplete");
  if (!InstallAborted && InstallErrors == 0 && extracted && !closed) {
    Application->SetTitle("Done!");
    MessageBox(this, "Install complete!", "Install", MB_OK | MB_ICONINFORMATION);
  }
  Application->SetTitle("Install");
  ScreenState = MenuScreen;
  // The menu returns with the next tick, its effects going on where they stopped.
  if (!closed) DXTimer1->SetEnabled(true);
}

void TForm1::AbortInstallation() {
  InstallAborted = true;
  try {
    kxUnace1->Abort();
  } catch (...) {
    // A failed abort changes nothing: the run still skips the second archive and the completion box.
  }
}
