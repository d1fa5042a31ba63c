/*
 * Shows modal message boxes and a text prompt through Qt. MessageBox takes its icon and buttons
 * from flags, while MessageDlg maps a dialog type and a button set onto the same tables; both end
 * in Ask, which turns the clicked Qt button into an ID code. MessageDlg and InputQuery pick the
 * owner window themselves, but MessageBox uses the one it is given.
 */
#include "platform/toolkit/Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <span>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Form.h"

namespace {

QWidget* WidgetOf(TForm* form) { return form ? static_cast<QWidget*>(form->Handle()) : nullptr; }

// Dialogs that name no owner sit over the main form while it is on screen.
QWidget* DefaultOwner() {
  // Application is null before the application object is built and after it is gone; the dialog
  // then has no owner.
  TForm* main = Application ? Application->MainForm() : nullptr;
  return main && main->Visible() ? WidgetOf(main) : nullptr;
}

QMessageBox::Icon IconOf(unsigned flags) {
  // Bits 4 to 7 hold the icon; ChoicesOf reads the button set from bits 0 to 3.
  switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

struct Choice {
  QMessageBox::StandardButton button;
  int answer;
};

// The choices must not be empty: the first one's answer serves as a fallback.
int Ask(QWidget* owner, const std::string& text, const std::string& caption, QMessageBox::Icon icon,
        std::span<const Choice> choices) {
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::NoButton, owner);
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  // Escape: Cancel where there is one, else the only button (OK).
  const bool hasCancel = buttons.testFlag(QMessageBox::Cancel);
  if (hasCancel) box.setEscapeButton(QMessageBox::Cancel);
  else if (choices.size() == 1) box.setEscapeButton(choices.front().button);
  // Runs a nested event loop until the box closes, so other handlers of the program can run before
  // this returns.
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const Choice& c : choices)
    if (clicked && clicked == box.button(c.button)) return c.answer;
  return hasCancel ? IDCANCEL : choices.front().answer;
}

std::span<const Choice> ChoicesOf(unsigned flags) {
  // Static because the returned span only points at the array, which must outlive this call.
  static const Choice ok[] = {{QMessageBox::Ok, IDOK}};
  static const Choice okCancel[] = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
  static const Choice yesNo[] = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
  static const Choice yesNoCancel[] = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
  switch (flags & 0xF) {
    case MB_OKCANCEL: return okCancel;
    case MB_YESNO: return yesNo;
    case MB_YESNOCANCEL: return yesNoCancel;
    default: return ok;
  }
}

std::string Title() { return Application ? Application->Title() : std::string(); }

}  // namespace

int MessageBox(TForm* Owner, const std::string& Text, const std::string& Caption, unsigned Flags) {
  return Ask(WidgetOf(Owner), Text, Caption, IconOf(Flags), ChoicesOf(Flags));
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // DlgType is the index, so the rows must stay in the order of its values.
  static const struct {
    const char* caption;
    QMessageBox::Icon icon;
  } kinds[] = {{"Warning", QMessageBox::Warning},
               {"Error", QMessageBox::Critical},
               {"Information", QMessageBox::Information},
               {"Confirm", QMessageBox::Question},
               {nullptr, QMessageBox::NoIcon}};
  const auto& kind = kinds[DlgType];
  QWidget* owner = DefaultOwner();
  // Only the last row has no caption; it takes the application's title.
  const std::string caption = kind.caption ? kind.caption : Title();
  // The buttons keep one order whatever order the set was written in.
  if ((Buttons & (mbYes | mbNo)) && (Buttons & mbCancel))
    return Ask(owner, Msg, caption, kind.icon, ChoicesOf(MB_YESNOCANCEL));
  // Either of mbYes and mbNo brings both buttons. A set of mbOK and mbCancel passes this test and
  // the one above, and gets its pair below.
  if (Buttons & (mbYes | mbNo)) return Ask(owner, Msg, caption, kind.icon, ChoicesOf(MB_YESNO));
  if ((Buttons & mbOK) && (Buttons & mbCancel)) return Ask(owner, Msg, caption, kind.icon, ChoicesOf(MB_OKCANCEL));
  // An empty set still gets an OK button.
  return Ask(owner, Msg, caption, kind.icon, ChoicesOf(MB_OK));
}

void ShowMessage(const std::string& Msg) { MessageDlg(Msg, mtCustom, mbOK); }

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  QInputDialog dialog(DefaultOwner());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(QString::fromStdString(Caption));
  dialog.setLabelText(QString::fromStdString(Prompt));
  dialog.setTextValue(QString::fromStdString(Value));
  // Value changes only on acceptance; an accepted empty text counts as an answer and returns true.
  if (dialog.exec() != QDialog::Accepted) return false;
  Value = dialog.textValue().toStdString();
  return true;
}

std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default) {
  std::string value = Default;
  // The caller cannot tell a cancelled prompt from an accepted, unchanged default; InputQuery
  // makes that difference.
  return InputQuery(Caption, Prompt, value) ? value : Default;
}
