// TControl on GTK: a widget in the form's fixed layout, coloured through a style sheet of its own.
#include "platform/toolkit/Control.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "platform/toolkit/gtk/FormWindow.h"

namespace {

GtkWidget* W(HWND h) { return static_cast<GtkWidget*>(h); }

constexpr const char* kStyleKey = "toolkit-style";

std::string Hex(TColor c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

void AddStyle(GtkWidget* widget, gpointer provider) {
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The control's inner parts (a list's rows, a drop-down's button) take the same look.
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), AddStyle, provider);
}

GtkCssProvider* StyleOf(GtkWidget* widget) {
  auto* provider = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(widget), kStyleKey));
  if (provider) return provider;
  provider = gtk_css_provider_new();
  g_object_set_data_full(G_OBJECT(widget), kStyleKey, provider, g_object_unref);
  AddStyle(widget, provider);
  return provider;
}

}  // namespace

TControl::~TControl() {
  if (widget_) {
    gtk_widget_destroy(W(widget_));
    g_object_unref(W(widget_));
  }
}

void TControl::Adopt(HWND Widget) {
  widget_ = Widget;
  g_object_ref_sink(W(Widget));
  FormWindow* window = FormWindow::Of(ParentHandle());
  if (window) gtk_fixed_put(GTK_FIXED(window->Layout()), W(Widget), 0, 0);
  gtk_widget_show_all(W(Widget));
}

int TControl::Left() const {
  int x = 0;
  if (GtkWidget* parent = gtk_widget_get_parent(W(widget_))) gtk_container_child_get(GTK_CONTAINER(parent), W(widget_), "x", &x, nullptr);
  return x;
}

int TControl::Top() const {
  int y = 0;
  if (GtkWidget* parent = gtk_widget_get_parent(W(widget_))) gtk_container_child_get(GTK_CONTAINER(parent), W(widget_), "y", &y, nullptr);
  return y;
}

int TControl::Width() const {
  int w = 0, h = 0;
  gtk_widget_get_size_request(W(widget_), &w, &h);
  return w;
}

int TControl::Height() const {
  int w = 0, h = 0;
  gtk_widget_get_size_request(W(widget_), &w, &h);
  return h;
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  if (GtkWidget* parent = gtk_widget_get_parent(W(widget_))) gtk_fixed_move(GTK_FIXED(parent), W(widget_), Left, Top);
  gtk_widget_set_size_request(W(widget_), Width, Height);
}

bool TControl::Visible() const { return gtk_widget_get_visible(W(widget_)); }
void TControl::ShowWidget(bool Visible) { gtk_widget_set_visible(W(widget_), Visible); }

bool TControl::Enabled() const { return gtk_widget_get_sensitive(W(widget_)); }
void TControl::EnableWidget(bool Enabled) { gtk_widget_set_sensitive(W(widget_), Enabled); }

void TControl::DropFocus() {
  // GTK would leave the keyboard with a control nobody can see or use; the keys belong to the form then.
  GtkWidget* top = gtk_widget_get_toplevel(W(widget_));
  if (!GTK_IS_WINDOW(top)) return;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  if (focus && (focus == W(widget_) || gtk_widget_is_ancestor(focus, W(widget_))))
    gtk_window_set_focus(GTK_WINDOW(top), nullptr);
}

void TControl::SetFontHeight(int Pixels) {
  fontHeight_ = Pixels;
  lookSet_ = true;
  ApplyLook();
}

void TControl::ApplyLook() {
  if (!lookSet_) return;
  std::string css = "* { background-color: " + Hex(color_) + "; background-image: none; }\n";
  // Disabled text keeps the theme's dimmed colour, chosen rows their highlight.
  css += "*:not(:disabled):not(:selected) { color: " + Hex(fontColor_) + "; }\n";
  css += "*:selected { background-color: @theme_selected_bg_color; }\n";
  if (fontHeight_ > 0) css += "* { font-size: " + std::to_string(fontHeight_) + "px; }\n";
  gtk_css_provider_load_from_data(StyleOf(W(widget_)), css.c_str(), -1, nullptr);
}

namespace {

// The widget that takes the keyboard: the control's first part that can, else the control itself. A part comes
// first: a scrolled window can take the keyboard too, but keys given to it never reach the list inside.
GtkWidget* Focusable(GtkWidget* widget) {
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && !found; c = c->next) {
      GtkWidget* inner = Focusable(GTK_WIDGET(c->data));
      if (gtk_widget_get_can_focus(inner)) found = inner;
    }
    g_list_free(children);
  }
  return found ? found : widget;
}

}  // namespace

void TControl::SetFocus() { gtk_widget_grab_focus(Focusable(W(widget_))); }

bool TControl::Focused() const {
  GtkWidget* top = gtk_widget_get_toplevel(W(widget_));
  if (!GTK_IS_WINDOW(top)) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  return focus && (focus == W(widget_) || gtk_widget_is_ancestor(focus, W(widget_)));
}
