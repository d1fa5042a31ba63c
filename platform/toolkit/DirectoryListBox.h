// The folder list: the path from the volume's root down to the current folder,
// each step an open folder, and under it the current folder's subfolders.
// Double-click or Enter on an entry makes it the current folder.
#pragma once

#include <string>
#include <vector>

#include "platform/toolkit/Control.h"

class TDriveComboBox;

class TDirectoryListBox : public TControl {
 public:
  // Starts in the process's working folder.
  explicit TDirectoryListBox(TForm* AOwner);
  ~TDirectoryListBox() override;

  // Absolute, without a trailing separator except for the root.
  const std::string& Directory() const { return directory_; }
  // Opens Path (relative paths are taken from the working folder) and lists it
  // afresh; OnChange follows when the folder differs from the current one, and a
  // linked drive list follows a change of volume. Throws
  // std::filesystem::filesystem_error when Path is no folder; nothing changes then.
  void SetDirectory(const std::string& Path);
  // The mount point of the volume that holds Directory.
  std::string Drive() const;
  // Lists the current folder again.
  void Update();
  // The listed subfolders of the current folder, in display order: folders only,
  // hidden ones left out, sorted by name without regard to case.
  std::vector<std::string> SubFolders() const;

  TNotifyEvent OnChange;

 private:
  friend class TDriveComboBox;
  // The window system's side: Path made absolute and tidy, or filesystem_error when it names no folder; whether
  // two such folders are one as the file system compares names; listing directory_ afresh.
  static std::string ExistingFolder(const std::string& Path);
  static bool SameFolder(const std::string& A, const std::string& B);
  void Fill();

  std::string directory_;
  TDriveComboBox* driveList_ = nullptr;
};
