#include "platform/toolkit/Control.h"

#include <QApplication>
#include <QWidget>
#include <stdexcept>

#include "platform/toolkit/Form.h"

namespace {

QWidget* W(HWND h) { return static_cast<QWidget*>(h); }
QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

TControl::TControl(TForm* AOwner) : TComponent(AOwner), form_(AOwner) {
  // Without a form the control would become a window of its own.
  if (!AOwner) throw std::invalid_argument("a control needs the form it sits on");
}

TControl::~TControl() { delete W(widget_); }

void TControl::Adopt(HWND Widget) { widget_ = Widget; }

HWND TControl::ParentHandle() const { return form_ ? form_->Handle() : nullptr; }

int TControl::Left() const { return W(widget_)->x(); }
int TControl::Top() const { return W(widget_)->y(); }
int TControl::Width() const { return W(widget_)->width(); }
int TControl::Height() const { return W(widget_)->height(); }
void TControl::SetBounds(int Left, int Top, int Width, int Height) { W(widget_)->setGeometry(Left, Top, Width, Height); }

bool TControl::Visible() const { return !W(widget_)->isHidden(); }
void TControl::SetVisible(bool Visible) {
  W(widget_)->setVisible(Visible);
  if (!Visible) DropFocus();
}

bool TControl::Enabled() const { return W(widget_)->isEnabled(); }

void TControl::SetEnabled(bool Enabled) {
  W(widget_)->setEnabled(Enabled);
  if (!Enabled) DropFocus();
}

void TControl::DropFocus() {
  // The window system would leave the keyboard with a control nobody can see or use;
  // the keys belong to the form then.
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == W(widget_) || W(widget_)->isAncestorOf(focus))) focus->clearFocus();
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

void TControl::SetFontHeight(int Pixels) {
  fontHeight_ = Pixels;
  QFont font = W(widget_)->font();
  if (Pixels > 0) font.setPixelSize(Pixels);
  else font = QApplication::font();
  W(widget_)->setFont(font);
}

void TControl::ApplyLook() {
  if (!lookSet_) return;
  QWidget* w = W(widget_);
  QPalette palette = w->palette();
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
    palette.setColor(role, ToQColor(color_));
  // Disabled text keeps the window system's dimmed colour.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
      palette.setColor(group, role, ToQColor(fontColor_));
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

void TControl::SetFocus() { W(widget_)->setFocus(Qt::OtherFocusReason); }
bool TControl::Focused() const { return W(widget_)->hasFocus(); }
