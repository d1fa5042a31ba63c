// What a form does the same way on every window system: its life, its caption, where it first shows.
#include "platform/toolkit/Form.h"

#include "platform/toolkit/Application.h"
#include "platform/toolkit/FormBackend.h"
#include "platform/toolkit/Guard.h"

void TCanvas::Draw(int X, int Y, const TBitmap* Graphic) {
  if (Graphic) form_.Present(X, Y, *Graphic);
}

TForm::TForm(TComponent* AOwner) : TComponent(AOwner), canvas_(*this), window_(toolkit::CreateFormWindow(*this)) {}

TForm::~TForm() {
  // Controls live in our window: free them before the window goes.
  DestroyComponents();
  toolkit::DestroyFormWindow(window_);
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
}

void TForm::FinishCreation() {
  NotifyLoaded();
  if (OnCreate) toolkit::Guarded(this, [&] { OnCreate(this); });
}

void TForm::SetCaption(const std::string& Caption) {
  caption_ = Caption;
  // The main form shows the application's title while there is one.
  const bool titled = Application && Application->MainForm() == this && !Application->Title().empty();
  if (!titled) ShowTitle(caption_);
}

void TForm::Show() {
  // A window the window system took away is not shown again.
  if (!Handle()) return;
  if (!shownOnce_ && position_ == poScreenCenter) {
    const TRect area = toolkit::WorkArea(*window_);
    int width = 0, height = 0;
    toolkit::OuterSize(*window_, width, height);
    SetPos(area.Left + (area.Right - area.Left - width) / 2, area.Top + (area.Bottom - area.Top - height) / 2);
  }
  shownOnce_ = true;
  const bool wasVisible = Visible();
  toolkit::ShowFormWindow(*window_);
  if (!wasVisible && OnShow) toolkit::Guarded(this, [&] { OnShow(this); });
  toolkit::AfterFormShown(*window_);
}

void TForm::Present(int x, int y, const TBitmap& bitmap) { toolkit::Present(*window_, x, y, bitmap); }
