// Internal: a form's rules on every window system, for the backends' windows to follow: what closing does, and
// a previewing form's first look at its controls' keys. The backend hides, minimizes or passes the key on.
#pragma once

#include <cstdint>

#include "platform/toolkit/Form.h"

namespace toolkit {

enum class CloseOutcome { Keep, EndRun, Minimize, Hide };

// Asks the form's OnClose (the answer starts as caHide) and tells what the close does: caNone keeps the form;
// closing the main form ends the run (Application is terminated here); otherwise caMinimize minimizes and any
// other answer hides.
CloseOutcome AskClose(TForm& form);

// A key on its way to one of the form's controls: a previewing form's OnKeyDown sees it first. True when the
// handler swallowed it (set it to 0); key holds what the control gets otherwise.
bool PreviewKey(TForm& form, std::uint16_t& key, TShiftState shift);

}  // namespace toolkit
