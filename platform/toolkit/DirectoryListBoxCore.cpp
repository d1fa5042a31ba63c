// The folder list's rules on every window system: what a change of folder notifies, and the link with a drive
// list. The backend checks and names folders the way its file system does, and fills the list.
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/Volumes.h"

TDirectoryListBox::~TDirectoryListBox() {
  if (driveList_) driveList_->dirList_ = nullptr;
}

void TDirectoryListBox::SetDirectory(const std::string& Path) {
  const std::string folder = ExistingFolder(Path);
  const bool changed = !SameFolder(folder, directory_);
  directory_ = folder;
  Fill();
  if (!changed) return;
  if (driveList_) {
    const std::string drive = Drive();
    if (drive != driveList_->Drive()) {
      driveList_->ShowDrive(drive);
      if (driveList_->OnChange) driveList_->OnChange(driveList_);
    }
  }
  if (OnChange) OnChange(this);
}

std::string TDirectoryListBox::Drive() const { return toolkit::VolumeRootOf(directory_); }

void TDirectoryListBox::Update() { Fill(); }
