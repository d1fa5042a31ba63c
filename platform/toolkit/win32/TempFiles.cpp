// The temporary folder and names on Windows: GetTempPathW and GetTempFileNameW.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/TempFiles.h"

#include <vector>

#include "platform/toolkit/Clock.h"

using namespace toolkit::win32;

std::string GetTempPath() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  std::string folder = n > 0 && n <= MAX_PATH ? Utf8(buffer, n) : std::string("C:\\");
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

namespace toolkit {

std::string CreateTempFile(const std::string& folder, const std::string& prefix, unsigned first) {
  if (folder.empty()) return {};
  const std::wstring dir = Wide(folder);
  const std::wstring pre = Wide(prefix.substr(0, 3));
  unsigned number = first & 0xFFFF;
  for (unsigned tries = 0; tries < 0xFFFF; ++tries, number = (number + 1) & 0xFFFF) {
    if (number == 0) number = 1;
    wchar_t name[MAX_PATH];
    // With a number of its own the system only forms the name: creating it without replacing reserves it.
    if (!GetTempFileNameW(dir.c_str(), pre.c_str(), number, name)) return {};
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      const std::string made = Utf8(name, wcslen(name));
      RememberTempFile(made);
      return made;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return {};
  }
  return {};
}

}  // namespace toolkit

std::string GetTempFileName(const std::string& Folder, const std::string& Prefix) {
  if (Folder.empty()) return {};
  // The system picks the number and creates the file, so the name is reserved.
  wchar_t name[MAX_PATH];
  if (!GetTempFileNameW(Wide(Folder).c_str(), Wide(Prefix.substr(0, 3)).c_str(), 0, name)) return {};
  return Utf8(name, wcslen(name));
}

namespace toolkit {
namespace {
// Never destroyed: libraries unloaded by the destructors of the program's globals still find it.
std::vector<std::wstring>& Remembered() {
  static auto* names = new std::vector<std::wstring>;
  return *names;
}
}  // namespace

// Windows ends a process without signals to catch; the list serves whoever removes the files at the end.
void RememberTempFile(const std::string& name) { Remembered().push_back(win32::Wide(name)); }

void RemoveRememberedTempFiles() {
  for (const std::wstring& name : Remembered()) DeleteFileW(name.c_str());
}

bool win32::IsRememberedTempFile(const std::wstring& name) {
  for (const std::wstring& remembered : Remembered())
    if (CompareStringOrdinal(remembered.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  return false;
}
}  // namespace toolkit
