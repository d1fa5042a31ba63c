// The drives on Windows: GetLogicalDriveStringsW, and the drive of a path from its full name.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Volumes.h"

using namespace toolkit::win32;

namespace toolkit {

std::vector<Volume> MountedVolumes() {
  std::vector<Volume> volumes;
  wchar_t buffer[512];
  const DWORD n = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(buffer)), buffer);
  if (n == 0 || n > std::size(buffer)) return volumes;
  // Without a disk in them, removable and optical drives would wait or show a box: no label asked there.
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
  for (const wchar_t* root = buffer; *root; root += wcslen(root) + 1) {
    Volume v{Utf8(root, wcslen(root)), {}};
    if (GetDriveTypeW(root) == DRIVE_FIXED) {
      wchar_t label[MAX_PATH + 1] = L"";
      if (GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        v.label = Utf8(label, wcslen(label));
    }
    volumes.push_back(std::move(v));
  }
  SetErrorMode(previous);
  return volumes;  // the system lists them in drive-letter order
}

std::string VolumeRootOf(const std::string& path) {
  const std::wstring wide = Wide(path.empty() ? std::string(".") : path);
  wchar_t root[MAX_PATH + 1];
  if (GetVolumePathNameW(wide.c_str(), root, MAX_PATH + 1)) return Utf8(root, wcslen(root));
  return "C:\\";
}

}  // namespace toolkit
