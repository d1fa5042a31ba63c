// The drive list's rules on every window system: choosing a drive takes a linked folder list to its root, and
// the link between the two lists is one to one. The backend lists the drives and shows the one chosen.
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/Volumes.h"

TDriveComboBox::~TDriveComboBox() {
  if (dirList_) dirList_->driveList_ = nullptr;
}

void TDriveComboBox::SetDrive(const std::string& Path) {
  const std::string root = toolkit::VolumeRootOf(Path);
  if (dirList_ && dirList_->Drive() != root) dirList_->SetDirectory(root);
  const bool changed = root != drive_;
  ShowDrive(root);
  if (changed && OnChange) OnChange(this);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* List) {
  if (dirList_) dirList_->driveList_ = nullptr;
  dirList_ = List;
  if (!List) return;
  if (List->driveList_ && List->driveList_ != this) List->driveList_->dirList_ = nullptr;
  List->driveList_ = this;
  ShowDrive(List->Drive());
}
