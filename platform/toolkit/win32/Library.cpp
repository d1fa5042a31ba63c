// Libraries on Windows: LoadLibraryW on a path, never a search along the system's folders.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Library.h"

using namespace toolkit::win32;

namespace {
thread_local std::string lastError;
void Remember() { lastError = SystemText(GetLastError()); }
}  // namespace

HMODULE LoadLibrary(const std::string& FileName) {
  if (FileName.empty()) return nullptr;
  const bool path = FileName.find_first_of("\\/:") != std::string::npos;
  const std::wstring name = Wide(path ? FileName : ".\\" + FileName);
  // A failing library shows no box of the system's own.
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  NativeModule module = LoadLibraryExW(name.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(previous);
  if (!module) Remember();
  return module;
}

FARPROC GetProcAddress(HMODULE Module, const char* Name) {
  if (!Module || !Name) return nullptr;
  NativeFarproc found = ::GetProcAddress(static_cast<NativeModule>(Module), Name);
  if (!found) {
    Remember();
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(found);
}

bool FreeLibrary(HMODULE Module) {
  if (!Module) return false;
  if (::FreeLibrary(static_cast<NativeModule>(Module))) return true;
  Remember();
  return false;
}

std::string LibraryError() { return lastError; }
