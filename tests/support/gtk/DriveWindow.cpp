// The driving layer's look at the GTK backend's windows and controls: the X shape, the window's pixels
// behind the toolkit's back, and the folder and drive lists' rows.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <stdexcept>

#include "platform/toolkit/Control.h"
#include "platform/toolkit/Form.h"
#include "tests/support/Drive.h"

namespace drive {

namespace {

Display* X() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// Handle() is untyped, so the cast relies on this backend storing the form's top-level GtkWidget
// there; Title passes the result to GTK_WINDOW on the same assumption.
GtkWidget* WidgetOf(const TForm& form) { return static_cast<GtkWidget*>(form.Handle()); }

// The folder list is a tree view in a scrolled window; its rows' text is the model's second column, their
// icon name the first.
GtkTreeView* TreeOf(const TControl& list) {
  // The handle is the scrolled window and the tree view its child. A combo box is a GtkBin too, so
  // passing the first check is not enough; the type of the child decides, and anything else
  // throws.
  GtkWidget* widget = static_cast<GtkWidget*>(list.Handle());
  GtkWidget* child = GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
  if (!child || !GTK_IS_TREE_VIEW(child)) throw std::runtime_error("the control is no list");
  return GTK_TREE_VIEW(child);
}

constexpr int kIconColumn = 0, kTextColumn = 1;

// Appends the rows below parent in depth-first order, each parent before its children; a null
// parent starts at the top level. It reads the model rather than the view, so rows under a
// collapsed parent are listed as well.
void Walk(GtkTreeModel* model, GtkTreeIter* parent, int depth, GtkTreeSelection* selection, std::vector<Row>& rows) {
  GtkTreeIter item;
  for (bool more = gtk_tree_model_iter_children(model, &item, parent); more;
       more = gtk_tree_model_iter_next(model, &item)) {
    gchar* text = nullptr;
    gchar* icon = nullptr;
    // The strings come back as copies that the caller must free, and -1 ends the column list.
    gtk_tree_model_get(model, &item, kTextColumn, &text, kIconColumn, &icon, -1);
    // A null text becomes an empty string, and the icon flag is set only for a name that is
    // neither null nor empty.
    rows.push_back({text ? text : "", depth, gtk_tree_selection_iter_is_selected(selection, &item) != FALSE,
                    icon && *icon});
    g_free(text);
    g_free(icon);
    // For a row without children the loop in the nested call ends at once, which stops the
    // recursion.
    Walk(model, &item, depth + 1, selection, rows);
  }
}

}  // namespace

// Returns the bounding shape in server pixels, with right and bottom as exclusive edges: a
// rectangle at 10,5 sized 20 by 8 becomes 10,5,30,13.
std::vector<TRect> WindowShape(TForm& form) {
  GtkWidget* window = WidgetOf(form);
  // The X window exists only once the widget is realized, so this also works on a form not yet
  // shown.
  gtk_widget_realize(window);
  // Waits until the server has handled the buffered requests, so that a shape set just before is
  // seen by the query.
  XSync(X(), False);
  const ::Window xid = GDK_WINDOW_XID(gtk_widget_get_window(window));
  int shaped = 0, clipShaped = 0, x = 0, y = 0, cx = 0, cy = 0;
  unsigned w = 0, h = 0, cw = 0, ch = 0;
  XShapeQueryExtents(X(), xid, &shaped, &x, &y, &w, &h, &clipShaped, &cx, &cy, &cw, &ch);
  std::vector<TRect> rects;
  // A window without a bounding shape gives an empty vector, not one rectangle covering it all.
  if (!shaped) return rects;
  int count = 0, ordering = 0;
  XRectangle* list = XShapeGetRectangles(X(), xid, ShapeBounding, &count, &ordering);
  for (int i = 0; i < count; ++i)
    rects.push_back({list[i].x, list[i].y, list[i].x + list[i].width, list[i].y + list[i].height});
  XFree(list);
  return rects;
}

// Counts the main loop turns until ms have passed. The turn that fires the timer counts too, so
// the result is at least 1.
int Wakeups(int ms) {
  bool done = false;
  // The callback writes to a local variable; that holds because the loop below does not end before
  // the timer has fired, and the source then removes itself.
  g_timeout_add(static_cast<guint>(ms), [](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &done);
  int turns = 0;
  while (!done) {
    // TRUE blocks until some source is ready, so idle time adds no turns.
    g_main_context_iteration(nullptr, TRUE);
    ++turns;
  }
  return turns;
}

std::string Title(const TForm& form) {
  const gchar* title = gtk_window_get_title(GTK_WINDOW(WidgetOf(form)));
  return title ? title : "";
}

// Paints through Xlib directly, so GTK does not learn that its pixels are gone. The form must be
// realized, and rgb is used as the raw pixel value without a colour lookup.
void Overpaint(const TForm& form, uint32_t rgb) {
  GdkWindow* window = gtk_widget_get_window(WidgetOf(form));
  const ::Window xid = GDK_WINDOW_XID(window);
  GC gc = XCreateGC(X(), xid, 0, nullptr);
  XSetForeground(X(), gc, rgb);
  // GDK sizes are in logical units: 300 by 200 at scale 2 needs a fill of 600 by 400.
  const int scale = std::max(gdk_window_get_scale_factor(window), 1);
  XFillRectangle(X(), xid, gc, 0, 0, static_cast<unsigned>(gdk_window_get_width(window) * scale),
                 static_cast<unsigned>(gdk_window_get_height(window) * scale));
  XFreeGC(X(), gc);
  XSync(X(), False);
}

// Zero width and height extend the area to the window's far edges, and True asks for Expose
// events. GTK repaints only when the main loop handles them.
void Uncover(const TForm& form) {
  GdkWindow* window = gtk_widget_get_window(WidgetOf(form));
  // What the X server sends when a window is uncovered.
  XClearArea(X(), GDK_WINDOW_XID(window), 0, 0, 0, 0, True);
  XSync(X(), False);
}

std::vector<Row> Rows(const TControl& list) {
  GtkTreeView* tree = TreeOf(list);
  std::vector<Row> rows;
  Walk(gtk_tree_view_get_model(tree), nullptr, 0, gtk_tree_view_get_selection(tree), rows);
  return rows;
}

// Clicks the first row, in depth-first order, whose text matches exactly, using real pointer
// events at its place on screen.
void ClickRow(TControl& list, const std::string& text, bool twice) {
  GtkTreeView* tree = TreeOf(list);
  GtkTreeModel* model = gtk_tree_view_get_model(tree);
  GtkTreePath* found = nullptr;
  std::pair<const std::string*, GtkTreePath**> search(&text, &found);
  gtk_tree_model_foreach(model, [](GtkTreeModel* m, GtkTreePath* path, GtkTreeIter* item, gpointer data) -> gboolean {
    auto* wanted = static_cast<std::pair<const std::string*, GtkTreePath**>*>(data);
    gchar* name = nullptr;
    gtk_tree_model_get(m, item, kTextColumn, &name, -1);
    const bool match = name && *wanted->first == name;
    g_free(name);
    // The path handed to the callback belongs to the iteration, so a copy is kept; returning true
    // ends the search.
    if (match) *wanted->second = gtk_tree_path_copy(path);
    return match;
  }, &search);
  if (!found) throw std::runtime_error("no row " + text);
  gtk_tree_view_scroll_to_cell(tree, found, nullptr, FALSE, 0, 0);
  WaitFor([] { return true; });
  GdkRectangle cell{};
  // Read after scrolling, since y depends on the scroll position. Without a column x stays 0, so a
  // row at y 48 with height 24 is clicked at 20,60.
  gtk_tree_view_get_cell_area(tree, found, nullptr, &cell);
  gtk_tree_path_free(found);
  int wx = 0, wy = 0;
  gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + 20, cell.y + cell.height / 2, &wx, &wy);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(tree));
  int tx = 0, ty = 0;
  gtk_widget_translate_coordinates(GTK_WIDGET(tree), top, wx, wy, &tx, &ty);
  // The server counts in the display's pixels, GDK in those divided by the scale factor.
  GdkWindow* topWindow = gtk_widget_get_window(top);
  const int scale = std::max(gdk_window_get_scale_factor(topWindow), 1);
  int ox = 0, oy = 0;
  ::Window child = 0;
  XTranslateCoordinates(X(), GDK_WINDOW_XID(topWindow), DefaultRootWindow(X()), 0, 0, &ox, &oy, &child);
  // The origin is already in server pixels, so only the offset is scaled: origin 100,50 and offset
  // 30,40 at scale 2 give 160,130.
  XTestFakeMotionEvent(X(), -1, ox + tx * scale, oy + ty * scale, CurrentTime);
  // Two press and release pairs without delay fall within the double-click time.
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    XTestFakeButtonEvent(X(), 1, True, CurrentTime);
    XTestFakeButtonEvent(X(), 1, False, CurrentTime);
  }
  WaitFor([] { return true; });
}

// Reads the active row's id, not its displayed text; with no active id the result is empty.
std::string Chosen(const TControl& dropDown) {
  GtkWidget* widget = static_cast<GtkWidget*>(dropDown.Handle());
  if (!GTK_IS_COMBO_BOX(widget)) throw std::runtime_error("the control is no drop-down list");
  const gchar* id = gtk_combo_box_get_active_id(GTK_COMBO_BOX(widget));
  return id ? id : "";
}

// Turns position and size into edges: 32,64 with 177 by 161 gives 32,64,209,225.
TRect Area(const TControl& control) {
  GtkAllocation a;
  gtk_widget_get_allocation(static_cast<GtkWidget*>(control.Handle()), &a);
  return {a.x, a.y, a.x + a.width, a.y + a.height};
}

}  // namespace drive
