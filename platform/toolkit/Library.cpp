// Libraries on Linux, through the product's one loader.
#include "platform/toolkit/Library.h"

#include "platform/loader/SharedLibrary.h"

namespace {
thread_local std::string lastError;
}  // namespace

HMODULE LoadLibrary(const std::string& FileName) {
  // A bare name would be searched for along the system's paths; only a path is meant here.
  const std::string path = FileName.find('/') == std::string::npos ? "./" + FileName : FileName;
  return platform::OpenSharedLibrary(path, &lastError);
}

FARPROC GetProcAddress(HMODULE Module, const char* Name) {
  return reinterpret_cast<FARPROC>(platform::FindEntryPoint(Module, Name, &lastError));
}

bool FreeLibrary(HMODULE Module) { return platform::CloseSharedLibrary(Module, &lastError); }

std::string LibraryError() { return lastError; }
