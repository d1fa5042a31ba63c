// The driving layer over the GTK backend on an X display (Xvfb in the suites): pointer and keys go in through
// the XTEST extension on GDK's own connection, so they take the path a user's input takes, window-manager
// moves and pointer grabs included; dialogs are found among GTK's top-level windows.
#include "tests/support/Drive.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/toolkit/Control.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/Types.h"

// GTK, its font and accessibility libraries and Xlib keep caches alive until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libglib\nleak:libgobject\nleak:libgtk-3\nleak:libgdk-3\nleak:libpango\n"
         "leak:libcairo\nleak:libX11\nleak:libxcb\nleak:libharfbuzz\nleak:libgio\nleak:libdbus\n";
}

namespace drive {

namespace {

Display* X() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) throw std::runtime_error("the suite needs an X display");
  return gdk_x11_display_get_xdisplay(display);
}

GtkWidget* WidgetOf(const TForm& form) { return static_cast<GtkWidget*>(form.Handle()); }

// GDK holds input back while a window's frame is under way: from the frame's start (flush-events) to its end
// (resume-events), and the frame's paint may wait for the next frame time. The frame clocks in that stretch.
std::set<GdkFrameClock*> framesUnderWay;
// Frames begun so far: pointer motion waits for the next frame of its window to be handed on.
unsigned framesBegun = 0;

void WatchFrames() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(w->data));
    GdkFrameClock* clock = window ? gdk_window_get_frame_clock(window) : nullptr;
    if (!clock || g_object_get_data(G_OBJECT(clock), "drive-watched")) continue;
    g_object_set_data(G_OBJECT(clock), "drive-watched", GINT_TO_POINTER(1));
    g_signal_connect(clock, "flush-events", G_CALLBACK(+[](GdkFrameClock* c, gpointer) {
      framesUnderWay.insert(c);
      ++framesBegun;
    }),
                     nullptr);
    g_signal_connect(clock, "resume-events", G_CALLBACK(+[](GdkFrameClock* c, gpointer) { framesUnderWay.erase(c); }),
                     nullptr);
    g_object_weak_ref(G_OBJECT(clock), [](gpointer, GObject* gone) {
      framesUnderWay.erase(reinterpret_cast<GdkFrameClock*>(gone));
    }, nullptr);
  }
  g_list_free(windows);
}

// Everything already waiting, and what the requests sent so far bring back. The server queues fake input and
// delivers it once it next waits for work, which may be after it has answered the first round trip: the second
// one comes back only behind the events. Input held back by a frame under way is handled once the frame ends.
void Settle() {
  WatchFrames();
  for (int trip = 0; trip < 2; ++trip) {
    XSync(X(), False);
    for (int round = 0; round < 1000 && g_main_context_iteration(nullptr, FALSE); ++round) {
    }
    // A frame lasts until the next frame time at most; one that never ends (its window went) holds nothing long.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (!framesUnderWay.empty() && std::chrono::steady_clock::now() < deadline)
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
    for (int round = 0; round < 1000 && g_main_context_iteration(nullptr, FALSE); ++round) {
    }
  }
}

int ScaleOf(GdkWindow* window) { return std::max(gdk_window_get_scale_factor(window), 1); }

// Where a window's top-left pixel lies on the screen in the display's own pixels, which the input sent to the
// server counts in: GDK's coordinates are those divided by the scale factor.
void DeviceOrigin(GdkWindow* window, int& x, int& y) {
  ::Window child = 0;
  XTranslateCoordinates(X(), GDK_WINDOW_XID(window), DefaultRootWindow(X()), 0, 0, &x, &y, &child);
}

// A point of a window (GDK's coordinates) on the screen, in the middle of the square of display pixels it
// stands for.
void WindowPointToScreen(GdkWindow* window, int x, int y, int& sx, int& sy) {
  int ox = 0, oy = 0;
  DeviceOrigin(window, ox, oy);
  const int scale = ScaleOf(window);
  sx = ox + x * scale + scale / 2;
  sy = oy + y * scale + scale / 2;
}

void ToScreen(const TForm& form, int x, int y, int& sx, int& sy) {
  Settle();
  WindowPointToScreen(gtk_widget_get_window(WidgetOf(form)), x, y, sx, sy);
}

void PointerTo(int sx, int sy) {
  const unsigned before = framesBegun;
  XTestFakeMotionEvent(X(), -1, sx, sy, CurrentTime);
  Settle();
  // GDK hands pointer motion on at the next frame of the window under it, which a window drawing nothing of
  // its own starts only for that motion; a few frame times at most.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
  while (framesBegun == before && std::chrono::steady_clock::now() < deadline)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
  Settle();
}

unsigned ButtonNumber(Button button) {
  switch (button) {
    case Button::Middle: return 2;
    case Button::Right: return 3;
    default: return 1;
  }
}

void KeyCodeEvent(KeySym sym, bool down) {
  const KeyCode code = XKeysymToKeycode(X(), sym);
  if (code == 0) throw std::runtime_error("no key for that symbol on this display");
  XTestFakeKeyEvent(X(), code, down, CurrentTime);
}

void Modifiers(unsigned modifiers, bool down) {
  if (modifiers & kShift) KeyCodeEvent(XK_Shift_L, down);
  if (modifiers & kCtrl) KeyCodeEvent(XK_Control_L, down);
  if (modifiers & kAlt) KeyCodeEvent(XK_Alt_L, down);
}

KeySym SymbolOf(uint16_t key) {
  switch (key) {
    case VK_BACK: return XK_BackSpace;
    case VK_TAB: return XK_Tab;
    case VK_RETURN: return XK_Return;
    case VK_SHIFT: return XK_Shift_L;
    case VK_CONTROL: return XK_Control_L;
    case VK_MENU: return XK_Alt_L;
    case VK_ESCAPE: return XK_Escape;
    case VK_SPACE: return XK_space;
    case VK_PRIOR: return XK_Prior;
    case VK_NEXT: return XK_Next;
    case VK_END: return XK_End;
    case VK_HOME: return XK_Home;
    case VK_LEFT: return XK_Left;
    case VK_UP: return XK_Up;
    case VK_RIGHT: return XK_Right;
    case VK_DOWN: return XK_Down;
    case VK_INSERT: return XK_Insert;
    case VK_DELETE: return XK_Delete;
    default: break;
  }
  if (key >= 'A' && key <= 'Z') return XK_a + (key - 'A');
  if (key >= '0' && key <= '9') return XK_0 + (key - '0');
  if (key >= VK_F1 && key <= VK_F12) return XK_F1 + (key - VK_F1);
  throw std::runtime_error("a key the driving layer cannot press");
}

// The last press, where the pointer was on the screen: a press close to it in time and place would be taken
// for the second half of a double-click.
struct LastPress {
  std::chrono::steady_clock::time_point when;
  Button button = Button::Left;
  int x = 0, y = 0;
} lastPress;

// Makes the press about to be sent a press of its own: one that would join the previous one into a
// double-click waits until the window system's double-click time has passed, as a hand would.
void SinglePress(Button button) {
  int x = 0, y = 0;
  Window root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(X(), DefaultRootWindow(X()), &root, &child, &x, &y, &wx, &wy, &mask);
  gint doubleTime = 400, doubleDistance = 5;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleTime, "gtk-double-click-distance",
               &doubleDistance, nullptr);
  const auto apart = std::chrono::milliseconds(doubleTime + 50);
  const auto since = std::chrono::steady_clock::now() - lastPress.when;
  if (lastPress.button == button && std::abs(x - lastPress.x) <= doubleDistance &&
      std::abs(y - lastPress.y) <= doubleDistance && since < apart)
    Wait(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(apart - since).count()) + 1);
  lastPress = {std::chrono::steady_clock::now(), button, x, y};
}

// The press has been handled: the server stamped it before now, however late a loaded machine delivered it.
void Handled() { lastPress.when = std::chrono::steady_clock::now(); }

// The release of a click whose press is still being handled.
std::function<void()> pendingRelease;

void FinishClick() {
  if (!pendingRelease) return;
  const std::function<void()> release = std::move(pendingRelease);
  pendingRelease = nullptr;
  release();
}

// The program's modal dialog that is on screen, if any.
GtkDialog* ModalDialog() {
  GtkDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next)
    if (GTK_IS_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)) && gtk_window_get_modal(GTK_WINDOW(w->data)))
      found = GTK_DIALOG(w->data);
  g_list_free(windows);
  return found;
}

// The input dialog's line and prompt: an entry and a label in its content area.
template <class Widget>
Widget* ChildOf(GtkDialog* dialog, GType type) {
  Widget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_content_area(dialog)));
  for (GList* c = children; c && !found; c = c->next)
    if (G_TYPE_CHECK_INSTANCE_TYPE(c->data, type)) found = reinterpret_cast<Widget*>(c->data);
  g_list_free(children);
  return found;
}

unsigned IconOf(GtkMessageType type) {
  switch (type) {
    case GTK_MESSAGE_ERROR: return MB_ICONERROR;
    case GTK_MESSAGE_QUESTION: return MB_ICONQUESTION;
    case GTK_MESSAGE_WARNING: return MB_ICONWARNING;
    case GTK_MESSAGE_INFO: return MB_ICONINFORMATION;
    default: return 0;
  }
}

// The toolkit's answers are the message boxes' response codes; the input dialog answers with GTK's own.
int ResponseOf(GtkDialog* dialog, int answer) {
  if (GTK_IS_MESSAGE_DIALOG(dialog)) return answer;
  return answer == IDOK ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL;
}

bool Has(GtkDialog* dialog, int answer) {
  return gtk_dialog_get_widget_for_response(dialog, ResponseOf(dialog, answer)) != nullptr;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    Settle();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE) || (g_usleep(1000), true);
  }
}

void Wait(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

void Later(int ms, std::function<void()> call) {
  auto* held = new std::function<void()>(std::move(call));
  g_timeout_add(static_cast<guint>(ms), [](gpointer data) -> gboolean {
    std::unique_ptr<std::function<void()>> due(static_cast<std::function<void()>*>(data));
    (*due)();
    return G_SOURCE_REMOVE;
  }, held);
}

Every::Every(int intervalMs, std::function<void()> call) : call_(std::move(call)) {
  source_ = g_timeout_add(static_cast<guint>(intervalMs), [](gpointer self) -> gboolean {
    static_cast<Every*>(self)->call_();
    return G_SOURCE_CONTINUE;
  }, this);
}

Every::~Every() { g_source_remove(source_); }

bool Exposed(const TForm& form) {
  GtkWidget* window = WidgetOf(form);
  if (!window || !gtk_widget_get_mapped(window)) return false;
  XWindowAttributes attributes{};
  return XGetWindowAttributes(X(), GDK_WINDOW_XID(gtk_widget_get_window(window)), &attributes) &&
         attributes.map_state == IsViewable;
}

void ShowForm(TForm& form, int width, int height) {
  form.SetBorderStyle(bsNone);
  form.SetClientSize(width, height);
  form.Show();
  if (!WaitFor([&] { return Exposed(form); })) throw std::runtime_error("the form did not come on screen");
  // Without a window manager the shown window takes the keyboard itself; wait until it has.
  WaitFor([&] { return gtk_window_is_active(GTK_WINDOW(WidgetOf(form))) != FALSE; }, 1000);
}

void SetScreenScale(int factor) {
  gdk_x11_display_set_window_scale(gdk_display_get_default(), factor);
  Settle();
}

int Scale(const TForm& form) {
  GtkWidget* window = WidgetOf(form);
  return window ? std::max(gtk_widget_get_scale_factor(window), 1) : 1;
}

void Origin(const TForm& form, int& x, int& y) {
  Settle();
  gdk_window_get_origin(gtk_widget_get_window(WidgetOf(form)), &x, &y);
}

void Move(TForm& form, int x, int y) {
  int sx = 0, sy = 0;
  ToScreen(form, x, y, sx, sy);
  PointerTo(sx, sy);
}

void Press(TForm& form, int x, int y, Button button, unsigned modifiers) {
  Move(form, x, y);
  SinglePress(button);
  Modifiers(modifiers, true);
  XTestFakeButtonEvent(X(), ButtonNumber(button), True, CurrentTime);
  Modifiers(modifiers, false);
  Settle();
  Handled();
}

void Release(TForm& form, int x, int y, Button button) {
  Move(form, x, y);
  XTestFakeButtonEvent(X(), ButtonNumber(button), False, CurrentTime);
  Settle();
}

void Click(TForm& form, int x, int y, Button button, unsigned modifiers) {
  Move(form, x, y);
  SinglePress(button);
  const unsigned number = ButtonNumber(button);
  Modifiers(modifiers, true);
  XTestFakeButtonEvent(X(), number, True, CurrentTime);
  Modifiers(modifiers, false);
  // The release follows once the press is being handled, as from a hand: a press that starts a window move sees
  // its release after the move has begun, and one that starts a long operation (a run, a dialog) sees it
  // during that operation, from the loop the operation runs, before any later input.
  pendingRelease = [number] {
    XTestFakeButtonEvent(X(), number, False, CurrentTime);
    XFlush(X());
  };
  Later(1, FinishClick);
  Settle();
  Handled();
  FinishClick();
  Settle();
}

void DoubleClick(TForm& form, int x, int y) {
  Move(form, x, y);
  SinglePress(Button::Left);
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(X(), 1, True, CurrentTime);
    Settle();
    XTestFakeButtonEvent(X(), 1, False, CurrentTime);
    Settle();
  }
  lastPress.when = std::chrono::steady_clock::time_point{};
}

void Drag(TForm& form, int x, int y, int toX, int toY) {
  int sx = 0, sy = 0, ex = 0, ey = 0;
  ToScreen(form, x, y, sx, sy);
  ToScreen(form, toX, toY, ex, ey);
  PointerTo(sx, sy);
  SinglePress(Button::Left);
  XTestFakeButtonEvent(X(), 1, True, CurrentTime);
  Settle();
  Handled();
  PointerTo(ex, ey);
  XTestFakeButtonEvent(X(), 1, False, CurrentTime);
  Settle();
}

// The fake input is in the program's queue once the server has sent it, which the second round trip shows;
// nothing here handles it.
void Delivered() {
  XSync(X(), False);
  XSync(X(), False);
}

void PostClick(TForm& form, int x, int y) {
  FinishClick();
  // Where the window lies as far as the program knows now: nothing may be handled here.
  int sx = 0, sy = 0;
  WindowPointToScreen(gtk_widget_get_window(WidgetOf(form)), x, y, sx, sy);
  XTestFakeMotionEvent(X(), -1, sx, sy, CurrentTime);
  XTestFakeButtonEvent(X(), 1, True, CurrentTime);
  XTestFakeButtonEvent(X(), 1, False, CurrentTime);
  Delivered();
  lastPress = {std::chrono::steady_clock::now(), Button::Left, sx, sy};
}

void PostKey(uint16_t key) {
  FinishClick();
  KeyCodeEvent(SymbolOf(key), true);
  KeyCodeEvent(SymbolOf(key), false);
  Delivered();
}

void Leave() {
  // A corner of the screen that none of the program's windows covers.
  Screen* screen = DefaultScreenOfDisplay(X());
  const int corners[4][2] = {{WidthOfScreen(screen) - 1, HeightOfScreen(screen) - 1},
                             {0, HeightOfScreen(screen) - 1},
                             {WidthOfScreen(screen) - 1, 0},
                             {0, 0}};
  GList* windows = gtk_window_list_toplevels();
  for (const auto& corner : corners) {
    bool covered = false;
    for (GList* w = windows; w && !covered; w = w->next) {
      GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->data));
      if (!gdk || !gtk_widget_get_mapped(GTK_WIDGET(w->data))) continue;
      int x = 0, y = 0;
      DeviceOrigin(gdk, x, y);
      const int scale = ScaleOf(gdk);
      covered = corner[0] >= x && corner[1] >= y && corner[0] < x + gdk_window_get_width(gdk) * scale &&
                corner[1] < y + gdk_window_get_height(gdk) * scale;
    }
    if (!covered) {
      g_list_free(windows);
      PointerTo(corner[0], corner[1]);
      return;
    }
  }
  g_list_free(windows);
  throw std::runtime_error("every corner of the screen is covered");
}

void Enter(TControl& control) {
  GtkWidget* widget = static_cast<GtkWidget*>(control.Handle());
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, sx = 0, sy = 0;
  gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                   gtk_widget_get_allocated_height(widget) / 2, &x, &y);
  WindowPointToScreen(gtk_widget_get_window(top), x, y, sx, sy);
  PointerTo(sx, sy);
}

// A window manager gives the keyboard to a dialog that comes up; the suites run without one.
void KeyboardToDialog() {
  GtkDialog* dialog = ModalDialog();
  if (!dialog || gtk_window_is_active(GTK_WINDOW(dialog))) return;
  XSetInputFocus(X(), GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(dialog))), RevertToParent, CurrentTime);
  WaitFor([dialog] { return gtk_window_is_active(GTK_WINDOW(dialog)) != FALSE; }, 1000);
}

void Key(uint16_t key, unsigned modifiers) {
  Settle();
  KeyboardToDialog();
  Modifiers(modifiers, true);
  KeyCodeEvent(SymbolOf(key), true);
  KeyCodeEvent(SymbolOf(key), false);
  Modifiers(modifiers, false);
  Settle();
}

void Type(const std::string& text) {
  KeyboardToDialog();
  for (const char c : text) {
    const char name[2] = {c, 0};
    KeySym sym = c == ' ' ? XK_space : c == '_' ? XK_underscore : c == '-' ? XK_minus : c == '.' ? XK_period
                                                                                                : XStringToKeysym(name);
    const KeyCode code = XKeysymToKeycode(X(), sym);
    if (code == 0) throw std::runtime_error("a character the driving layer cannot type");
    // A symbol on the key's shifted level needs Shift held.
    const bool shifted = XkbKeycodeToKeysym(X(), code, 0, 0) != sym;
    if (shifted) KeyCodeEvent(XK_Shift_L, true);
    XTestFakeKeyEvent(X(), code, True, CurrentTime);
    XTestFakeKeyEvent(X(), code, False, CurrentTime);
    if (shifted) KeyCodeEvent(XK_Shift_L, false);
  }
  Settle();
}

bool Focused(const TControl& control) {
  Settle();
  // The keyboard may sit on a part of the control (the list inside a scrolled window).
  GtkWidget* widget = static_cast<GtkWidget*>(control.Handle());
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  if (!GTK_IS_WINDOW(top) || !gtk_window_is_active(GTK_WINDOW(top))) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  return focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

Image Shown(const TForm& form) {
  Settle();
  GdkWindow* window = gtk_widget_get_window(WidgetOf(form));
  Image image;
  image.width = gdk_window_get_width(window) * ScaleOf(window);
  image.height = gdk_window_get_height(window) * ScaleOf(window);
  XImage* x = XGetImage(X(), GDK_WINDOW_XID(window), 0, 0, static_cast<unsigned>(image.width),
                        static_cast<unsigned>(image.height), AllPlanes, ZPixmap);
  if (!x) throw std::runtime_error("cannot read the window back");
  // 24-bit TrueColor (Xvfb's default): each channel's mask tells where it lies.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<uint32_t>((pixel >> shift) & mask);
  };
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int px = 0; px < image.width; ++px) {
      const unsigned long p = XGetPixel(x, px, y);
      image.pixels[static_cast<size_t>(y) * image.width + px] =
          0xFF000000u | channel(p, x->red_mask) << 16 | channel(p, x->green_mask) << 8 | channel(p, x->blue_mask);
    }
  XDestroyImage(x);
  return image;
}

std::optional<Dialog> ShownDialog() {
  GtkDialog* dialog = ModalDialog();
  if (!dialog) return std::nullopt;
  Dialog seen;
  const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
  seen.caption = title ? title : "";
  seen.owned = gtk_window_get_transient_for(GTK_WINDOW(dialog)) != nullptr;
  // Numbered on first sight: a later dialog may take the memory of an earlier one.
  static unsigned dialogs = 0;
  if (!g_object_get_data(G_OBJECT(dialog), "drive-serial"))
    g_object_set_data(G_OBJECT(dialog), "drive-serial", GUINT_TO_POINTER(++dialogs));
  seen.serial = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(dialog), "drive-serial"));
  if (GTK_IS_MESSAGE_DIALOG(dialog)) {
    gchar* text = nullptr;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    g_object_get(dialog, "text", &text, "message-type", &type, nullptr);
    seen.text = text ? text : "";
    g_free(text);
    seen.icon = IconOf(type);
  } else {
    seen.input = true;
    if (GtkLabel* label = ChildOf<GtkLabel>(dialog, GTK_TYPE_LABEL)) seen.text = gtk_label_get_text(label);
    if (GtkEntry* entry = ChildOf<GtkEntry>(dialog, GTK_TYPE_ENTRY)) seen.value = gtk_entry_get_text(entry);
  }
  if (Has(dialog, IDYES)) seen.buttons = Has(dialog, IDCANCEL) ? MB_YESNOCANCEL : MB_YESNO;
  else seen.buttons = Has(dialog, IDCANCEL) ? MB_OKCANCEL : MB_OK;
  return seen;
}

void Answer(int answer) {
  GtkDialog* dialog = ModalDialog();
  if (!dialog) throw std::runtime_error("no dialog to answer");
  GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, ResponseOf(dialog, answer));
  if (!button) throw std::runtime_error("the dialog has no such button");
  gtk_button_clicked(GTK_BUTTON(button));
}

void SetLine(const std::string& text) {
  GtkDialog* dialog = ModalDialog();
  GtkEntry* entry = dialog ? ChildOf<GtkEntry>(dialog, GTK_TYPE_ENTRY) : nullptr;
  if (!entry) throw std::runtime_error("no input dialog on screen");
  gtk_entry_set_text(entry, text.c_str());
}

}  // namespace drive
