/*
 * Translates Qt's modifiers, mouse buttons and key codes into the toolkit's own terms through
 * functions that keep no state, so they can be called in any order.
 */
#include "platform/toolkit/Input.h"

namespace toolkit {

// Held modifiers and buttons add up in one set; those not tested here, such as Meta, leave no
// trace in it.
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s;
  if (modifiers & Qt::ShiftModifier) s += ssShift;
  if (modifiers & Qt::AltModifier) s += ssAlt;
  if (modifiers & Qt::ControlModifier) s += ssCtrl;
  if (buttons & Qt::LeftButton) s += ssLeft;
  if (buttons & Qt::RightButton) s += ssRight;
  if (buttons & Qt::MiddleButton) s += ssMiddle;
  return s;
}

std::uint16_t VirtualKeyOf(int qtKey) {
  // Letters, digits and space share their codes with ASCII on both sides.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) ||
      qtKey == Qt::Key_Space)
    return static_cast<std::uint16_t>(qtKey);
  // Both numberings run without gaps from F1 to F12, so the offset carries over: F5 gives VK_F1 +
  // 4. F13 and above end up as 0.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return static_cast<std::uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. Both become VK_TAB, so a handler needs ssShift to
    // tell them apart.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    default: return 0;
  }
}

// On false, button keeps its old value, so check the result before reading it.
bool MouseButtonOf(Qt::MouseButton qtButton, TMouseButton& button) {
  switch (qtButton) {
    case Qt::LeftButton: button = mbLeft; return true;
    case Qt::RightButton: button = mbRight; return true;
    case Qt::MiddleButton: button = mbMiddle; return true;
    default: return false;
  }
}

}  // namespace toolkit
