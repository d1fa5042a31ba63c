// Internal: a form's rules on every window system, for the backends' windows to follow: what closing does, which
// releases answer a press, and a previewing form's first look at its controls' keys. The backend hides, minimizes
// or passes the key on.
#pragma once

#include <cstdint>

#include "platform/toolkit/Form.h"

namespace toolkit {

enum class CloseOutcome { Keep, EndRun, Minimize, Hide };

// Asks the form's OnClose (the answer starts as caHide) and tells what the close does: caNone keeps the form;
// closing the main form ends the run (Application is terminated here); otherwise caMinimize minimizes and any
// other answer hides.
CloseOutcome AskClose(TForm& form);

// The buttons whose press reached OnMouseDown: a release reaches OnMouseUp only after its own press did (a press
// that started a window move, or happened elsewhere, has no release in the form).
class PressPairing {
 public:
  // A press in the form's client area: remembered, then the form's OnMouseDown.
  void Press(TForm& form, TMouseButton button, TShiftState shift, int x, int y);
  // A release: the form's OnMouseUp when its press was reported; false when it was not (nothing is called).
  bool Release(TForm& form, TMouseButton button, TShiftState shift, int x, int y);

 private:
  unsigned reported_ = 0;
};

// A key on its way to one of the form's controls: a previewing form's OnKeyDown sees it first. True when the
// handler swallowed it (set it to 0); key holds what the control gets otherwise.
bool PreviewKey(TForm& form, std::uint16_t& key, TShiftState shift);

}  // namespace toolkit
