// The component's life: creation, the loaded notification, abort, and the shared callback state.
#include "ace/TarnAce.h"

#include "ace/TarnAceState.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Paths.h"

namespace TarnAce {

TkxUnace* ActiveUnace = nullptr;
std::string CurrentVolume;
std::string CurrentFile;
int32_t DiskTotal = 0;
int32_t DiskCounter = 1;
bool AbortRequested = false;
int32_t ReportedCode = 0;
bool VolumeStarted = false;

}  // namespace TarnAce

namespace {

std::string ExecutableName() { return Application ? Application->ExeName() : platform::ProgramPath(); }

}  // namespace

TkxUnace::TkxUnace(TComponent* AOwner) : TComponent(AOwner) {}

TkxUnace::~TkxUnace() {
  if (TarnAce::ActiveUnace == this) TarnAce::ActiveUnace = nullptr;
}

void TkxUnace::Loaded() {
  // Later changes of Disks and Filename do not reach these: the volume events keep
  // reporting what the description set.
  TarnAce::DiskTotal = Disks;
  AppFolder = ExtractFilePath(ExecutableName());
  if (AppFolder.empty() || AppFolder.back() != PathDelim) AppFolder += PathDelim;
  TarnAce::ActiveUnace = this;
  TarnAce::AbortRequested = false;
  TarnAce::DiskCounter = 1;
  TarnAce::CurrentVolume = Filename;
}

void TkxUnace::Abort() { TarnAce::AbortRequested = true; }
