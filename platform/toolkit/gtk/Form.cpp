// TForm on GTK: a top-level GtkWindow with a fixed layout for the controls.
#include "platform/toolkit/Form.h"

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/gtk/FormWindow.h"

void TCanvas::Draw(int X, int Y, const TBitmap* Graphic) {
  if (Graphic) form_.Present(X, Y, *Graphic);
}

TForm::TForm(TComponent* AOwner) : TComponent(AOwner), canvas_(*this), window_(new FormWindow(*this)) {}

TForm::~TForm() {
  // Controls live in our window: free them before the window goes.
  DestroyComponents();
  delete window_;
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
}

void TForm::FinishCreation() {
  NotifyLoaded();
  if (OnCreate) toolkit::Guarded(this, [&] { OnCreate(this); });
}

HWND TForm::Handle() const { return window_->Alive() ? window_->Window() : nullptr; }

void TForm::SetCaption(const std::string& Caption) {
  caption_ = Caption;
  const bool titled = Application && Application->MainForm() == this && !Application->Title().empty();
  if (!titled) ShowTitle(caption_);
}

void TForm::ShowTitle(const std::string& Title) {
  if (window_->Alive()) gtk_window_set_title(GTK_WINDOW(window_->Window()), Title.c_str());
}

void TForm::SetBorderStyle(TBorderStyle Style) {
  borderStyle_ = Style;
  if (window_->Alive()) gtk_window_set_decorated(GTK_WINDOW(window_->Window()), Style != bsNone);
}

void TForm::SetColor(TColor Color) {
  color_ = Color;
  if (window_->Alive()) gtk_widget_queue_draw(window_->Window());
}

int TForm::Left() const {
  int x = 0, y = 0;
  if (window_->Alive()) gtk_window_get_position(GTK_WINDOW(window_->Window()), &x, &y);
  return x;
}

int TForm::Top() const {
  int x = 0, y = 0;
  if (window_->Alive()) gtk_window_get_position(GTK_WINDOW(window_->Window()), &x, &y);
  return y;
}

int TForm::ClientWidth() const { return window_->Width(); }
int TForm::ClientHeight() const { return window_->Height(); }
void TForm::SetClientSize(int Width, int Height) { window_->Resize(Width, Height); }
void TForm::SetPos(int Left, int Top) {
  if (window_->Alive()) gtk_window_move(GTK_WINDOW(window_->Window()), Left, Top);
}

bool TForm::Visible() const { return window_->Alive() && gtk_widget_get_visible(window_->Window()); }

void TForm::Show() {
  if (!window_->Alive()) return;
  GtkWindow* window = GTK_WINDOW(window_->Window());
  if (!shownOnce_ && position_ == poScreenCenter) {
    GdkDisplay* display = gtk_widget_get_display(window_->Window());
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (monitor) {
      GdkRectangle area;
      gdk_monitor_get_workarea(monitor, &area);
      gtk_window_move(window, area.x + (area.width - window_->Width()) / 2, area.y + (area.height - window_->Height()) / 2);
    }
  }
  shownOnce_ = true;
  const bool wasVisible = gtk_widget_get_visible(window_->Window());
  gtk_widget_show(window_->Window());
  if (!wasVisible && OnShow) toolkit::Guarded(this, [&] { OnShow(this); });
}

void TForm::Hide() {
  if (window_->Alive()) gtk_widget_hide(window_->Window());
}

void TForm::Close() { window_->RequestClose(); }
void TForm::Repaint() { window_->Repaint(); }

void TForm::Present(int x, int y, const TBitmap& bitmap) { window_->Present(x, y, bitmap); }
