// Message boxes and the input dialog, answered the way a user would.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Support.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Dialogs.h"

namespace {

using testsupport::DialogAnswers;

// Answers the next dialog with a button (IDOK...) or a key, remembering how it looked.
DialogAnswers::Handler Press(int answer) { return DialogAnswers::AnswerWith(answer); }
// The key is captured by value because the handler runs only when a dialog appears, long after
// this call has returned.
DialogAnswers::Handler Key(uint16_t key) {
  return [key](const drive::Dialog&) { drive::Key(key); };
}

}  // namespace

// Each row gives the flags passed in, the icon and button parts expected back, and the answer with
// its result. Escape depends on the buttons: it yields IDOK where OK is the only one, but IDCANCEL
// where Cancel exists.
TEST(MessageBox, ShowsCaptionTextIconAndButtonsAndReturnsTheAnswer) {
  struct Case {
    unsigned flags;
    unsigned icon;
    unsigned buttons;
    DialogAnswers::Handler answer;
    int result;
  } cases[] = {
      {MB_OK | MB_ICONWARNING, MB_ICONWARNING, MB_OK, Press(IDOK), IDOK},
      {MB_OK | MB_ICONINFORMATION, MB_ICONINFORMATION, MB_OK, Key(VK_ESCAPE), IDOK},
      {MB_OK | MB_ICONERROR, MB_ICONERROR, MB_OK, Key(VK_RETURN), IDOK},
      {MB_OKCANCEL, 0, MB_OKCANCEL, Key(VK_ESCAPE), IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, MB_ICONQUESTION, MB_YESNO, Press(IDNO), IDNO},
      {MB_YESNOCANCEL, 0, MB_YESNOCANCEL, Press(IDYES), IDYES},
  };
  for (const Case& c : cases) {
    // The rows have no names, so a failure message shows the flags to tell which one broke.
    SCOPED_TRACE(c.flags);
    // The answers must be in place before the box opens, because MessageBox returns only once it
    // has been answered. A new object for each row keeps Seen()[0] the box of that row.
    DialogAnswers answers({c.answer}, nullptr);
    EXPECT_EQ(MessageBox(nullptr, "Cannot Load Module Engine", "Music Engine : Error", c.flags), c.result);
    // An assertion that stops the test, since the next line reads the first entry.
    ASSERT_EQ(answers.Answered(), 1);
    const drive::Dialog& seen = answers.Seen()[0];
    EXPECT_EQ(seen.caption, "Music Engine : Error");
    EXPECT_EQ(seen.text, "Cannot Load Module Engine");
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_FALSE(seen.owned) << "a box without owner";
  }
}

// The counterpart to the ownerless boxes above: the form is shown first and passed as owner, and
// the dialog must report being owned.
TEST(MessageBox, AnOwnedBoxSitsOnItsForm) {
  TForm form(nullptr);
  test::ShowForm(form);
  DialogAnswers answers({Key(VK_RETURN)}, nullptr);
  EXPECT_EQ(MessageBox(&form, "Install complete!", "Install", MB_OK | MB_ICONINFORMATION), IDOK);
  ASSERT_EQ(answers.Answered(), 1);
  EXPECT_TRUE(answers.Seen()[0].owned);
  EXPECT_EQ(answers.Seen()[0].icon, MB_ICONINFORMATION);
}

TEST(MessageDlg, TheTypeGivesIconAndCaption) {
  // The title is set first because it is the expected caption wherever the type supplies none, as
  // for mtCustom here and ShowMessage at the end.
  Application->SetTitle("Install");
  struct Case {
    TMsgDlgType type;
    const char* caption;
    unsigned icon;
  } cases[] = {{mtError, "Error", MB_ICONERROR},
               {mtWarning, "Warning", MB_ICONWARNING},
               {mtInformation, "Information", MB_ICONINFORMATION},
               {mtConfirmation, "Confirm", MB_ICONQUESTION},
               {mtCustom, "Install", 0}};
  for (const Case& c : cases) {
    DialogAnswers answers({Key(VK_RETURN)}, nullptr);
    EXPECT_EQ(MessageDlg("CRC-check error", c.type, mbOK), mrOk);
    ASSERT_EQ(answers.Answered(), 1);
    EXPECT_EQ(answers.Seen()[0].caption, c.caption);
    EXPECT_EQ(answers.Seen()[0].icon, c.icon);
    EXPECT_EQ(answers.Seen()[0].text, "CRC-check error");
    EXPECT_EQ(answers.Seen()[0].buttons, MB_OK);
  }
  {
    DialogAnswers answers({Press(IDNO)}, nullptr);
    // The buttons form a set, so naming No before Yes still gives the usual MB_YESNO box.
    EXPECT_EQ(MessageDlg("Overwrite?", mtConfirmation, mbNo | mbYes), mrNo);
    ASSERT_EQ(answers.Answered(), 1);
    EXPECT_EQ(answers.Seen()[0].buttons, MB_YESNO);
  }
  // ShowMessage returns nothing, so only the recorded dialog can be checked.
  DialogAnswers answers({Key(VK_RETURN)}, nullptr);
  ShowMessage("unable to create directory!");
  ASSERT_EQ(answers.Answered(), 1);
  EXPECT_EQ(answers.Seen()[0].caption, "Install");
  EXPECT_EQ(answers.Seen()[0].text, "unable to create directory!");
}

namespace {

// Answers the input dialog: the line replaced and Enter pressed, or Escape when nothing is typed.
DialogAnswers::Handler Input(std::optional<std::string> typed) {
  // An empty string and no value differ: the first clears the line and accepts it, the second
  // cancels.
  return [typed](const drive::Dialog& d) {
    // A failed assertion leaves only this handler, before any key is sent to a dialog without an
    // input line.
    ASSERT_TRUE(d.input);
    if (!typed) {
      drive::Key(VK_ESCAPE);
      return;
    }
    // The line opens with the suggested value, so it is emptied before typing; otherwise the old
    // text could end up in the result.
    drive::SetLine("");
    drive::Type(*typed);
    drive::Key(VK_RETURN);
  };
}

}  // namespace

// The spaces around the text must survive, so the input may not be trimmed. The recorded value is
// the suggestion as it stood before the handler typed.
TEST(InputQuery, AcceptedTextComesBackAsTyped) {
  DialogAnswers answers({Input("  my games ")}, nullptr);
  std::string value = "quorl_installer_demo_data";
  EXPECT_TRUE(InputQuery("New folder", "Name:", value));
  EXPECT_EQ(value, "  my games ");
  ASSERT_EQ(answers.Answered(), 1);
  EXPECT_EQ(answers.Seen()[0].caption, "New folder");
  EXPECT_EQ(answers.Seen()[0].text, "Name:");
  EXPECT_EQ(answers.Seen()[0].value, "quorl_installer_demo_data");
}

TEST(InputQuery, CancellingLeavesTheValue) {
  // The handlers are used up in order, one per dialog: the first two cancel the InputQuery and the
  // first InputBox, the third accepts the last.
  DialogAnswers answers({Input(std::nullopt), Input(std::nullopt), Input("typed")}, nullptr);
  std::string value = "suggested";
  EXPECT_FALSE(InputQuery("New folder", "Name:", value));
  EXPECT_EQ(value, "suggested");
  // InputBox reports no success flag, so cancelling shows only in the default coming back.
  EXPECT_EQ(InputBox("New folder", "Name:", "default"), "default");
  EXPECT_EQ(InputBox("New folder", "Name:", "default"), "typed");
}
