// The folder list on GTK: a tree of the open path from the volume's root, and the current folder's subfolders.
#include "platform/toolkit/DirectoryListBox.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/toolkit/Guard.h"

namespace fs = std::filesystem;

namespace {

// Shows the open path as nested rows with the current folder's subfolders beneath it, all rebuilt
// from directory_ by Fill. Each row carries its full path in a column that is not displayed, and
// activating a row passes that path to SetDirectory from an idle callback. One row is marked as
// current, which is how SubFolders later finds its way through the store. The constructor must
// adopt the widget before the first Fill, since the store is reached through the control's handle.
enum Column { IconColumn, NameColumn, PathColumn, WeightColumn, CurrentColumn, Columns };

// The handle is the scrolled window, and the tree is its direct child because a tree view scrolls
// without a viewport in between.
GtkTreeView* TreeOf(HWND h) { return GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(h))); }
GtkTreeStore* StoreOf(HWND h) { return GTK_TREE_STORE(gtk_tree_view_get_model(TreeOf(h))); }

// Absolute and tidy, with no trailing separator except for the root.
std::string CleanFolder(const std::string& path) {
  // A relative path is taken from the working directory, and dots are resolved by text alone,
  // without following links: "/srv/www/../data/" becomes "/srv/data/", and the loop below drops
  // the last slash.
  std::string s = fs::absolute(fs::path(path)).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Folds ASCII letters only; the bytes of other UTF-8 characters pass through unchanged, so the
// order does not depend on the locale.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The folder's subfolders as the list shows them: hidden ones left out, by name without regard to case.
std::vector<std::string> ListFolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code forms do not throw for a folder that cannot be read: the walk ends and the
  // names found so far are kept, possibly none.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // Kept apart from the loop's own error, so one entry that cannot be examined is skipped
    // without ending the walk. Links to folders count as folders.
    std::error_code kind;
    if (it->is_directory(kind)) names.push_back(name);
  }
  // Names that differ only in case fall back to a plain comparison, which keeps their order fixed:
  // "Docs" comes before "docs".
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
  });
  return names;
}

}  // namespace

TDirectoryListBox::TDirectoryListBox(TForm* AOwner) : TControl(AOwner) {
  // The types must follow the order of the Column enum: three strings, the font weight, then the
  // current mark.
  GtkTreeStore* store =
      gtk_tree_store_new(Columns, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT, G_TYPE_BOOLEAN);
  GtkWidget* tree = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  // The view holds its own reference, so the store now lives exactly as long as the view needs it.
  g_object_unref(store);
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scroller), tree);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(tree), FALSE);
  // The path is always open: a tree without expand and collapse marks.
  gtk_tree_view_set_show_expanders(GTK_TREE_VIEW(tree), FALSE);
  gtk_tree_view_set_level_indentation(GTK_TREE_VIEW(tree), 10);
  gtk_tree_view_set_enable_search(GTK_TREE_VIEW(tree), FALSE);
  GtkTreeViewColumn* column = gtk_tree_view_column_new();
  GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
  gtk_tree_view_column_pack_start(column, icon, FALSE);
  gtk_tree_view_column_add_attribute(column, icon, "icon-name", IconColumn);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(column, text, TRUE);
  gtk_tree_view_column_add_attribute(column, text, "text", NameColumn);
  gtk_tree_view_column_add_attribute(column, text, "weight", WeightColumn);
  gtk_tree_view_append_column(GTK_TREE_VIEW(tree), column);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(tree)), GTK_SELECTION_SINGLE);
  // Double-click or Enter on an entry.
  g_signal_connect(tree, "row-activated", G_CALLBACK(+[](GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*,
                                                          gpointer self) {
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    GtkTreeIter iter;
    if (!gtk_tree_model_get_iter(model, &iter, path)) return;
    gchar* folder = nullptr;
    // The model hands out a copy of the string, which has to be freed here.
    gtk_tree_model_get(model, &iter, PathColumn, &folder, -1);
    const std::string chosen = folder ? folder : "";
    g_free(folder);
    auto* list = static_cast<TDirectoryListBox*>(self);
    // The list is filled afresh: not while GTK is still inside the activation of one of its rows.
    // The control's widget, held: once the control is freed it has left the form.
    struct Pending {
      TDirectoryListBox* list;
      GtkWidget* widget;
      std::string path;
    };
    auto* widget = static_cast<GtkWidget*>(list->Handle());
    // This reference keeps the widget's memory valid until the idle callback has looked at it,
    // even if the control is destroyed first.
    g_object_ref(widget);
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
          // The list pointer may dangle by now, so the widget's parent is checked before the list
          // is touched.
          if (gtk_widget_get_parent(pending->widget))
            toolkit::Guarded(pending->list, [&] { pending->list->SetDirectory(pending->path); });
          g_object_unref(pending->widget);
          return G_SOURCE_REMOVE;
        },
        new Pending{list, widget, chosen});
  }), this);
  Adopt(scroller);

  std::error_code error;
  // The working directory may have been removed; the list then starts at the root.
  const fs::path start = fs::current_path(error);
  directory_ = error ? std::string("/") : CleanFolder(start.string());
  Fill();
}

// Returns the cleaned path, or throws filesystem_error when it does not lead to a folder.
std::string TDirectoryListBox::ExistingFolder(const std::string& Path) {
  const std::string folder = CleanFolder(Path);
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (!fs::is_directory(status)) {
    // An error from the status call is kept; otherwise one is chosen to tell a file from a missing
    // path.
    if (!error) error = std::make_error_code(fs::exists(status) ? std::errc::not_a_directory
                                                                 : std::errc::no_such_file_or_directory);
    throw fs::filesystem_error("cannot open folder", fs::path(folder), error);
  }
  return folder;
}

// Compares byte by byte, so both paths must already be cleaned; "/Data" and "/data" are different
// folders.
bool TDirectoryListBox::SameFolder(const std::string& A, const std::string& B) { return A == B; }

void TDirectoryListBox::Fill() {
  GtkTreeStore* store = StoreOf(Handle());
  gtk_tree_store_clear(store);

  // The open path: the volume's root down to the current folder.
  const std::string root = Drive();
  std::vector<std::string> chain;
  // Climbs from the current folder to the volume's root: with root "/mnt/usb" and folder
  // "/mnt/usb/a/b" the chain is b, a, usb. The second test ends the climb at "/", which is its own
  // parent, should the volume's root never turn up.
  for (fs::path p = directory_;; p = p.parent_path()) {
    chain.push_back(p.string());
    if (p.string() == root || p == p.parent_path()) break;
  }
  GtkTreeIter current;
  bool top = true;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    GtkTreeIter item;
    gtk_tree_store_append(store, &item, top ? nullptr : &current);
    // The top row shows its whole path, since "/" has no file name to show.
    const std::string name = top ? *it : fs::path(*it).filename().string();
    const bool last = it + 1 == chain.rend();
    gtk_tree_store_set(store, &item, IconColumn, "folder-open", NameColumn, name.c_str(), PathColumn, it->c_str(),
                       WeightColumn, last ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL, CurrentColumn, last, -1);
    // Each row becomes the parent of the next; after the loop this is the current folder, under
    // which the subfolders go.
    current = item;
    top = false;
  }
  // The root already ends in a slash: "/" gives "/srv", not "//srv", while "/srv" gives
  // "/srv/www".
  const std::string prefix = directory_ == "/" ? directory_ : directory_ + "/";
  for (const std::string& name : ListFolders(directory_)) {
    GtkTreeIter item;
    gtk_tree_store_append(store, &item, &current);
    const std::string path = prefix + name;
    gtk_tree_store_set(store, &item, IconColumn, "folder", NameColumn, name.c_str(), PathColumn, path.c_str(),
                       WeightColumn, PANGO_WEIGHT_NORMAL, CurrentColumn, FALSE, -1);
  }
  GtkTreeView* tree = TreeOf(Handle());
  // Expanded first, so that the current folder's row is visible when the cursor is put on it.
  // Setting the cursor does not activate the row, so no folder change follows.
  gtk_tree_view_expand_all(tree);
  GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(store), &current);
  gtk_tree_view_set_cursor(tree, path, nullptr, FALSE);
  gtk_tree_path_free(path);
}

// Reads the names from the store and not from the disk, so they are those of the last Fill, in the
// order shown.
std::vector<std::string> TDirectoryListBox::SubFolders() const {
  std::vector<std::string> names;
  GtkTreeModel* model = GTK_TREE_MODEL(StoreOf(Handle()));
  // Each step of the open path holds only the next step; the current folder holds the subfolders.
  GtkTreeIter item;
  // Follows first children down to the marked row: from "/" to "srv" to "www" when "/srv/www" is
  // open. An empty store, or a path with no marked row, gives an empty list.
  bool found = gtk_tree_model_get_iter_first(model, &item);
  while (found) {
    gboolean current = FALSE;
    gtk_tree_model_get(model, &item, CurrentColumn, &current, -1);
    if (current) break;
    GtkTreeIter child;
    found = gtk_tree_model_iter_children(model, &child, &item);
    item = child;
  }
  if (!found) return names;
  GtkTreeIter child;
  for (bool more = gtk_tree_model_iter_children(model, &child, &item); more; more = gtk_tree_model_iter_next(model, &child)) {
    gchar* name = nullptr;
    gtk_tree_model_get(model, &child, NameColumn, &name, -1);
    names.emplace_back(name ? name : "");
    g_free(name);
  }
  return names;
}
