// TForm on GTK: a top-level GtkWindow with a fixed layout for the controls.
#include "platform/toolkit/Form.h"

#include <gdk/gdkx.h>

#include "platform/toolkit/FormBackend.h"
#include "platform/toolkit/gtk/FormWindow.h"

namespace toolkit {

FormWindow* CreateFormWindow(TForm& form) { return new FormWindow(form); }
void DestroyFormWindow(FormWindow* window) { delete window; }

TRect WorkArea(const FormWindow& window) {
  GdkDisplay* display = gtk_widget_get_display(window.Window());
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, window.Width(), window.Height()};
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

void OuterSize(const FormWindow& window, int& width, int& height) {
  width = window.Width();
  height = window.Height();
}

void ShowFormWindow(FormWindow& window) { gtk_widget_show(window.Window()); }
void AfterFormShown(FormWindow&) {}
void Present(FormWindow& window, int x, int y, const TBitmap& bitmap) { window.Present(x, y, bitmap); }

}  // namespace toolkit

HWND TForm::Handle() const { return window_->Alive() ? window_->Window() : nullptr; }

void TForm::ShowTitle(const std::string& Title) {
  if (!window_->Alive()) return;
  // An installation puts its progress into the title, and the window may be gone on the server before its
  // destruction reaches us (destroyed from outside): the failed property change is GDK's to ignore, whenever
  // its error is read, and the destruction ends the run when it arrives.
  GdkDisplay* display = gtk_widget_get_display(window_->Window());
  const bool x11 = GDK_IS_X11_DISPLAY(display);
  if (x11) gdk_x11_display_error_trap_push(display);
  gtk_window_set_title(GTK_WINDOW(window_->Window()), Title.c_str());
  if (x11) gdk_x11_display_error_trap_pop_ignored(display);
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

void TForm::Hide() {
  if (window_->Alive()) gtk_widget_hide(window_->Window());
}

void TForm::Close() { window_->RequestClose(); }
void TForm::Repaint() { window_->Repaint(); }
