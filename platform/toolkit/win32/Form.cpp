// TForm on Windows: a top-level window of the thread, centred on the work area when asked.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Form.h"

#include "platform/toolkit/FormBackend.h"
#include "platform/toolkit/win32/FormWindow.h"

using namespace toolkit::win32;

namespace {
RECT WindowRectOf(NativeHwnd h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}
}  // namespace

namespace toolkit {

// The caller owns the returned window and gives it back through DestroyFormWindow.
FormWindow* CreateFormWindow(TForm& form) { return new FormWindow(form); }
void DestroyFormWindow(FormWindow* window) { delete window; }

// Gives the primary monitor's area without the taskbar, whichever monitor the window is on. If the
// query fails the rectangle is empty.
TRect WorkArea(const FormWindow&) {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return {area.left, area.top, area.right, area.bottom};
}

// Measured in screen pixels with borders and title bar, unlike ClientWidth and ClientHeight, which
// count frame pixels.
void OuterSize(const FormWindow& window, int& width, int& height) {
  const RECT r = WindowRectOf(window.Hwnd());
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void ShowFormWindow(FormWindow& window) { ::ShowWindow(window.Hwnd(), SW_SHOW); }
// The first paint shows what OnShow set up.
void AfterFormShown(FormWindow& window) { UpdateWindow(window.Hwnd()); }
void Present(FormWindow& window, int x, int y, const TBitmap& bitmap) { window.Present(x, y, bitmap); }

}  // namespace toolkit

HWND TForm::Handle() const { return toolkit::win32::Handle(window_->Hwnd()); }

void TForm::ShowTitle(const std::string& Title) { SetWindowTextW(window_->Hwnd(), Wide(Title).c_str()); }

void TForm::SetBorderStyle(TBorderStyle Style) {
  borderStyle_ = Style;
  window_->ApplyBorder(Style);
}

void TForm::SetColor(TColor Color) {
  color_ = Color;
  // Erasing is requested as well, because the colour is used in the answer to WM_ERASEBKGND.
  InvalidateRect(window_->Hwnd(), nullptr, TRUE);
}

// Positions are in screen pixels and are not divided by the form's scale; SetPos takes them the
// same way.
int TForm::Left() const { return WindowRectOf(window_->Hwnd()).left; }
int TForm::Top() const { return WindowRectOf(window_->Hwnd()).top; }
int TForm::ClientWidth() const { return window_->ClientWidth(); }
int TForm::ClientHeight() const { return window_->ClientHeight(); }
void TForm::SetClientSize(int Width, int Height) { window_->SetClientSize(Width, Height); }
void TForm::SetPos(int Left, int Top) {
  SetWindowPos(window_->Hwnd(), nullptr, Left, Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm::Visible() const { return IsWindowVisible(window_->Hwnd()) != FALSE; }

void TForm::Hide() { ShowWindow(window_->Hwnd(), SW_HIDE); }
// Sent and not posted, so the close question is answered and the window hidden, minimized or kept
// before this returns.
void TForm::Close() { SendMessageW(window_->Hwnd(), WM_CLOSE, 0, 0); }
// Paints before returning, so the form's paint handlers run inside this call.
void TForm::Repaint() {
  RedrawWindow(window_->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
