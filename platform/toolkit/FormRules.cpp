#include "platform/toolkit/FormRules.h"

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Guard.h"

namespace toolkit {

CloseOutcome AskClose(TForm& form) {
  TCloseAction action = caHide;
  if (form.OnClose) Guarded(&form, [&] { form.OnClose(&form, action); });
  if (action == caNone) return CloseOutcome::Keep;
  if (Application && Application->MainForm() == &form) {
    Application->Terminate();
    return CloseOutcome::EndRun;
  }
  return action == caMinimize ? CloseOutcome::Minimize : CloseOutcome::Hide;
}

bool PreviewKey(TForm& form, std::uint16_t& key, TShiftState shift) {
  if (!form.KeyPreview() || !form.OnKeyDown) return false;
  Guarded(&form, [&] { form.OnKeyDown(&form, key, shift); });
  return key == 0;
}

}  // namespace toolkit
