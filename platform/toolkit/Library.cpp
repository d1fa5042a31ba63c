#include "platform/toolkit/Library.h"

#include <dlfcn.h>

namespace {

thread_local std::string lastError;

void Remember() {
  const char* text = ::dlerror();
  lastError = text ? text : "";
}

}  // namespace

HMODULE LoadLibrary(const std::string& FileName) {
  // A bare name would be searched for along the system's paths; only a path is meant here.
  const std::string path = FileName.find('/') == std::string::npos ? "./" + FileName : FileName;
  HMODULE module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) Remember();
  return module;
}

FARPROC GetProcAddress(HMODULE Module, const char* Name) {
  if (!Module || !Name) return nullptr;
  ::dlerror();
  void* symbol = ::dlsym(Module, Name);
  if (!symbol) {
    Remember();
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

bool FreeLibrary(HMODULE Module) {
  if (!Module) return false;
  if (::dlclose(Module) == 0) return true;
  Remember();
  return false;
}

std::string LibraryError() { return lastError; }
