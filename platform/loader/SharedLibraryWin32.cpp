/*
 * Loads libraries through the Windows loader and finds the running program, with UTF-8 at the
 * interface and wide text towards the system. Failures are turned into readable text by
 * SystemMessage, from an error code that has to be fetched before another call replaces it.
 */
#include <windows.h>

#include "platform/files/WidePath.h"
#include "platform/loader/SharedLibrary.h"

namespace platform {
namespace {

std::wstring NativeSeparators(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// The system allocates the text, which is copied and then given back with LocalFree. A code
// without a text becomes "error" and its number, and the line break that system messages end with
// is cut off.
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  return Narrow(message);
}

}  // namespace

std::string SharedLibraryFileName(const std::string& name) { return name + ".dll"; }

std::string ProgramPath() {
  // The path may exceed MAX_PATH; the call truncates silently, so the buffer grows until it fits.
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0) return {};
    // A cut path returns the full buffer size, so only a smaller count proves that it fitted.
    if (n < self.size()) {
      self.resize(n);
      return Narrow(self);
    }
    // The size doubles from 260 up to 33280, the first value past this bound; if that is still too
    // small, the answer is empty.
    if (self.size() >= 32768) return {};
    self.resize(self.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string self = ProgramPath();
  const size_t separator = self.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  return self.substr(0, separator);
}

bool IsReadableFile(const std::string& path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, so it gives false.
  const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

void* OpenSharedLibrary(const std::string& path, std::string* error) {
  // The library's own imports are looked up beside it, not in the current folder; no error box
  // interrupts a command-line run when it cannot be loaded.
  const UINT previous = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The altered search order needs a full path with backslashes. Widen is used and not WidePath,
  // so no long-path prefix is added.
  HMODULE module = ::LoadLibraryExW(NativeSeparators(Widen(path)).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // Read before the error mode is restored, since that call could replace the code.
  const DWORD code = ::GetLastError();
  ::SetErrorMode(previous);
  if (!module && error) *error = SystemMessage(code);
  return reinterpret_cast<void*>(module);
}

void* FindEntryPoint(void* library, const char* name, std::string* error) {
  if (!library || !name) return nullptr;
  void* found = reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
  if (!found && error) *error = SystemMessage(::GetLastError());
  return found;
}

bool CloseSharedLibrary(void* library, std::string* error) {
  // A null handle gives false without touching *error.
  if (!library) return false;
  if (::FreeLibrary(static_cast<HMODULE>(library))) return true;
  if (error) *error = SystemMessage(::GetLastError());
  return false;
}

}  // namespace platform
