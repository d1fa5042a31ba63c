// The folder list and the drive list as native controls: subfolders sorted without regard to case, hidden
// ones left out, the open path above them; the drive list follows the folder list and moves it.
#include "platform/toolkit/win32/Windows.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/TempFiles.h"
#include "tests/win32window/Support.h"

namespace {

std::string MakeFolder(const std::string& path, DWORD attributes = 0) {
  CreateDirectoryA(path.c_str(), nullptr);
  if (attributes) SetFileAttributesA(path.c_str(), attributes);
  return path;
}

TEST(FolderTest, SubfoldersSortedAndTheDriveFollows) {
  auto form = win32test::ShownForm(300, 300);
  auto* list = new TDirectoryListBox(form.get());
  auto* drives = new TDriveComboBox(form.get());
  drives->SetDirList(list);
  list->SetBounds(10, 10, 177, 161);
  drives->SetBounds(10, 180, 177, 19);

  const std::string root = GetTempPath() + "folderlist" + std::to_string(GetCurrentProcessId());
  MakeFolder(root);
  for (const char* name : {"beta", "Alpha", "gamma", "Zeta", "alphabet"}) MakeFolder(root + "\\" + name);
  MakeFolder(root + "\\hidden", FILE_ATTRIBUTE_HIDDEN);
  CloseHandle(CreateFileA((root + "\\file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));

  int changes = 0;
  list->OnChange = [&](TObject*) { ++changes; };
  list->SetDirectory(root + "\\");
  EXPECT_EQ(list->Directory(), root) << "no trailing separator";
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list->SubFolders(), (std::vector<std::string>{"Alpha", "alphabet", "beta", "gamma", "Zeta"}));
  EXPECT_EQ(drives->Drive(), list->Drive());

  // A file is no folder: nothing changes.
  EXPECT_THROW(list->SetDirectory(root + "\\file.txt"), std::filesystem::filesystem_error);
  EXPECT_THROW(list->SetDirectory(root + "\\missing"), std::filesystem::filesystem_error);
  EXPECT_EQ(list->Directory(), root);
  EXPECT_EQ(changes, 1);

  // Another drive moves the folder list to its root.
  const std::vector<std::string> all = drives->Drives();
  ASSERT_FALSE(all.empty());
  for (const std::string& d : all) EXPECT_EQ(d.substr(1), ":\\") << d;
  for (const std::string& d : all) {
    if (d == list->Drive() || GetDriveTypeA(d.c_str()) != DRIVE_FIXED) continue;
    drives->SetDrive(d);
    EXPECT_EQ(list->Directory(), d);
    EXPECT_EQ(drives->Drive(), d);
    break;
  }

  for (const char* name : {"beta", "Alpha", "gamma", "Zeta", "alphabet", "hidden"})
    RemoveDirectoryA((root + "\\" + name).c_str());
  DeleteFileA((root + "\\file.txt").c_str());
  RemoveDirectoryA(root.c_str());
}

}  // namespace
