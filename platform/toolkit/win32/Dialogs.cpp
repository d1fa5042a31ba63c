// Message boxes and the input dialog on Windows: MessageBoxW, and a dialog template built in memory.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Dialogs.h"

#include <cstring>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Form.h"

using namespace toolkit::win32;

namespace {

NativeHwnd OwnerOf(TForm* form) { return form ? Native(form->Handle()) : nullptr; }

// A hidden main form cannot usefully own a dialog, so the result is then null and Ask makes the
// box task-modal instead.
NativeHwnd DefaultOwner() {
  TForm* main = Application ? Application->MainForm() : nullptr;
  return main && main->Visible() ? Native(main->Handle()) : nullptr;
}

std::string Title() { return Application ? Application->Title() : std::string(); }

// Without an owner there is no window for the box to disable, so MB_TASKMODAL is added to block
// the thread's top-level windows. The comparison counts as 1 or 0 in the product.
int Ask(NativeHwnd owner, const std::string& text, const std::string& caption, unsigned flags) {
  // The toolkit's flags and answers are the system's own values.
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags | MB_TASKMODAL * (owner == nullptr));
}

// Controls of the input dialog.
constexpr WORD kPrompt = 100;
constexpr WORD kEdit = 101;

struct InputState {
  std::wstring caption, prompt, value;
};

// A DLGTEMPLATE and its items, laid out as the system reads them: WORD-aligned texts, DWORD-aligned items.
class Template {
 public:
  // The order of the writes is the format itself. The point size and face name at the end are read
  // because InputQuery sets DS_SETFONT in the style.
  void Header(DWORD style, WORD items, short cx, short cy, const wchar_t* title) {
    DLGTEMPLATE t{style, 0, items, 0, 0, cx, cy};
    Put(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the standard class
    Text(title);
    Word(8);  // point size of the font below
    Text(L"MS Shell Dlg");
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const wchar_t* text) {
    while (bytes_.size() % 4) bytes_.push_back(std::byte{0});
    // Each item must begin on a multiple of 4. InputQuery's header fills 52 bytes, so the prompt
    // starts at 52; it takes 26 bytes and ends at 78, and two bytes of padding put the edit field
    // at 80.
    DLGITEMTEMPLATE i{style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    Put(&i, sizeof i);
    // This marker tells the system that the next word is the number of a predefined window class
    // and not the start of a class name.
    Word(0xFFFF);
    Word(atom);
    Text(text);
    Word(0);  // no creation data
  }
  // The bytes are copied into DWORD storage so that the address itself is aligned. The pointer is
  // good until the next call or the end of this object, so the template must outlive the dialog.
  const DLGTEMPLATE* Get() {
    while (bytes_.size() % 4) bytes_.push_back(std::byte{0});
    words_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(words_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
  }

 private:
  void Put(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::byte*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Word(WORD w) { Put(&w, sizeof w); }
  void Text(const wchar_t* s) { Put(s, (wcslen(s) + 1) * sizeof(wchar_t)); }
  std::vector<std::byte> bytes_;
  std::vector<DWORD> words_;
};

// Messages such as WM_SETFONT arrive before WM_INITDIALOG, while the stored state is still null.
// They take the default branch, which doesn't touch it.
INT_PTR CALLBACK InputProcedure(NativeHwnd dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<InputState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<InputState*>(lParam);
      SetWindowTextW(dialog, state->caption.c_str());
      SetDlgItemTextW(dialog, kPrompt, state->prompt.c_str());
      SetDlgItemTextW(dialog, kEdit, state->value.c_str());
      NativeHwnd edit = GetDlgItem(dialog, kEdit);
      // Selects the whole text, so typing replaces the suggested value.
      SendMessageW(edit, EM_SETSEL, 0, -1);
      SetFocus(edit);
      // FALSE keeps the focus just set; TRUE would let the system move it to its own choice.
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == 1) {  // OK
        NativeHwnd edit = GetDlgItem(dialog, kEdit);
        // The extra character makes room for the terminator, and the resize drops it again: for
        // "abc" the buffer holds 4, GetWindowTextW returns 3, and 3 remain.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
        state->value = text;
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == 2) {  // Cancel, also Escape and the close box
        // The state's value is left as it was; InputQuery tells the two endings apart by the
        // number passed here.
        EndDialog(dialog, 2);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

int MessageBox(TForm* Owner, const std::string& Text, const std::string& Caption, unsigned Flags) {
  return Ask(OwnerOf(Owner), Text, Caption, Flags);
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // DlgType indexes this table directly, so the rows must stay in the order of the enum's values.
  // The row without a caption falls back to the application's title.
  static const struct {
    const char* caption;
    unsigned icon;
  } kinds[] = {{"Warning", MB_ICONWARNING},
               {"Error", MB_ICONERROR},
               {"Information", MB_ICONINFORMATION},
               {"Confirm", MB_ICONQUESTION},
               {nullptr, 0}};
  const auto& kind = kinds[DlgType];
  const std::string caption = kind.caption ? kind.caption : Title();
  unsigned set = MB_OK;
  // The system offers fixed sets, so a request is widened to the nearest one: mbYes alone also
  // shows No. Yes or No takes precedence over OK, and whatever matches no set shows a lone OK.
  if ((Buttons & (mbYes | mbNo)) && (Buttons & mbCancel)) set = MB_YESNOCANCEL;
  else if (Buttons & (mbYes | mbNo)) set = MB_YESNO;
  else if ((Buttons & mbOK) && (Buttons & mbCancel)) set = MB_OKCANCEL;
  return Ask(DefaultOwner(), Msg, caption, set | kind.icon);
}

void ShowMessage(const std::string& Msg) { MessageDlg(Msg, mtCustom, mbOK); }

// Value is written only after OK, so a caller's string survives a cancelled dialog unchanged.
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  InputState state{Wide(Caption), Wide(Prompt), Wide(Value)};
  Template t;
  // The 4 is the number of items and must equal the number of Item calls below, since the system
  // reads exactly that many.
  t.Header(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 4, 200, 64, L"");
  t.Item(SS_LEFT, 7, 7, 186, 10, kPrompt, 0x0082, L"");
  t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 19, 186, 14, kEdit, 0x0081, L"");
  // Ids 1 and 2 are the system's own for OK and Cancel. The dialog manager sends them for Enter
  // and Escape too, which is why InputProcedure needs no key handling.
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 43, 50, 14, 1, 0x0080, L"OK");
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 143, 43, 50, 14, 2, 0x0080, L"Cancel");
  const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), DefaultOwner(), InputProcedure,
                                                 reinterpret_cast<LPARAM>(&state));
  // Covers Cancel as well as a dialog that could not be created, for which the call returns -1.
  if (answer != 1) return false;
  Value = Utf8(state.value);
  return true;
}

std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default) {
  std::string value = Default;
  return InputQuery(Caption, Prompt, value) ? value : Default;
}
