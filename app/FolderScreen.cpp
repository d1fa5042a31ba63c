// The folder screen: the folder list and drive list over the frame, and the new-folder dialog.
#include <filesystem>
#include <string>
#include <system_error>

#include "app/Unit1.h"
#include "graph64/graph64.h"
#include "platform/files/PrivateFile.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"

namespace {

// Without leading and trailing spaces and control characters.
std::string Trim(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

}  // namespace

void TForm1::ShowFolderControls(bool On) {
  DirectoryListBox1->SetVisible(On);
  DirectoryListBox1->SetEnabled(On);
  DriveComboBox1->SetVisible(On);
  DriveComboBox1->SetEnabled(On);
}

void TForm1::EnterFolderScreen() {
  ScreenState = FolderScreen;
  ShowFolderControls(true);
}

void TForm1::LeaveFolderScreen() {
  ShowFolderControls(false);
  ScreenState = MenuScreen;
}

void TForm1::NewFolderDialog() {
  std::string name = Trim(DefaultFolderName);
  if (!InputQuery("New folder", "Name:", name)) return;
  // The name as the user left it, spaces at its ends included.
  const std::string path = WithBackslash(DirectoryListBox1->Directory()) + name;
  const int failure = platform::MakeFolder(path);

  // A folder that was there already is as good a target as a new one.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) DirectoryListBox1->SetDirectory(path);
  else ShowMessage("unable to create directory!");

  if (failure != 0) throw EInOutError(std::system_category().message(failure));
}
