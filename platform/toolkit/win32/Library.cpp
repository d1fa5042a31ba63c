// Libraries on Windows: LoadLibraryW on a path, never a search along the system's folders.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Library.h"

#include "platform/loader/SharedLibrary.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

using namespace toolkit::win32;

namespace {
thread_local std::string lastError;

// Windows deletes no file while it is loaded as a library, so a program that keeps a library from one
// of its temporary files loaded until it ends (unloading it in a destructor of a global) cannot remove
// that file at its close. Once the program is ending, the last unload of such a library removes its
// file, as unlinking it would have done on Linux.
std::atomic<bool> ending = false;
// Registered while main runs, so it runs at exit before the destructors of the program's globals.
void MarkEnding() { ending = true; }

// The file each loaded library came from. Never destroyed, so those destructors still find it.
struct LoadedFiles {
  std::mutex mutex;
  std::map<NativeModule, std::wstring> files;
};
LoadedFiles& Loaded() {
  static auto* loaded = new LoadedFiles;
  return *loaded;
}
}  // namespace

HMODULE LoadLibrary(const std::string& FileName) {
  if (FileName.empty()) return nullptr;
  const bool path = FileName.find_first_of("\\/:") != std::string::npos;
  const std::string file = path ? FileName : ".\\" + FileName;
  const auto module = static_cast<NativeModule>(platform::OpenSharedLibrary(file, &lastError));
  if (!module) return nullptr;
  const std::wstring name = Wide(file);
  static const bool registered = std::atexit(MarkEnding) == 0;
  (void)registered;
  std::lock_guard lock(Loaded().mutex);
  Loaded().files.emplace(module, name);
  return module;
}

FARPROC GetProcAddress(HMODULE Module, const char* Name) {
  return reinterpret_cast<FARPROC>(platform::FindEntryPoint(Module, Name, &lastError));
}

bool FreeLibrary(HMODULE Module) {
  if (!Module) return false;
  const auto module = static_cast<NativeModule>(Module);
  if (!platform::CloseSharedLibrary(Module, &lastError)) return false;
  std::wstring file;
  {
    std::lock_guard lock(Loaded().mutex);
    auto found = Loaded().files.find(module);
    if (found != Loaded().files.end()) {
      file = found->second;
      // Another load of the same library keeps it mapped: the file goes with the last unload.
      if (GetModuleHandleW(file.c_str()) == nullptr) Loaded().files.erase(found);
      else file.clear();
    }
  }
  if (ending && !file.empty() && toolkit::win32::IsRememberedTempFile(file)) DeleteFileW(file.c_str());
  return true;
}

std::string LibraryError() { return lastError; }
