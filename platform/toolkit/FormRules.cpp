/*
 * Turns window events into guarded calls of a form's handlers and tells the window what to do
 * next. The close action and the key code are passed as variables the handler may change, and are
 * read once it returns.
 */
#include "platform/toolkit/FormRules.h"

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Guard.h"

namespace toolkit {

CloseOutcome AskClose(TForm& form) {
  TCloseAction action = caHide;
  if (form.OnClose) Guarded(&form, [&] { form.OnClose(&form, action); });
  // Tested before the main form check, so a main form can refuse to close.
  if (action == caNone) return CloseOutcome::Keep;
  if (Application && Application->MainForm() == &form) {
    Application->Terminate();
    return CloseOutcome::EndRun;
  }
  return action == caMinimize ? CloseOutcome::Minimize : CloseOutcome::Hide;
}

namespace {
unsigned BitOf(TMouseButton button) { return 1u << static_cast<unsigned>(button); }
}  // namespace

void PressPairing::Press(TForm& form, TMouseButton button, TShiftState shift, int x, int y) {
  reported_ |= BitOf(button);
  if (form.OnMouseDown) Guarded(&form, [&] { form.OnMouseDown(&form, button, shift, x, y); });
}

bool PressPairing::Release(TForm& form, TMouseButton button, TShiftState shift, int x, int y) {
  if (!(reported_ & BitOf(button))) return false;
  // Cleared before the handler runs, so a second release without a new press returns false.
  reported_ &= ~BitOf(button);
  if (form.OnMouseUp) Guarded(&form, [&] { form.OnMouseUp(&form, button, shift, x, y); });
  return true;
}

bool PreviewKey(TForm& form, std::uint16_t& key, TShiftState shift) {
  if (!form.KeyPreview() || !form.OnKeyDown) return false;
  Guarded(&form, [&] { form.OnKeyDown(&form, key, shift); });
  return key == 0;
}

}  // namespace toolkit
