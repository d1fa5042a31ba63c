// Internal: the window system's input state in the toolkit's terms.
#pragma once

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/toolkit/Types.h"

namespace toolkit {

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The virtual key code of a key; 0 for keys without one.
std::uint16_t VirtualKeyOf(int qtKey);
// False for buttons other than left, right and middle.
bool MouseButtonOf(Qt::MouseButton qtButton, TMouseButton& button);

}  // namespace toolkit
