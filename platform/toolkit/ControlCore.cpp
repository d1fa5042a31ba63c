// A control's rules on every window system: it always sits on a form, colours set once stay applied, and the
// keyboard leaves a control that is hidden or disabled. The backend shows, enables and paints the child window.
#include <stdexcept>

#include "platform/toolkit/Control.h"
#include "platform/toolkit/Form.h"

TControl::TControl(TForm* AOwner) : TComponent(AOwner), form_(AOwner) {
  // Without a form the control would become a window of its own.
  if (!AOwner) throw std::invalid_argument("a control needs the form it sits on");
}

HWND TControl::ParentHandle() const { return form_ ? form_->Handle() : nullptr; }

void TControl::SetVisible(bool Visible) {
  ShowWidget(Visible);
  if (!Visible) DropFocus();
}

void TControl::SetEnabled(bool Enabled) {
  EnableWidget(Enabled);
  if (!Enabled) DropFocus();
}

void TControl::SetColor(TColor Color) {
  color_ = Color;
  lookSet_ = true;
  ApplyLook();
}

void TControl::SetFontColor(TColor Color) {
  fontColor_ = Color;
  lookSet_ = true;
  ApplyLook();
}
