// Modal message boxes and the single-line input dialog.
#pragma once

#include <string>

class TForm;

// Flags of MessageBox: one button set, one icon.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;

// Answers of MessageBox and MessageDlg.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int mrOk = IDOK;
constexpr int mrCancel = IDCANCEL;
constexpr int mrYes = IDYES;
constexpr int mrNo = IDNO;

// Shows Text in a modal box with Caption as its title. A null Owner makes a box of
// its own, not tied to any window. Escape answers Cancel where there is one, else OK.
int MessageBox(TForm* Owner, const std::string& Text, const std::string& Caption, unsigned Flags);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;  // TMsgDlgBtn values combined with |

// The message dialog: the type picks icon and caption ("Warning", "Error",
// "Information", "Confirm"; mtCustom: the application's title, no icon).
int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);

// Msg with an OK button, captioned with the application's title.
void ShowMessage(const std::string& Msg);

// The single-line input dialog. Returns true and the edited text in Value when
// accepted; false with Value untouched when cancelled.
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value);
// The same; the edited text, or Default when cancelled.
std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default);
