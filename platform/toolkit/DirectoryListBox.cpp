// The folder list on Qt: a tree of the open path from the volume's root, and the current folder's subfolders.
#include "platform/toolkit/DirectoryListBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTreeWidget>
#include <filesystem>
#include <system_error>

#include "platform/toolkit/Guard.h"

namespace fs = std::filesystem;

namespace {

// PathRole holds a row's full path, since the text of most rows is just the last part of it.
// CurrentRole marks the one row of the current folder, which is how SubFolders finds it.
constexpr int PathRole = Qt::UserRole;
constexpr int CurrentRole = Qt::UserRole + 1;

QTreeWidget* TreeOf(HWND h) { return static_cast<QTreeWidget*>(h); }

// The path is always open: a tree without expand and collapse marks.
class PathTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
};

// Absolute and tidy, with no trailing separator except for the root.
std::string CleanFolder(const std::string& path) {
  // Dots are resolved by text alone, without following links: "/home/a/../b/" becomes "/home/b/",
  // and the loop below then drops the last slash. The size test keeps "/" itself from becoming
  // empty.
  std::string s = fs::absolute(fs::path(path)).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string FileNameOf(const std::string& folder) { return fs::path(folder).filename().string(); }

QString Decode(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string Encode(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

TDirectoryListBox::TDirectoryListBox(TForm* AOwner) : TControl(AOwner) {
  auto* tree = new PathTree(static_cast<QWidget*>(ParentHandle()));
  Adopt(tree);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setRootIsDecorated(false);
  tree->setItemsExpandable(false);
  tree->setExpandsOnDoubleClick(false);
  tree->setIndentation(10);
  tree->setUniformRowHeights(true);
  tree->setIconSize(QSize(16, 16));
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(tree, &QTreeWidget::itemActivated, tree, [this](QTreeWidgetItem* item, int) {
    // The path is copied out first because SetDirectory refills the tree, and clearing it deletes
    // the activated item.
    const std::string path = Encode(item->data(0, PathRole).toString());
    toolkit::Guarded(this, [&] { SetDirectory(path); });
  });

  // With an error code the call does not throw when the working folder cannot be read; the list
  // then starts at the root.
  std::error_code error;
  const fs::path start = fs::current_path(error);
  directory_ = error ? std::string("/") : CleanFolder(start.string());
  Fill();
}

std::string TDirectoryListBox::ExistingFolder(const std::string& Path) {
  const std::string folder = CleanFolder(Path);
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (!fs::is_directory(status)) {
    // An error from the status call is kept. If there was none, the reason is filled in here: an
    // existing regular file, for example, gives not_a_directory.
    if (!error) error = std::make_error_code(fs::exists(status) ? std::errc::not_a_directory
                                                                 : std::errc::no_such_file_or_directory);
    throw fs::filesystem_error("cannot open folder", fs::path(folder), error);
  }
  return folder;
}

// An exact, case-sensitive comparison, so both paths must already have been through CleanFolder.
bool TDirectoryListBox::SameFolder(const std::string& A, const std::string& B) { return A == B; }

void TDirectoryListBox::Fill() {
  QTreeWidget* tree = TreeOf(Handle());
  tree->clear();
  const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);

  // The open path: the volume's root down to the current folder.
  const std::string root = Drive();
  std::vector<std::string> chain;
  // Collects the path from the bottom up: with root "/" and folder "/usr/lib" the chain is
  // "/usr/lib", "/usr", "/". The second test ends the walk where a path is its own parent, even if
  // root was never met.
  for (fs::path p = directory_;; p = p.parent_path()) {
    chain.push_back(p.string());
    if (p.string() == root || p == p.parent_path()) break;
  }
  QTreeWidgetItem* current = nullptr;
  // Going backwards puts the root first, and each further step becomes the child of the one
  // before. The top row shows its whole path, the others their last part.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const bool top = current == nullptr;
    auto* item = top ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(current);
    item->setText(0, Decode(top ? *it : FileNameOf(*it)));
    item->setIcon(0, open);
    item->setData(0, PathRole, Decode(*it));
    current = item;
  }
  QFont bold = tree->font();
  bold.setBold(true);
  current->setFont(0, bold);
  current->setData(0, CurrentRole, true);

  const QDir dir(Decode(directory_));
  // The root already ends in a slash, so adding another would give "//usr" instead of "/usr".
  const QString prefix = Decode(directory_ == "/" ? directory_ : directory_ + "/");
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QTreeWidgetItem(current);
    item->setText(0, name);
    item->setIcon(0, closed);
    item->setData(0, PathRole, prefix + name);
  }
  // Must follow the adding of all rows; setItemsExpandable(false) stops the user, not this call.
  tree->expandAll();
  tree->setCurrentItem(current);
}

std::vector<std::string> TDirectoryListBox::SubFolders() const {
  std::vector<std::string> names;
  // Each step of the open path holds only the next step; the current folder holds the subfolders.
  const QTreeWidgetItem* item = TreeOf(Handle())->topLevelItem(0);
  while (item && !item->data(0, CurrentRole).toBool()) item = item->childCount() ? item->child(0) : nullptr;
  if (!item) return names;
  for (int i = 0; i < item->childCount(); ++i) names.push_back(Encode(item->child(i)->text(0)));
  return names;
}
