// The drive list on GTK: a drop-down of the mounted volumes, linked to the folder list.
#include "platform/toolkit/DriveComboBox.h"

#include <gtk/gtk.h>

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/Volumes.h"

namespace {

GtkComboBoxText* ComboOf(HWND h) { return GTK_COMBO_BOX_TEXT(h); }

std::string ItemText(const toolkit::Volume& v) {
  std::string text = v.root;
  if (!v.label.empty()) text += "  [" + v.label + "]";
  return text;
}

void OnChosen(GtkComboBox* box, gpointer self) {
  auto* list = static_cast<TDriveComboBox*>(self);
  const gchar* id = gtk_combo_box_get_active_id(box);
  if (!id) return;
  const std::string root = id;
  toolkit::Guarded(list, [&] {
    const std::string before = list->Drive();
    try {
      list->SetDrive(root);
    } catch (...) {
      // The choice did not take: show the volume still in use.
      g_signal_handlers_block_by_func(box, reinterpret_cast<gpointer>(OnChosen), self);
      gtk_combo_box_set_active_id(box, before.c_str());
      g_signal_handlers_unblock_by_func(box, reinterpret_cast<gpointer>(OnChosen), self);
      throw;
    }
  });
}

// A drive list is one line of text high, as small as the form lays it out: the theme's padding and minimum
// heights would make it half as high again, and a long volume name would widen it.
constexpr const char* kCompact =
    "* { min-height: 0; padding-top: 0; padding-bottom: 0; margin: 0; }\n"
    "arrow { min-height: 12px; min-width: 12px; }";

void AddCompact(GtkWidget* widget, gpointer provider) {
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), AddCompact, provider);
}

void MakeCompact(GtkWidget* combo) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kCompact, -1, nullptr);
  AddCompact(combo, provider);
  g_object_unref(provider);
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
  for (GList* c = cells; c; c = c->next)
    if (GTK_IS_CELL_RENDERER_TEXT(c->data)) g_object_set(c->data, "ellipsize", PANGO_ELLIPSIZE_END, "ypad", 0, nullptr);
  g_list_free(cells);
}

}  // namespace

TDriveComboBox::TDriveComboBox(TForm* AOwner) : TControl(AOwner) {
  GtkWidget* combo = gtk_combo_box_text_new();
  MakeCompact(combo);
  Adopt(combo);
  g_signal_connect(combo, "changed", G_CALLBACK(OnChosen), this);
  Refresh();
  ShowDrive(toolkit::VolumeRootOf("."));
}

void TDriveComboBox::Refresh() {
  GtkComboBoxText* box = ComboOf(Handle());
  g_signal_handlers_block_by_func(box, reinterpret_cast<gpointer>(OnChosen), this);
  gtk_combo_box_text_remove_all(box);
  for (const toolkit::Volume& v : toolkit::MountedVolumes())
    gtk_combo_box_text_append(box, v.root.c_str(), ItemText(v).c_str());
  g_signal_handlers_unblock_by_func(box, reinterpret_cast<gpointer>(OnChosen), this);
  if (!drive_.empty()) ShowDrive(drive_);
}

std::vector<std::string> TDriveComboBox::Drives() const {
  std::vector<std::string> roots;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(Handle()));
  const int idColumn = gtk_combo_box_get_id_column(GTK_COMBO_BOX(Handle()));
  GtkTreeIter item;
  for (bool more = gtk_tree_model_get_iter_first(model, &item); more; more = gtk_tree_model_iter_next(model, &item)) {
    gchar* id = nullptr;
    gtk_tree_model_get(model, &item, idColumn, &id, -1);
    roots.emplace_back(id ? id : "");
    g_free(id);
  }
  return roots;
}

void TDriveComboBox::ShowDrive(const std::string& root) {
  GtkComboBoxText* box = ComboOf(Handle());
  g_signal_handlers_block_by_func(box, reinterpret_cast<gpointer>(OnChosen), this);
  // A volume mounted since the list was read is added.
  if (!gtk_combo_box_set_active_id(GTK_COMBO_BOX(box), root.c_str())) {
    gtk_combo_box_text_append(box, root.c_str(), root.c_str());
    gtk_combo_box_set_active_id(GTK_COMBO_BOX(box), root.c_str());
  }
  g_signal_handlers_unblock_by_func(box, reinterpret_cast<gpointer>(OnChosen), this);
  drive_ = root;
}
