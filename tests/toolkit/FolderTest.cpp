// The folder list and the drive list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Support.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder with subfolders, a file, a hidden folder and a link to a folder.
struct Scratch {
  fs::path root;
  Scratch() {
    root = fs::temp_directory_path() / ("toolkit-folders-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* d : {"beta", "Alpha", "gamma", ".hidden", "beta/inner"}) fs::create_directories(root / d);
    std::ofstream(root / "file.txt") << "x";
    fs::create_directory_symlink(root / "gamma", root / "delta");
  }
  ~Scratch() { fs::remove_all(root); }
};


}  // namespace

TEST(DirectoryListBox, ListsOnlyVisibleFoldersSortedWithoutRegardToCase) {
  Scratch s;
  TForm form(nullptr);
  TDirectoryListBox list(&form);
  list.SetDirectory(s.root.string());
  EXPECT_EQ(list.Directory(), s.root.string());
  EXPECT_EQ(list.SubFolders(), (std::vector<std::string>{"Alpha", "beta", "delta", "gamma"}));

  // The open path runs from the volume's root to the current folder, one step per level.
  const std::vector<drive::Row> rows = drive::Rows(list);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].text, list.Drive());
  EXPECT_EQ(rows[0].depth, 0);
  // Each step of the path one level deeper, down to the current folder, whose subfolders follow.
  const fs::path inside = s.root.lexically_relative(list.Drive());
  const int steps = 1 + static_cast<int>(std::distance(inside.begin(), inside.end()));
  ASSERT_EQ(rows.size(), static_cast<size_t>(steps + 4));
  const drive::Row& current = rows[static_cast<size_t>(steps - 1)];
  EXPECT_EQ(current.text, s.root.filename().string());
  EXPECT_TRUE(current.current);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].depth, std::min<int>(static_cast<int>(i), steps)) << i;
  EXPECT_EQ(rows[steps].text, "Alpha");
  EXPECT_TRUE(current.icon) << "folders carry icons";
}

TEST(DirectoryListBox, SetDirectoryNormalisesAndRefusesWhatIsNoFolder) {
  Scratch s;
  TForm form(nullptr);
  TDirectoryListBox list(&form);
  int changes = 0;
  list.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  };
  list.SetDirectory((s.root / "beta" / ".." / "gamma" / "").string());
  EXPECT_EQ(list.Directory(), (s.root / "gamma").string());
  EXPECT_EQ(changes, 1);

  for (const fs::path& bad : {s.root / "file.txt", s.root / "missing"}) {
    EXPECT_THROW(list.SetDirectory(bad.string()), fs::filesystem_error) << bad;
    EXPECT_EQ(list.Directory(), (s.root / "gamma").string());
  }
  EXPECT_EQ(changes, 1);

  // Opening the same folder again reads it afresh without a change.
  list.SetDirectory(s.root.string());
  fs::create_directory(s.root / "fresh");
  list.SetDirectory(s.root.string());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(list.SubFolders(), (std::vector<std::string>{"Alpha", "beta", "delta", "fresh", "gamma"}));

  list.SetDirectory("/");
  EXPECT_EQ(list.Directory(), "/");
}

TEST(DirectoryListBox, DoubleClickOrEnterOpensAnEntry) {
  Scratch s;
  TForm form(nullptr);
  auto* list = new TDirectoryListBox(&form);
  list->SetBounds(0, 0, 300, 400);
  list->SetDirectory(s.root.string());
  test::ShowForm(form, 300, 400);
  std::vector<std::string> seen;
  list->OnChange = [&](TObject*) { seen.push_back(list->Directory()); };
  drive::ClickRow(*list, "beta");
  EXPECT_TRUE(seen.empty()) << "a single click only highlights";
  drive::Wait(600);  // no double-click with the first
  drive::ClickRow(*list, "beta", true);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (s.root / "beta").string());
  EXPECT_EQ(list->SubFolders(), (std::vector<std::string>{"inner"}));

  // Up one step of the open path with the keyboard.
  list->SetFocus();
  drive::Key(VK_UP);
  drive::Key(VK_RETURN);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], s.root.string());
}

TEST(DriveComboBox, ListsTheMountedVolumesAndSelectsTheWorkingOne) {
  TForm form(nullptr);
  TDriveComboBox drives(&form);
  const std::vector<std::string> roots = drives.Drives();
  ASSERT_FALSE(roots.empty());
  EXPECT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
  EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
  for (const std::string& r : roots) EXPECT_TRUE(fs::is_directory(r)) << r;
  TDirectoryListBox list(&form);
  EXPECT_EQ(drives.Drive(), list.Drive());
  EXPECT_EQ(drive::Chosen(drives), drives.Drive());
}

// The lists take exactly the place the form gives them, where the theme's own sizes would be larger: the drive
// list stays one line high above the words below it, and a long volume name does not widen it.
TEST(DriveComboBox, BothListsTakeExactlyTheBoundsTheyAreGiven) {
  TForm form(nullptr);
  auto* list = new TDirectoryListBox(&form);
  auto* drives = new TDriveComboBox(&form);
  list->SetBounds(32, 64, 177, 161);
  drives->SetBounds(32, 224, 177, 19);
  for (TControl* control : {static_cast<TControl*>(list), static_cast<TControl*>(drives)}) control->SetFontHeight(11);
  list->SetDirectory(fs::temp_directory_path().string());
  test::ShowForm(form);
  drive::WaitFor([&] { return drive::Area(*drives).Bottom > 0; });
  EXPECT_EQ(drive::Area(*list), (TRect{32, 64, 209, 225}));
  EXPECT_EQ(drive::Area(*drives), (TRect{32, 224, 209, 243}));
}

TEST(DriveComboBox, TheLinkedListsFollowEachOtherAcrossVolumes) {
  // A second volume every Linux system has: the process information folder.
  TForm form(nullptr);
  TDirectoryListBox list(&form);
  TDriveComboBox drives(&form);
  drives.SetDirList(&list);
  list.SetDirectory("/");
  list.SetDirectory("/proc");
  if (list.Drive() == "/") GTEST_SKIP() << "/proc is no volume of its own here";

  int driveChanges = 0, folderChanges = 0;
  drives.OnChange = [&](TObject*) { ++driveChanges; };
  list.OnChange = [&](TObject*) { ++folderChanges; };
  list.SetDirectory("/");
  EXPECT_EQ(drives.Drive(), "/") << "the drive list follows the folder list";
  EXPECT_EQ(driveChanges, 1);
  list.SetDirectory("/proc/self");
  EXPECT_EQ(drives.Drive(), "/proc");
  EXPECT_EQ(driveChanges, 2);

  // Choosing a volume moves the folder list to its root.
  folderChanges = driveChanges = 0;
  drives.SetDrive("/");
  EXPECT_EQ(list.Directory(), "/");
  EXPECT_EQ(drives.Drive(), "/");
  EXPECT_EQ(folderChanges, 1);
  EXPECT_EQ(driveChanges, 1);
  // The same volume again changes nothing.
  drives.SetDrive("/");
  EXPECT_EQ(folderChanges, 1);
  EXPECT_EQ(driveChanges, 1);
}

TEST(DriveComboBox, LinksAreUndoneWhenEitherSideGoes) {
  TForm form(nullptr);
  auto* list = new TDirectoryListBox(&form);
  auto* drives = new TDriveComboBox(&form);
  drives->SetDirList(list);
  delete list;
  EXPECT_EQ(drives->DirList(), nullptr);
  list = new TDirectoryListBox(&form);
  drives->SetDirList(list);
  delete drives;
  list->SetDirectory("/");  // must not reach the freed drive list
  EXPECT_EQ(list->Directory(), "/");
}
