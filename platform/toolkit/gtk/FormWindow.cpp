#include "platform/toolkit/gtk/FormWindow.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/FormRules.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/Pixels.h"
#include "platform/toolkit/Scale.h"
#include "platform/toolkit/gtk/Native.h"

using toolkit::Guarded;
using toolkit::GuardedDeferred;

namespace {

constexpr const char* kFormKey = "toolkit-form-window";

TShiftState ShiftOf(guint state) {
  TShiftState s;
  if (state & GDK_SHIFT_MASK) s += ssShift;
  if (state & GDK_MOD1_MASK) s += ssAlt;
  if (state & GDK_CONTROL_MASK) s += ssCtrl;
  if (state & GDK_BUTTON1_MASK) s += ssLeft;
  if (state & GDK_BUTTON3_MASK) s += ssRight;
  if (state & GDK_BUTTON2_MASK) s += ssMiddle;
  return s;
}

guint ButtonMask(guint button) {
  switch (button) {
    case 1: return GDK_BUTTON1_MASK;
    case 2: return GDK_BUTTON2_MASK;
    case 3: return GDK_BUTTON3_MASK;
    default: return 0;
  }
}

bool MouseButtonOf(guint button, TMouseButton& result) {
  switch (button) {
    case 1: result = mbLeft; return true;
    case 2: result = mbMiddle; return true;
    case 3: result = mbRight; return true;
    default: return false;
  }
}

// The virtual key code of a key; 0 for keys without one.
std::uint16_t VirtualKeyOf(guint keyval) {
  // Letters, digits and space share their codes with ASCII.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return static_cast<std::uint16_t>(keyval - GDK_KEY_a + 'A');
  if ((keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) || (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) ||
      keyval == GDK_KEY_space)
    return static_cast<std::uint16_t>(keyval);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return static_cast<std::uint16_t>(VK_F1 + (keyval - GDK_KEY_F1));
  switch (keyval) {
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Left: return VK_LEFT;
    case GDK_KEY_Up: return VK_UP;
    case GDK_KEY_Right: return VK_RIGHT;
    case GDK_KEY_Down: return VK_DOWN;
    case GDK_KEY_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down: return VK_NEXT;
    case GDK_KEY_Home: return VK_HOME;
    case GDK_KEY_End: return VK_END;
    case GDK_KEY_Insert: return VK_INSERT;
    case GDK_KEY_Delete: return VK_DELETE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return VK_MENU;
    case GDK_KEY_Pause: return VK_PAUSE;
    case GDK_KEY_Caps_Lock: return VK_CAPITAL;
    default: return 0;
  }
}

cairo_region_t* RegionOf(const std::vector<TRect>& rects) {
  cairo_region_t* region = cairo_region_create();
  for (const TRect& r : rects) {
    const cairo_rectangle_int_t c{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
    cairo_region_union_rectangle(region, &c);
  }
  return region;
}

}  // namespace

FormWindow::FormWindow(TForm& form)
    : form_(form), window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)), layout_(gtk_fixed_new()) {
  g_object_ref_sink(window_);
  g_object_set_data(G_OBJECT(window_), kFormKey, this);
  // Every pixel comes from the form's own drawing; GTK need not paint a background first.
  gtk_widget_set_app_paintable(window_, TRUE);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_container_add(GTK_CONTAINER(window_), layout_);
  gtk_widget_show(layout_);
  GdkScreen* screen = gtk_widget_get_screen(window_);
  // Without X11's shape, cut-away parts are see-through pixels of a window with an alpha channel.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen); rgba && !toolkit::OnX11())
    gtk_widget_set_visual(window_, rgba);
  gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK |
                                     GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
  g_signal_connect(window_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(window_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(window_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(window_, "enter-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(window_, "leave-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(OnDestroy), this);
  g_signal_connect(window_, "map", G_CALLBACK(OnMapped), this);
  g_signal_connect(window_, "notify::is-active", G_CALLBACK(OnActive), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
  // GTK sets the window's input region itself when it lays the window out (client-side decorations).
  g_signal_connect_after(window_, "size-allocate", G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer self) {
    static_cast<FormWindow*>(self)->CutInput();
  }), this);
  Resize(200, 200);
}

FormWindow::~FormWindow() {
  closing_ = true;
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
  }
  if (image_) cairo_surface_destroy(image_);
  if (backing_) cairo_surface_destroy(backing_);
  if (pending_) cairo_region_destroy(pending_);
  if (shape_) cairo_region_destroy(shape_);
}

FormWindow* FormWindow::Of(HWND handle) {
  return handle ? static_cast<FormWindow*>(g_object_get_data(G_OBJECT(handle), kFormKey)) : nullptr;
}

void FormWindow::Resize(int width, int height) {
  width_ = std::max(width, 1), height_ = std::max(height, 1);
  if (!window_) return;
  gtk_widget_set_size_request(layout_, width_, height_);
  gtk_window_resize(GTK_WINDOW(window_), width_, height_);
  memory_.Forget();
}

void FormWindow::ControlRects(std::vector<TRect>& rects) const {
  rects.clear();
  gtk_container_forall(GTK_CONTAINER(layout_), [](GtkWidget* child, gpointer into) {
    if (!gtk_widget_get_visible(child)) return;
    GtkAllocation a;
    gtk_widget_get_allocation(child, &a);
    static_cast<std::vector<TRect>*>(into)->push_back({a.x, a.y, a.x + a.width, a.y + a.height});
  }, &rects);
}

int FormWindow::Scale() const {
  if (!window_) return 1;
  GdkWindow* window = gtk_widget_get_window(window_);
  return std::max(window ? gdk_window_get_scale_factor(window) : gtk_widget_get_scale_factor(window_), 1);
}

namespace {

// An image of the display's pixels that cairo treats as one of frame pixels: drawn onto a window of the same
// scale it is copied pixel for pixel, never smoothed.
cairo_surface_t* ScaledImage(cairo_surface_t* kept, int width, int height, int scale) {
  if (kept && cairo_image_surface_get_width(kept) == width * scale &&
      cairo_image_surface_get_height(kept) == height * scale) {
    double sx = 0, sy = 0;
    cairo_surface_get_device_scale(kept, &sx, &sy);
    if (sx == scale) return kept;
  }
  if (kept) cairo_surface_destroy(kept);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * scale, height * scale);
  cairo_surface_set_device_scale(image, scale, scale);
  return image;
}

}  // namespace

cairo_surface_t* FormWindow::Converted(const TBitmap& bitmap) {
  const int width = bitmap.Width(), height = bitmap.Height(), scale = Scale();
  image_ = ScaledImage(image_, width, height, scale);
  if (scale > 1) line_.resize(static_cast<std::size_t>(width));
  cairo_surface_flush(image_);
  unsigned char* data = cairo_image_surface_get_data(image_);
  const int stride = cairo_image_surface_get_stride(image_);
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * scale * stride);
    if (scale == 1) {
      RowToXrgb(bitmap, y, out);
      continue;
    }
    RowToXrgb(bitmap, y, line_.data());
    toolkit::WidenRow(line_.data(), width, scale, out);
    for (int copy = 1; copy < scale; ++copy)
      std::memcpy(data + (static_cast<std::size_t>(y) * scale + copy) * stride, out,
                  static_cast<std::size_t>(width) * scale * sizeof(std::uint32_t));
  }
  cairo_surface_mark_dirty(image_);
  return image_;
}

void FormWindow::Present(int x, int y, const TBitmap& bitmap) {
  if (!window_ || bitmap.Width() <= 0 || bitmap.Height() <= 0 || !bitmap.Bits()) return;
  if (painter_) {
    // The window system asked for this paint: what the window shows is no longer only what was handed over.
    memory_.Forget();
    cairo_set_source_surface(painter_, Converted(bitmap), x, y);
    cairo_paint(painter_);
    return;
  }
  if (!gtk_widget_get_mapped(window_)) return;
  // What a frame needs is kept from frame to frame: a steady frame allocates nothing.
  ControlRects(controlsNow_);
  // A control that moved or went leaves pixels of its own where the frame belongs.
  if (controlsNow_ != controls_) memory_.Forget();
  controls_.swap(controlsNow_);
  memory_.Changes(bitmap, x, y, changed_);
  toolkit::CutRects(changed_, {0, 0, width_, height_}, controls_);
  if (changed_.empty()) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(window_);
  if (bitmap.PixelFormat() == TPixelFormat::pf15bit && x11_.Ready(gdkWindow)) {
    x11_.Put(bitmap, x, y, changed_, Scale());
    return;
  }
  cairo_region_t* region = RegionOf(changed_);
  // Elsewhere the frame goes into an image the window's paint shows, and the paint runs now.
  backing_ = ScaledImage(backing_, width_, height_, Scale());
  cairo_t* cr = cairo_create(backing_);
  gdk_cairo_region(cr, region);
  cairo_clip(cr);
  cairo_set_source_surface(cr, Converted(bitmap), x, y);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (pending_) cairo_region_union(pending_, region);
  else pending_ = cairo_region_copy(region);
  gdk_window_invalidate_region(gdkWindow, region, FALSE);
  cairo_region_destroy(region);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(gdkWindow, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void FormWindow::Repaint() {
  if (!window_ || !gtk_widget_get_mapped(window_)) return;
  gtk_widget_queue_draw(window_);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(gtk_widget_get_window(window_), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

gboolean FormWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  static_cast<FormWindow*>(self)->Paint(cr);
  // The controls draw themselves after.
  return FALSE;
}

void FormWindow::Paint(cairo_t* cr) {
  cairo_save(cr);
  if (!toolkit::OnX11()) {
    // Outside the shape the window is see-through.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    if (shape_) {
      gdk_cairo_region(cr, shape_);
      cairo_clip(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  cairo_region_t* rest = cairo_region_create();
  if (clip->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < clip->num_rectangles; ++i) {
      const cairo_rectangle_t& r = clip->rectangles[i];
      const cairo_rectangle_int_t c{int(r.x), int(r.y), int(r.width), int(r.height)};
      cairo_region_union_rectangle(rest, &c);
    }
  } else {
    const cairo_rectangle_int_t all{0, 0, width_, height_};
    cairo_region_union_rectangle(rest, &all);
  }
  cairo_rectangle_list_destroy(clip);
  if (pending_ && backing_) {
    // Frames handed over since the last paint.
    cairo_save(cr);
    gdk_cairo_region(cr, pending_);
    cairo_clip(cr);
    cairo_set_source_surface(cr, backing_, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_region_subtract(rest, pending_);
    cairo_region_destroy(pending_);
    pending_ = nullptr;
  }
  if (!cairo_region_is_empty(rest)) {
    // Whatever paints these parts, the window no longer shows only handed-over frames.
    memory_.Forget();
    gdk_cairo_region(cr, rest);
    cairo_clip(cr);
    painter_ = cr;
    if (form_.OnEraseBackground) {
      GuardedDeferred([&] { form_.OnEraseBackground(&form_); });
    } else {
      const TColor c = form_.Color();
      cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
      cairo_paint(cr);
    }
    if (form_.OnPaint) GuardedDeferred([&] { form_.OnPaint(&form_); });
    painter_ = nullptr;
  }
  cairo_region_destroy(rest);
  cairo_restore(cr);
}

void FormWindow::SetShape(const std::vector<TRect>& visible) {
  if (shape_) cairo_region_destroy(shape_);
  shape_ = visible.empty() ? nullptr : RegionOf(visible);
  if (!window_) return;
  // X11 cuts the window itself; elsewhere only input is cut and the paint leaves the rest see-through.
  if (toolkit::OnX11()) gtk_widget_shape_combine_region(window_, shape_);
  gtk_widget_input_shape_combine_region(window_, shape_);
  CutInput();
  memory_.Forget();
  gtk_widget_queue_draw(window_);
}

void FormWindow::CutInput() {
  // After GTK's own region, so that cut-away parts take no input on any window system.
  if (GdkWindow* window = window_ ? gtk_widget_get_window(window_) : nullptr)
    gdk_window_input_shape_combine_region(window, shape_, 0, 0);
}

bool FormWindow::OwnArea(GdkWindow* window) const { return window_ && window == gtk_widget_get_window(window_); }

bool FormWindow::InShape(int x, int y) const {
  // The window system keeps cut-away parts from us; where it cannot, we ignore them ourselves.
  return !shape_ || cairo_region_contains_point(shape_, x, y);
}

THitTest FormWindow::HitTest(int x, int y) {
  THitTest result = htClient;
  if (form_.OnHitTest) Guarded(&form_, [&] { form_.OnHitTest(&form_, x, y, result); });
  return result;
}

gboolean FormWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<FormWindow*>(data);
  // The second press of a double-click is told from the press itself, below; GTK's extra event adds nothing.
  if (event->type != GDK_BUTTON_PRESS || !self->OwnArea(event->window)) return FALSE;
  const int x = static_cast<int>(event->x), y = static_cast<int>(event->y);
  if (!self->InShape(x, y)) return FALSE;
  if (self->HitTest(x, y) == htCaption) {
    if (event->button == 1)
      gtk_window_begin_move_drag(GTK_WINDOW(self->window_), 1, static_cast<int>(event->x_root),
                                 static_cast<int>(event->y_root), event->time);
    return TRUE;
  }
  TMouseButton button;
  if (!MouseButtonOf(event->button, button)) return TRUE;
  gint doubleTime = 400, doubleDistance = 5;
  g_object_get(gtk_widget_get_settings(self->window_), "gtk-double-click-time", &doubleTime,
               "gtk-double-click-distance", &doubleDistance, nullptr);
  const bool second = !self->lastWasDouble_ && self->lastPressButton_ == event->button &&
                      event->time - self->lastPressTime_ <= static_cast<guint32>(doubleTime) &&
                      std::abs(x - self->lastPressX_) <= doubleDistance && std::abs(y - self->lastPressY_) <= doubleDistance;
  self->lastWasDouble_ = second;
  self->lastPressButton_ = event->button;
  self->lastPressTime_ = event->time;
  self->lastPressX_ = x, self->lastPressY_ = y;
  // The state is the one before this press; the shift state holds the button pressed too.
  TShiftState shift = ShiftOf(event->state | ButtonMask(event->button));
  if (second) shift += ssDouble;
  self->presses_.Press(self->form_, button, shift, x, y);
  return TRUE;
}

gboolean FormWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<FormWindow*>(data);
  TMouseButton button;
  if (!MouseButtonOf(event->button, button)) return FALSE;
  // Coordinates of the form's own area, wherever the release happened.
  gint ox = 0, oy = 0, wx = 0, wy = 0;
  gdk_window_get_origin(gtk_widget_get_window(self->window_), &ox, &oy);
  wx = static_cast<int>(event->x_root) - ox, wy = static_cast<int>(event->y_root) - oy;
  // The state is the one before this release: the released button is no longer held.
  const TShiftState shift = ShiftOf(event->state & ~ButtonMask(event->button));
  return self->presses_.Release(self->form_, button, shift, wx, wy);
}

gboolean FormWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<FormWindow*>(data);
  if (!self->OwnArea(event->window)) return FALSE;
  const int x = static_cast<int>(event->x), y = static_cast<int>(event->y);
  if (x < 0 || y < 0 || x >= self->width_ || y >= self->height_ || !self->InShape(x, y)) return FALSE;
  TForm& form = self->form_;
  if (self->HitTest(x, y) == htClient && form.OnMouseMove) {
    const TShiftState shift = ShiftOf(event->state);
    Guarded(&form, [&] { form.OnMouseMove(&form, shift, x, y); });
  }
  return TRUE;
}

gboolean FormWindow::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  auto* self = static_cast<FormWindow*>(data);
  if (!self->OwnArea(event->window)) return FALSE;
  if (event->type == GDK_LEAVE_NOTIFY) {
    // Off the window, or onto one of its controls (an inferior window).
    self->MouseLeft();
  } else {
    const int x = static_cast<int>(event->x), y = static_cast<int>(event->y);
    if (x >= 0 && y >= 0 && x < self->width_ && y < self->height_ && self->InShape(x, y)) self->HitTest(x, y);
  }
  return FALSE;
}

void FormWindow::MouseLeft() {
  if (form_.OnMouseLeave) Guarded(&form_, [&] { form_.OnMouseLeave(&form_); });
}

gboolean FormWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<FormWindow*>(data);
  TForm& form = self->form_;
  const std::uint16_t code = VirtualKeyOf(event->keyval);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(self->window_));
  const bool controlHasIt = focus && focus != self->window_ && gtk_widget_is_visible(focus) &&
                            gtk_widget_is_sensitive(focus);
  // A key's shift state holds the modifier keys only, never mouse buttons. X reports the modifiers held
  // before the key went down; a modifier key counts itself, as the other window systems report it.
  const guint itself = code == VK_SHIFT ? GDK_SHIFT_MASK : code == VK_CONTROL ? GDK_CONTROL_MASK
                       : code == VK_MENU ? GDK_MOD1_MASK : 0;
  const TShiftState shift = ShiftOf((event->state | itself) & (GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_CONTROL_MASK));
  if (controlHasIt) {
    // A focused control's keys belong to it; the form sees them only by preview, first.
    std::uint16_t key = code;
    return code != 0 && toolkit::PreviewKey(form, key, shift);
  }
  if (code == 0 || !form.OnKeyDown) return FALSE;
  std::uint16_t key = code;
  Guarded(&form, [&] { form.OnKeyDown(&form, key, shift); });
  return TRUE;
}

gboolean FormWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<FormWindow*>(data)->RequestClose();
  // The window stays until the form goes; closing hides it.
  return TRUE;
}

void FormWindow::RequestClose() {
  if (!window_) return;
  const toolkit::CloseOutcome outcome = toolkit::AskClose(form_);
  // The handler may have lost the window meanwhile.
  if (!window_) return;
  // A closed main form leaves the screen at once too, as on the other window systems, not when the run ends.
  if (outcome == toolkit::CloseOutcome::Minimize) gtk_window_iconify(GTK_WINDOW(window_));
  else if (outcome != toolkit::CloseOutcome::Keep) gtk_widget_hide(window_);
}

void FormWindow::OnDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<FormWindow*>(data);
  if (self->closing_) return;
  // Destroyed from outside (the window system took the window away): the form has no window any more, and a
  // main form without one ends the run as closing it does.
  g_signal_handlers_disconnect_by_data(self->window_, self);
  g_object_unref(self->window_);
  self->window_ = nullptr;
  toolkit::WindowLost(self->form_);
}

void FormWindow::OnMapped(GtkWidget*, gpointer data) {
  auto* self = static_cast<FormWindow*>(data);
  // Without a window manager nobody hands a new window the keyboard; the frame timer waits for an active one.
  GdkWindow* window = gtk_widget_get_window(self->window_);
  if (window && toolkit::OnX11()) gdk_window_focus(window, GDK_CURRENT_TIME);
  self->CutInput();
  self->memory_.Forget();
}

void FormWindow::OnScaleChanged(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<FormWindow*>(data);
  // Frames kept or sent at the old scale no longer match the window's pixels: the whole window is drawn anew.
  if (self->pending_) cairo_region_destroy(self->pending_);
  self->pending_ = nullptr;
  self->memory_.Forget();
  gtk_widget_queue_draw(self->window_);
}

void FormWindow::OnActive(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<FormWindow*>(data);
  if (gtk_window_is_active(GTK_WINDOW(self->window_))) toolkit::ApplicationActivated();
}
