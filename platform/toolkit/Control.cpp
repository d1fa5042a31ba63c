// TControl on Qt: a child widget of the form, coloured through its palette.
#include "platform/toolkit/Control.h"

#include <QApplication>
#include <QWidget>

namespace {

QWidget* W(HWND h) { return static_cast<QWidget*>(h); }
QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

TControl::~TControl() { delete W(widget_); }

void TControl::Adopt(HWND Widget) { widget_ = Widget; }

int TControl::Left() const { return W(widget_)->x(); }
int TControl::Top() const { return W(widget_)->y(); }
int TControl::Width() const { return W(widget_)->width(); }
int TControl::Height() const { return W(widget_)->height(); }
void TControl::SetBounds(int Left, int Top, int Width, int Height) { W(widget_)->setGeometry(Left, Top, Width, Height); }

bool TControl::Visible() const { return !W(widget_)->isHidden(); }
void TControl::ShowWidget(bool Visible) { W(widget_)->setVisible(Visible); }

bool TControl::Enabled() const { return W(widget_)->isEnabled(); }
void TControl::EnableWidget(bool Enabled) { W(widget_)->setEnabled(Enabled); }

void TControl::DropFocus() {
  // The window system would leave the keyboard with a control nobody can see or use;
  // the keys belong to the form then.
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == W(widget_) || W(widget_)->isAncestorOf(focus))) focus->clearFocus();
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
