/*
 * Asks the system how much room the volume of a folder has left and in which units files take it.
 * If the first query fails, the result keeps its defaults, with known false.
 */
#include "platform/files/FreeSpace.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/files/WidePath.h"
#else
#include <sys/statvfs.h>
#endif

namespace platform {

#ifdef _WIN32

FolderSpace SpaceOfFolder(const std::string& Folder) {
  FolderSpace space;
  ULARGE_INTEGER available;
  const std::wstring wide = WidePath(Folder);
  if (!GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr)) return space;
  space.known = true;
  space.available = available.QuadPart;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  // The cluster size needs the volume's root; without it, files are counted byte for byte.
  wchar_t root[MAX_PATH];
  // For example, 8 sectors of 512 bytes make a block size of 4096.
  if (GetVolumePathNameW(wide.c_str(), root, MAX_PATH) &&
      GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
    space.blockSize = uint64_t{sectorsPerCluster} * bytesPerSector;
  if (space.blockSize == 0) space.blockSize = 1;
  return space;
}

#else

FolderSpace SpaceOfFolder(const std::string& Folder) {
  FolderSpace space;
  struct statvfs info;
  if (statvfs(Folder.c_str(), &info) != 0) return space;
  space.known = true;
  // A reported size of 0 falls through to the next choice, so blockSize is at least 1.
  space.blockSize = info.f_frsize ? info.f_frsize : (info.f_bsize ? info.f_bsize : 1);
  // f_bavail leaves out the blocks reserved for the superuser; 1000 blocks of 4096 bytes give
  // 4096000.
  space.available = static_cast<uint64_t>(info.f_bavail) * space.blockSize;
  space.readOnly = (info.f_flag & ST_RDONLY) != 0;
  return space;
}

#endif

}  // namespace platform
