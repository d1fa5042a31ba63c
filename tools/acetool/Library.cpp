/*
 * Locates the extraction library relative to the program's folder and resolves its entry points
 * into the table that the commands call through. DefaultLibrary only picks a path; LoadLibrary
 * opens it and prints its own failures, so its caller needs just the boolean.
 */
#include "tools/acetool/Library.h"

#include <cstdio>

#include "platform/loader/SharedLibrary.h"
#include "tools/common/Terminal.h"

namespace acetool {

std::string DefaultLibrary() {
  const std::string dir = platform::ProgramFolder();
  const std::string file = platform::SharedLibraryFileName("unace");
  for (const std::string& candidate : {dir + "/../lib/" + file, dir + "/" + file})
    if (platform::IsReadableFile(candidate)) return candidate;
  // With no readable candidate a path is still returned, so the failed load can name a place where
  // the library was expected.
  return dir + "/../lib/" + file;
}

bool LoadLibrary(const std::string& path, Library* library) {
  std::string why;
  void* handle = platform::OpenSharedLibrary(path, &why);
  if (!handle) {
    std::fprintf(stderr, "acetool: cannot load %s: %s\n", tools::EscapeName(path).c_str(), why.c_str());
    return false;
  }
  if (!FindAceEntryPoints([handle](const char* name) { return platform::FindEntryPoint(handle, name); }, *library)) {
    std::fprintf(stderr, "acetool: %s lacks an entry point\n", tools::EscapeName(path).c_str());
    return false;
  }
  return true;
}

}  // namespace acetool
