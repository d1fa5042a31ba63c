// The drive list on Qt: a combo box of the mounted volumes, linked to the folder list.
#include "platform/toolkit/DriveComboBox.h"

#include <QComboBox>

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/Volumes.h"

namespace {

QComboBox* ComboOf(HWND h) { return static_cast<QComboBox*>(h); }

QString ItemText(const toolkit::Volume& v) {
  QString text = QString::fromStdString(v.root);
  if (!v.label.empty()) text += QStringLiteral("  [") + QString::fromStdString(v.label) + QStringLiteral("]");
  return text;
}

}  // namespace

TDriveComboBox::TDriveComboBox(TForm* AOwner) : TControl(AOwner) {
  auto* combo = new QComboBox(static_cast<QWidget*>(ParentHandle()));
  Adopt(combo);
  combo->setEditable(false);
  Refresh();
  ShowDrive(toolkit::VolumeRootOf("."));
  QObject::connect(combo, &QComboBox::activated, combo, [this](int index) {
    QComboBox* box = ComboOf(Handle());
    const std::string root = box->itemData(index).toString().toStdString();
    toolkit::Guarded(this, [&] {
      try {
        SetDrive(root);
      } catch (...) {
        ShowDrive(drive_);  // the choice did not take: show the volume still in use
        throw;
      }
    });
  });
}

void TDriveComboBox::Refresh() {
  QComboBox* box = ComboOf(Handle());
  box->clear();
  for (const toolkit::Volume& v : toolkit::MountedVolumes()) box->addItem(ItemText(v), QString::fromStdString(v.root));
  if (!drive_.empty()) ShowDrive(drive_);
}

std::vector<std::string> TDriveComboBox::Drives() const {
  std::vector<std::string> roots;
  const QComboBox* box = ComboOf(Handle());
  for (int i = 0; i < box->count(); ++i) roots.push_back(box->itemData(i).toString().toStdString());
  return roots;
}

void TDriveComboBox::ShowDrive(const std::string& root) {
  QComboBox* box = ComboOf(Handle());
  int index = box->findData(QString::fromStdString(root));
  if (index < 0) {
    // A volume mounted since the list was read.
    box->addItem(QString::fromStdString(root), QString::fromStdString(root));
    index = box->count() - 1;
  }
  box->setCurrentIndex(index);
  drive_ = root;
}
