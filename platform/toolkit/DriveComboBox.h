// The drive list: the mounted volumes, by mount point. Linked to a folder
// list, choosing a volume moves the folder list to its root, and the choice
// follows the folder list onto another volume.
#pragma once

#include <string>
#include <vector>

#include "platform/toolkit/Control.h"

class TDirectoryListBox;

class TDriveComboBox : public TControl {
 public:
  // Lists the volumes and selects the one holding the working folder.
  explicit TDriveComboBox(TForm* AOwner);
  ~TDriveComboBox() override;

  // Mount point of the selected volume.
  const std::string& Drive() const { return drive_; }
  // Selects the volume that holds Path. A linked folder list moves to the volume's
  // root first; if it cannot, its failure propagates and nothing changes.
  void SetDrive(const std::string& Path);

  TDirectoryListBox* DirList() const { return dirList_; }
  // Links a folder list (null unlinks) and selects the volume it shows.
  void SetDirList(TDirectoryListBox* List);

  // Mount points in display order.
  std::vector<std::string> Drives() const;
  // Reads the mounted volumes again.
  void Refresh();

  TNotifyEvent OnChange;

 private:
  friend class TDirectoryListBox;
  // Selects root without moving the folder list.
  void ShowDrive(const std::string& root);

  std::string drive_;
  TDirectoryListBox* dirList_ = nullptr;
};
