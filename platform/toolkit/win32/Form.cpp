// TForm on Windows: a top-level window of the thread, centred on the work area when asked.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Form.h"

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/win32/FormWindow.h"

using namespace toolkit::win32;

void TCanvas::Draw(int X, int Y, const TBitmap* Graphic) {
  if (Graphic) form_.Present(X, Y, *Graphic);
}

TForm::TForm(TComponent* AOwner) : TComponent(AOwner), canvas_(*this), window_(new FormWindow(*this)) {}

TForm::~TForm() {
  DestroyComponents();
  delete window_;
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
}

void TForm::FinishCreation() {
  NotifyLoaded();
  if (OnCreate) toolkit::Guarded(this, [&] { OnCreate(this); });
}

HWND TForm::Handle() const { return toolkit::win32::Handle(window_->Hwnd()); }

void TForm::SetCaption(const std::string& Caption) {
  caption_ = Caption;
  const bool titled = Application && Application->MainForm() == this && !Application->Title().empty();
  if (!titled) ShowTitle(caption_);
}

void TForm::ShowTitle(const std::string& Title) { SetWindowTextW(window_->Hwnd(), Wide(Title).c_str()); }

void TForm::SetBorderStyle(TBorderStyle Style) {
  borderStyle_ = Style;
  window_->ApplyBorder(Style);
}

void TForm::SetColor(TColor Color) {
  color_ = Color;
  InvalidateRect(window_->Hwnd(), nullptr, TRUE);
}

namespace {
RECT WindowRectOf(NativeHwnd h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}
}  // namespace

int TForm::Left() const { return WindowRectOf(window_->Hwnd()).left; }
int TForm::Top() const { return WindowRectOf(window_->Hwnd()).top; }
int TForm::ClientWidth() const { return window_->ClientWidth(); }
int TForm::ClientHeight() const { return window_->ClientHeight(); }
void TForm::SetClientSize(int Width, int Height) { window_->SetClientSize(Width, Height); }
void TForm::SetPos(int Left, int Top) {
  SetWindowPos(window_->Hwnd(), nullptr, Left, Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm::Visible() const { return IsWindowVisible(window_->Hwnd()) != FALSE; }

void TForm::Show() {
  const bool first = !shownOnce_;
  if (first && position_ == poScreenCenter) {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const RECT r = WindowRectOf(window_->Hwnd());
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    SetPos(area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2);
  }
  shownOnce_ = true;
  const bool wasVisible = Visible();
  ShowWindow(window_->Hwnd(), SW_SHOW);
  if (!wasVisible && OnShow) toolkit::Guarded(this, [&] { OnShow(this); });
  UpdateWindow(window_->Hwnd());
}

void TForm::Hide() { ShowWindow(window_->Hwnd(), SW_HIDE); }
void TForm::Close() { SendMessageW(window_->Hwnd(), WM_CLOSE, 0, 0); }
void TForm::Repaint() {
  RedrawWindow(window_->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TForm::Present(int x, int y, const TBitmap& bitmap) { window_->Present(x, y, bitmap); }
