// Message boxes and the input dialog on GTK: its message dialog and a dialog with one entry.
#include "platform/toolkit/Dialogs.h"

#include <gtk/gtk.h>

#include <span>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Form.h"

namespace {

// Puts up modal dialogs over the main form or a named owner and blocks until the user answers.
// Message boxes translate their flags or button set into a GTK message type and a fixed list of
// choices, and Ask runs the dialog and returns the chosen answer code. The input dialog is built
// separately and copies the typed text back to the caller only when it is accepted.
GtkWindow* WindowOf(TForm* form) { return form && form->Handle() ? GTK_WINDOW(form->Handle()) : nullptr; }

// Dialogs that name no owner sit over the main form while it is on screen.
GtkWindow* DefaultOwner() {
  TForm* main = Application ? Application->MainForm() : nullptr;
  return main && main->Visible() ? WindowOf(main) : nullptr;
}

// The icon sits in the second hex digit of the flags and the buttons in the lowest, so each is
// masked out before comparing: 0x34 gives 0x30 here and 0x4 in ChoicesOf.
GtkMessageType TypeOf(unsigned flags) {
  switch (flags & 0xF0) {
    case MB_ICONERROR: return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    case MB_ICONWARNING: return GTK_MESSAGE_WARNING;
    case MB_ICONINFORMATION: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

// The answer doubles as the GTK response id. GTK's own ids, such as the one for a closed window,
// are negative, so positive answers cannot be confused with them.
struct Choice {
  const char* label;
  int answer;
};

// Needs at least one choice: the first becomes the default button, and front() on an empty span is
// undefined.
int Ask(GtkWindow* owner, const std::string& text, const std::string& caption, GtkMessageType type,
        std::span<const Choice> choices) {
  // The text goes in as an argument to "%s", so a percent sign in a message is shown and not read
  // as a format.
  GtkWidget* box = gtk_message_dialog_new(owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                          GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
  bool hasCancel = false;
  for (const Choice& c : choices) {
    gtk_dialog_add_button(GTK_DIALOG(box), c.label, c.answer);
    hasCancel = hasCancel || c.answer == IDCANCEL;
  }
  gtk_dialog_set_default_response(GTK_DIALOG(box), choices.front().answer);
  // Runs a nested main loop, so timers and other handlers keep firing while the caller waits here.
  const int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  for (const Choice& c : choices)
    if (response == c.answer) return c.answer;
  // Escape or the window closed: Cancel where there is one, else the only button (OK).
  return hasCancel ? IDCANCEL : choices.front().answer;
}

// The span only points at its choices, so the arrays are static to outlive the call. An underscore
// in a label marks the Alt shortcut letter.
std::span<const Choice> ChoicesOf(unsigned flags) {
  static const Choice ok[] = {{"_OK", IDOK}};
  static const Choice okCancel[] = {{"_OK", IDOK}, {"_Cancel", IDCANCEL}};
  static const Choice yesNo[] = {{"_Yes", IDYES}, {"_No", IDNO}};
  static const Choice yesNoCancel[] = {{"_Yes", IDYES}, {"_No", IDNO}, {"_Cancel", IDCANCEL}};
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
  return Ask(WindowOf(Owner), Text, Caption, TypeOf(Flags), ChoicesOf(Flags));
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // DlgType indexes this table directly, so its rows must stay in the order of the enum's values.
  // A null caption means the application's title.
  static const struct {
    const char* caption;
    GtkMessageType type;
  } kinds[] = {{"Warning", GTK_MESSAGE_WARNING},
               {"Error", GTK_MESSAGE_ERROR},
               {"Information", GTK_MESSAGE_INFO},
               {"Confirm", GTK_MESSAGE_QUESTION},
               {nullptr, GTK_MESSAGE_OTHER}};
  const auto& kind = kinds[DlgType];
  GtkWindow* owner = DefaultOwner();
  const std::string caption = kind.caption ? kind.caption : Title();
  // The buttons keep one order whatever order the set was written in.
  if ((Buttons & (mbYes | mbNo)) && (Buttons & mbCancel))
    return Ask(owner, Msg, caption, kind.type, ChoicesOf(MB_YESNOCANCEL));
  // Either button alone brings up the pair. Yes and No are tested before OK, so mbYes with mbOK
  // shows Yes and No.
  if (Buttons & (mbYes | mbNo)) return Ask(owner, Msg, caption, kind.type, ChoicesOf(MB_YESNO));
  if ((Buttons & mbOK) && (Buttons & mbCancel)) return Ask(owner, Msg, caption, kind.type, ChoicesOf(MB_OKCANCEL));
  return Ask(owner, Msg, caption, kind.type, ChoicesOf(MB_OK));
}

void ShowMessage(const std::string& Msg) { MessageDlg(Msg, mtCustom, mbOK); }

// Value supplies the initial text and receives the result; it stays untouched unless OK or Enter
// ends the dialog.
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  GtkWidget* dialog = gtk_dialog_new_with_buttons(Caption.c_str(), DefaultOwner(),
                                                  GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                                  "_OK", GTK_RESPONSE_OK, "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(area), 8);
  gtk_box_set_spacing(GTK_BOX(area), 6);
  GtkWidget* label = gtk_label_new(Prompt.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), Value.c_str());
  // Enter in the line accepts, as the OK button does.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_container_add(GTK_CONTAINER(area), label);
  gtk_container_add(GTK_CONTAINER(area), entry);
  gtk_widget_show_all(area);
  const bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
  // Copied before the destroy below, because the returned text belongs to the entry.
  if (accepted) Value = gtk_entry_get_text(GTK_ENTRY(entry));
  gtk_widget_destroy(dialog);
  return accepted;
}

// Cancelling gives Default back, while accepting an emptied line gives an empty string.
std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default) {
  std::string value = Default;
  return InputQuery(Caption, Prompt, value) ? value : Default;
}
