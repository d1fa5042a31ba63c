/*
 * Loads libraries through the dl functions and finds the running program through /proc. A handle
 * from OpenSharedLibrary serves FindEntryPoint until CloseSharedLibrary gives it back.
 */
#include "platform/loader/SharedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

namespace platform {

std::string SharedLibraryFileName(const std::string& name) { return "lib" + name + ".so"; }

std::string ProgramPath() {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  // readlink cuts a long path without notice and adds no terminator, so a completely filled buffer
  // counts as cut.
  if (n <= 0 || static_cast<size_t>(n) >= self.size()) return {};
  self.resize(static_cast<size_t>(n));
  return self;
}

std::string ProgramFolder() {
  const std::string self = ProgramPath();
  const size_t slash = self.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/opt/x/app" gives "/opt/x"; "/app" gives "/", not an empty string.
  return slash == 0 ? "/" : self.substr(0, slash);
}

bool IsReadableFile(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

namespace {

// dlerror forgets its text once read, so it is called once and the result kept.
void Remember(std::string* error) {
  const char* why = ::dlerror();
  if (error) *error = why ? why : "unknown error";
}

}  // namespace

void* OpenSharedLibrary(const std::string& path, std::string* error) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) Remember(error);
  return handle;
}

void* FindEntryPoint(void* library, const char* name, std::string* error) {
  // A null argument leaves *error as it was.
  if (!library || !name) return nullptr;
  ::dlerror();
  void* symbol = ::dlsym(library, name);
  if (!symbol) Remember(error);
  return symbol;
}

bool CloseSharedLibrary(void* library, std::string* error) {
  if (!library) return false;
  if (::dlclose(library) == 0) return true;
  Remember(error);
  return false;
}

}  // namespace platform
