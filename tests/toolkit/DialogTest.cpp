// Message boxes and the input dialog, answered the way a user would.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

#include "Support.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Dialogs.h"

namespace {

struct SeenBox {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QWidget* parent = nullptr;
};

// Answers the next message box with a key or a button, remembering how it looked.
void Answer(SeenBox& seen, std::function<void(QMessageBox*)> answer) {
  test::AnswerModal([&seen, answer](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->parentWidget()};
    answer(box);
  });
}

auto Press(QMessageBox::StandardButton b) {
  return [b](QMessageBox* box) { box->button(b)->click(); };
}
auto Key(Qt::Key k) {
  return [k](QMessageBox* box) { QTest::keyClick(box, k); };
}

}  // namespace

TEST(MessageBox, ShowsCaptionTextIconAndButtonsAndReturnsTheAnswer) {
  struct Case {
    unsigned flags;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    std::function<void(QMessageBox*)> answer;
    int result;
  } cases[] = {
      {MB_OK | MB_ICONWARNING, QMessageBox::Warning, QMessageBox::Ok, Press(QMessageBox::Ok), IDOK},
      {MB_OK | MB_ICONINFORMATION, QMessageBox::Information, QMessageBox::Ok, Key(Qt::Key_Escape), IDOK},
      {MB_OK | MB_ICONERROR, QMessageBox::Critical, QMessageBox::Ok, Key(Qt::Key_Return), IDOK},
      {MB_OKCANCEL, QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel, Key(Qt::Key_Escape), IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, Press(QMessageBox::No),
       IDNO},
      {MB_YESNOCANCEL, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       Press(QMessageBox::Yes), IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    SeenBox seen;
    Answer(seen, c.answer);
    EXPECT_EQ(MessageBox(nullptr, "Cannot Load Module Engine", "Music Engine : Error", c.flags), c.result);
    EXPECT_EQ(seen.caption, "Music Engine : Error");
    EXPECT_EQ(seen.text, "Cannot Load Module Engine");
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.parent, nullptr) << "a box without owner";
  }
}

TEST(MessageBox, AnOwnedBoxSitsOnItsForm) {
  TForm form(nullptr);
  test::ShowForm(form);
  SeenBox seen;
  Answer(seen, Key(Qt::Key_Return));
  EXPECT_EQ(MessageBox(&form, "Install complete!", "Install", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(seen.parent, test::WidgetOf(form));
  EXPECT_EQ(seen.icon, QMessageBox::Information);
}

TEST(MessageDlg, TheTypeGivesIconAndCaption) {
  Application->SetTitle("Install");
  struct Case {
    TMsgDlgType type;
    const char* caption;
    QMessageBox::Icon icon;
  } cases[] = {{mtError, "Error", QMessageBox::Critical},
               {mtWarning, "Warning", QMessageBox::Warning},
               {mtInformation, "Information", QMessageBox::Information},
               {mtConfirmation, "Confirm", QMessageBox::Question},
               {mtCustom, "Install", QMessageBox::NoIcon}};
  for (const Case& c : cases) {
    SeenBox seen;
    Answer(seen, Key(Qt::Key_Return));
    EXPECT_EQ(MessageDlg("CRC-check error", c.type, mbOK), mrOk);
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.text, "CRC-check error");
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
  }
  SeenBox seen;
  Answer(seen, Press(QMessageBox::No));
  EXPECT_EQ(MessageDlg("Overwrite?", mtConfirmation, mbNo | mbYes), mrNo);
  EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);

  Answer(seen, Key(Qt::Key_Return));
  ShowMessage("unable to create directory!");
  EXPECT_EQ(seen.caption, "Install");
  EXPECT_EQ(seen.text, "unable to create directory!");
}

namespace {

struct SeenInput {
  QString caption, prompt, text;
};

void AnswerInput(SeenInput& seen, std::optional<QString> typed) {
  test::AnswerModal([&seen, typed](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    seen = {dialog->windowTitle(), dialog->labelText(), dialog->textValue()};
    if (!typed) {
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, *typed);
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

}  // namespace

TEST(InputQuery, AcceptedTextComesBackAsTyped) {
  SeenInput seen;
  std::string value = "quorl_installer_demo_data";
  AnswerInput(seen, QString("  my games "));
  EXPECT_TRUE(InputQuery("New folder", "Name:", value));
  EXPECT_EQ(value, "  my games ");
  EXPECT_EQ(seen.caption, "New folder");
  EXPECT_EQ(seen.prompt, "Name:");
  EXPECT_EQ(seen.text, "quorl_installer_demo_data");
}

TEST(InputQuery, CancellingLeavesTheValue) {
  SeenInput seen;
  std::string value = "suggested";
  AnswerInput(seen, std::nullopt);
  EXPECT_FALSE(InputQuery("New folder", "Name:", value));
  EXPECT_EQ(value, "suggested");

  AnswerInput(seen, std::nullopt);
  EXPECT_EQ(InputBox("New folder", "Name:", "default"), "default");
  AnswerInput(seen, QString("typed"));
  EXPECT_EQ(InputBox("New folder", "Name:", "default"), "typed");
}
