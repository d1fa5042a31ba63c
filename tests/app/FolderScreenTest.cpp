// The folder screen: the folder the installation receives and the new-folder dialog.
#include <unistd.h>

#include <fstream>
#include <optional>

#include "WindowFixture.h"
#include "assets/Content.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/DirectoryListBox.h"

using namespace apptest;

namespace {

class FolderScreenTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ShowStill();
    Application->SetTitle("Install");
    fs::create_directory(target.path() / "existing");
    Click(230, 20);  // the menu's "install"
    ASSERT_EQ(ScreenState, FolderScreen);
    form->DirectoryListBox1->SetDirectory(target.str());
  }

  // Presses "new folder" and answers the input dialog: with the text to enter, or cancel.
  // Message boxes that follow are closed and recorded.
  void NewFolder(const std::optional<std::string>& text) {
    DialogAnswers answers({[&](const drive::Dialog& d) {
                             EXPECT_TRUE(d.input) << "expected the input dialog";
                             dialogCaption = d.caption;
                             dialogPrompt = d.text;
                             suggested = d.value;
                             if (!text) {
                               drive::Answer(IDCANCEL);
                               return;
                             }
                             drive::SetLine(*text);
                             drive::Answer(IDOK);
                           },
                           CloseBox(boxes), CloseBox(boxes)});
    Click(260, 95);
    drive::Wait(20);
  }

  std::string Current() const { return form->DirectoryListBox1->Directory(); }

  // Presses "install"; whatever the run reports is closed.
  void Install() {
    std::vector<drive::Dialog> reports;
    DialogAnswers answers({}, CloseAny(reports));
    Click(260, 75);
  }

  ScratchFolder target;
  std::string dialogCaption, dialogPrompt, suggested;
  std::vector<drive::Dialog> boxes;
};

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

TEST_F(FolderScreenTest, AcceptingTheSuggestedNameCreatesTheFolderAndMakesItTheTarget) {
  NewFolder(Trimmed(content::DefaultFolderName));
  EXPECT_EQ(dialogCaption, "New folder");
  EXPECT_EQ(dialogPrompt, "Name:");
  EXPECT_EQ(suggested, Trimmed(content::DefaultFolderName));
  EXPECT_EQ(suggested.size(), 25u);
  EXPECT_TRUE(boxes.empty());
  const fs::path made = target.path() / suggested;
  EXPECT_TRUE(fs::is_directory(made));
  EXPECT_EQ(Current(), made.string());

  Install();
  EXPECT_EQ(TargetFolder, made.string() + "/");
  EXPECT_EQ(ScreenState, MenuScreen);
  EXPECT_FALSE(form->DirectoryListBox1->Visible());
}

TEST_F(FolderScreenTest, CancellingChangesNothing) {
  NewFolder(std::nullopt);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Current(), target.str());
  EXPECT_EQ(target.Entries(), std::vector<std::string>{"existing"});
}

TEST_F(FolderScreenTest, AnExistingNameOpensThatFolderAndReportsTheFailedCreation) {
  NewFolder("existing");
  EXPECT_EQ(Current(), (target.path() / "existing").string());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File exists");
  EXPECT_EQ(boxes[0].icon, MB_ICONERROR);
  EXPECT_EQ(boxes[0].caption, "Install");
}

TEST_F(FolderScreenTest, AnImpossibleNameSaysSoAndThenReportsTheFailure) {
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {{"no/such", "No such file or directory"}, {"", "File exists"}};
  // An empty name is the current folder itself: it exists, so the list stays and only the report follows.
  NewFolder(cases[0].name);
  EXPECT_EQ(Current(), target.str());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "unable to create directory!");
  EXPECT_EQ(boxes[1].text, cases[0].error);
  EXPECT_EQ(boxes[1].icon, MB_ICONERROR);
  EXPECT_EQ(target.Entries(), std::vector<std::string>{"existing"});

  boxes.clear();
  NewFolder(cases[1].name);
  EXPECT_EQ(Current(), target.str());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, cases[1].error);
}

TEST_F(FolderScreenTest, AFolderThatCannotBeWrittenTakesNoNewFolder) {
  if (::geteuid() == 0) {
    // Permissions do not stop the superuser: a file in the folder's place shows the same path.
    std::ofstream(target.path() / "plain") << "x";
    NewFolder("plain");
  } else {
    fs::permissions(target.path(), fs::perms::owner_read | fs::perms::owner_exec);
    NewFolder("locked");
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "unable to create directory!");
  EXPECT_EQ(Current(), target.str());
}

TEST_F(FolderScreenTest, ANameWithSpacesAtItsEndsIsUsedAsTyped) {
  NewFolder("  spaced out ");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(fs::is_directory(target.path() / "  spaced out "));
  EXPECT_EQ(Current(), (target.path() / "  spaced out ").string());
}

TEST_F(FolderScreenTest, TheInstallationReceivesTheOpenFolderNotAHighlightedOne) {
  // The list's last row is the open folder's only subfolder: End highlights it, Enter would open it.
  form->DirectoryListBox1->SetFocus();
  ASSERT_TRUE(drive::WaitFor([&] { return drive::Focused(*form->DirectoryListBox1); }));
  drive::Key(VK_END);
  Install();
  EXPECT_EQ(TargetFolder, target.str() + "/");
  EXPECT_FALSE(InstallAborted);
  EXPECT_TRUE(form->DXTimer1->Enabled()) << "the menu runs again after the run";

  // The highlight was on "existing": opening it from there makes it the list's folder.
  Click(230, 20);
  ASSERT_EQ(ScreenState, FolderScreen);
  form->DirectoryListBox1->SetFocus();
  ASSERT_TRUE(drive::WaitFor([&] { return drive::Focused(*form->DirectoryListBox1); }));
  drive::Key(VK_END);
  drive::Key(VK_RETURN);
  EXPECT_TRUE(drive::WaitFor([&] { return Current() == (target.path() / "existing").string(); }));
}
