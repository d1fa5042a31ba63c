// The mounted volumes from the kernel's mount table: the ones a person would pick a folder on, not the
// kernel's own file systems.
#include "platform/toolkit/Volumes.h"

#include <limits.h>
#include <mntent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace toolkit {
namespace {

struct Mount {
  std::string root, device, type;
};

std::vector<Mount> Mounts() {
  std::vector<Mount> mounts;
  FILE* table = ::setmntent("/proc/self/mounts", "r");
  if (!table) return mounts;
  struct mntent entry;
  char buffer[4096];
  while (::getmntent_r(table, &entry, buffer, sizeof buffer)) mounts.push_back({entry.mnt_dir, entry.mnt_fsname, entry.mnt_type});
  ::endmntent(table);
  return mounts;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The kernel's and the system's own file systems, which hold nothing to install into.
bool Pseudo(const Mount& m) {
  for (std::string_view p : {"/dev", "/proc", "/sys", "/run", "/var/run", "/var/lock"})
    if (m.root == p || StartsWith(m.root, std::string(p) + "/")) return true;
  for (std::string_view t : {"autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs", "devpts",
                             "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs", "proc", "pstore",
                             "rpc_pipefs", "securityfs", "selinuxfs", "sysfs", "tracefs"})
    if (m.type == t) return true;
  return false;
}

// The label of a block device, from the names udev gives devices by label.
std::string LabelOf(const std::string& device) {
  char real[PATH_MAX];
  if (device.empty() || device[0] != '/' || !::realpath(device.c_str(), real)) return {};
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/disk/by-label", error), end; !error && it != end; it.increment(error)) {
    char target[PATH_MAX];
    if (::realpath(it->path().c_str(), target) && std::string_view(target) == real) {
      // udev writes some characters escaped (\x20 for a space).
      std::string name = it->path().filename().string(), label;
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size()) {
          label += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
          i += 3;
        } else {
          label += name[i];
        }
      }
      return label;
    }
  }
  return {};
}

}  // namespace

std::vector<Volume> MountedVolumes() {
  std::vector<Volume> volumes;
  for (const Mount& m : Mounts()) {
    struct statvfs fs;
    struct stat st;
    // Single files can be mounted too (bind mounts); they are no drive. Nor is what cannot be read.
    if (Pseudo(m) || ::stat(m.root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::statvfs(m.root.c_str(), &fs) != 0 ||
        fs.f_blocks == 0 || ::access(m.root.c_str(), R_OK) != 0)
      continue;
    volumes.push_back({m.root, LabelOf(m.device)});
  }
  std::sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) { return a.root < b.root; });
  volumes.erase(std::unique(volumes.begin(), volumes.end(),
                            [](const Volume& a, const Volume& b) { return a.root == b.root; }),
                volumes.end());
  return volumes;
}

std::string VolumeRootOf(const std::string& path) {
  std::error_code error;
  const std::string full = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error).string();
  std::string best;
  for (const Mount& m : Mounts()) {
    const bool holds = m.root == "/" || full == m.root || StartsWith(full, m.root + "/");
    if (holds && m.root.size() > best.size()) best = m.root;
  }
  return best.empty() ? "/" : best;
}

}  // namespace toolkit
