// What the window system holds of a form's client area after the toolkit presented to it, read back through
// the window system itself, one backend each.
#pragma once

#include "platform/toolkit/Form.h"
#include "tests/parity/FrameHash.h"

namespace parity {

// Puts the pointer at the primary screen's bottom right corner, away from a form shown at the top left.
void KeepPointerOff();

// Lets the window system deliver what is pending.
void Settle();

// The form's client area, kWidth x kHeight, narrowed to 15 bits; empty when it cannot be read.
Frame ShownFrame(TForm& form);

}  // namespace parity
