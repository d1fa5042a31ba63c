/*
 * Carries out a form's operations through the FormWindow it owns, and keeps the caption, border
 * style and colour itself. Drawing on the canvas goes through Present to that window. Creation
 * takes two steps: the constructor makes the window, and FinishCreation later sends the Loaded
 * notification and then OnCreate, so OnCreate must be assigned in between.
 */
#include "platform/toolkit/Form.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/FormWindow.h"
#include "platform/toolkit/Guard.h"

void TCanvas::Draw(int X, int Y, const TBitmap* Graphic) {
  if (Graphic) form_.Present(X, Y, *Graphic);
}

TForm::TForm(TComponent* AOwner) : TComponent(AOwner), canvas_(*this), window_(new FormWindow(*this)) {}

TForm::~TForm() {
  // Controls hold child windows of ours: free them before the window goes.
  DestroyComponents();
  delete window_;
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
}

void TForm::FinishCreation() {
  NotifyLoaded();
  if (OnCreate) toolkit::Guarded(this, [&] { OnCreate(this); });
}

HWND TForm::Handle() const { return static_cast<QWidget*>(window_); }

void TForm::SetCaption(const std::string& Caption) {
  caption_ = Caption;
  // While the application has a title, the main form keeps showing that, and the new caption is
  // only stored.
  const bool titled = Application && Application->MainForm() == this && !Application->Title().empty();
  if (!titled) ShowTitle(caption_);
}

void TForm::ShowTitle(const std::string& Title) { window_->setWindowTitle(QString::fromStdString(Title)); }

void TForm::SetBorderStyle(TBorderStyle Style) {
  borderStyle_ = Style;
  window_->setWindowFlag(Qt::FramelessWindowHint, Style == bsNone);
}

void TForm::SetColor(TColor Color) {
  color_ = Color;
  window_->update();
}

int TForm::Left() const { return window_->x(); }
int TForm::Top() const { return window_->y(); }
int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }
void TForm::SetClientSize(int Width, int Height) { window_->resize(Width, Height); }
void TForm::SetPos(int Left, int Top) { window_->move(Left, Top); }

bool TForm::Visible() const { return window_->isVisible(); }

void TForm::Show() {
  if (!shownOnce_ && position_ == poScreenCenter) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      // Centres within the area that panels leave free. For an area of 1920 by 1040 at the origin
      // and an 800 by 600 window, (959, 519) less (399, 299) puts the corner at (560, 220).
      const QRect area = screen->availableGeometry();
      window_->move(area.center() - window_->rect().center());
    }
  }
  shownOnce_ = true;
  window_->show();
}

void TForm::Hide() { window_->hide(); }
void TForm::Close() { window_->close(); }
void TForm::Repaint() { window_->repaint(); }

void TForm::Present(int x, int y, const TBitmap& bitmap) { window_->Present(x, y, bitmap); }
