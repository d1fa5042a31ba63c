/*
 * Lists the mounted volumes and finds the mount point that a path belongs to, both by asking
 * QStorageInfo.
 */
#include "platform/toolkit/Volumes.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace toolkit {

std::vector<Volume> MountedVolumes() {
  std::vector<Volume> volumes;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    // Single files can be mounted too (bind mounts); they are no drive.
    if (!v.isValid() || !v.isReady() || !QFileInfo(v.rootPath()).isDir()) continue;
    volumes.push_back({v.rootPath().toStdString(), v.name().toStdString()});
  }
  // Sorting puts equal mount points side by side, as unique needs to drop repeats. When several
  // volumes share a mount point one entry remains, and the order by root alone does not settle
  // whose label it has.
  std::sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) { return a.root < b.root; });
  volumes.erase(std::unique(volumes.begin(), volumes.end(),
                            [](const Volume& a, const Volume& b) { return a.root == b.root; }),
                volumes.end());
  return volumes;
}

std::string VolumeRootOf(const std::string& path) {
  const QStorageInfo info(QString::fromStdString(path));
  const std::string root = info.isValid() ? info.rootPath().toStdString() : std::string();
  return root.empty() ? "/" : root;
}

}  // namespace toolkit
