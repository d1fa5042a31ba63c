// The extraction component on the window and its three handlers: the entry's progress, the
// start of each volume, and error reports.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "ace/TarnAce.h"
#include "ace/ErrorTexts.h"
#include "app/RunReport.h"
#include "app/Unit1.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Dialogs.h"

TkxUnace* TForm1::CreateKxUnace1() {
  auto* unace = new TkxUnace(this);
  unace->Overwrite = AceAlways;
  unace->Disks = 0;
  unace->OnProgress = [this](TObject* Sender, int32_t Percent, int32_t Extracted, int32_t FileSize,
                             const std::string& FileName) {
    kxUnace1Progress(Sender, Percent, Extracted, FileSize, FileName);
  };
  unace->OnChangeDisk = [this](TObject* Sender, int32_t Disk, int32_t TotalDisks, const std::string& Volume) {
    kxUnace1ChangeDisk(Sender, Disk, TotalDisks, Volume);
  };
  unace->OnEntryChecked = [this](TObject* Sender, const std::string& FileName, bool CrcOk) {
    kxUnace1EntryChecked(Sender, FileName, CrcOk);
  };
  unace->OnError = [this](TObject* Sender, int32_t ErrorCode, const std::string& Filename, const std::string& Event,
                          const std::string& Command, const std::string& Status) {
    kxUnace1Error(Sender, ErrorCode, Filename, Event, Command, Status);
  };
  return unace;
}

void TForm1::kxUnace1Progress(TObject*, int32_t Percent, int32_t, int32_t, const std::string&) {
  // The window was closed while it handled its messages: the installation stops with it.
  if (!Visible()) {
    AbortInstallation();
    return;
  }
  DrawProgressBar(1, std::clamp<int32_t>(Percent, 0, 100));
  PresentProgress();
}

void TForm1::kxUnace1ChangeDisk(TObject*, int32_t Disk, int32_t, const std::string& Volume) {
  // Against the volumes this run expects, not the count the component was loaded with.
  const int32_t disks = kxUnace1->Disks;
  const int64_t share = disks == 0 ? 0 : int64_t{Disk} * 100 / disks;
  const auto percent = static_cast<int32_t>(std::clamp<int64_t>(share, 0, 100));
  if (RunReport) RunReport->Volume(Volume);
  DrawProgressBar(2, percent);
  PresentProgress();
  Application->SetTitle("Install:" + std::to_string(percent) + "%");
}

void TForm1::kxUnace1Error(TObject*, int32_t ErrorCode, const std::string& Filename, const std::string& Event,
                           const std::string& Command, const std::string& Status) {
  const std::string report = "ErrorCode: #" + std::to_string(ErrorCode) + "\r\n" + "Filename: " + Filename + "\r\n" +
                             "Event: " + Event + "\r\n" + "Proc: " + Command + "\r\n" + "Status: " + Status + "\r\n";
  if (RunReport) {
    if (IsEntryErrorCode(ErrorCode)) RunReport->EntryFailed(Filename, Status);
    else RunReport->Error(Filename.empty() ? Status : Filename + ": " + Status);
  }
  // The extraction waits until the box is closed. A closed window reports nothing more.
  ShowPendingProgress();
  if (Visible()) MessageBox(this, report, "Error report", MB_OK | MB_ICONERROR);
  InstallErrors += 1;
}

void TForm1::kxUnace1EntryChecked(TObject*, const std::string& FileName, bool CrcOk) {
  if (RunReport) RunReport->EntryChecked(FileName, CrcOk);
}

namespace {
// The frame timer's interval.
constexpr std::chrono::milliseconds kProgressFrame{10};
}  // namespace

void TForm1::PresentProgress() {
  const auto now = std::chrono::steady_clock::now();
  if (now - ProgressShownAt < kProgressFrame) {
    ProgressUnshown = true;
    return;
  }
  ProgressShownAt = now;
  ProgressUnshown = false;
  PresentFrame();
}

void TForm1::ShowPendingProgress() {
  if (!ProgressUnshown || !Visible()) return;
  ProgressUnshown = false;
  ProgressShownAt = std::chrono::steady_clock::now();
  PresentFrame();
}
