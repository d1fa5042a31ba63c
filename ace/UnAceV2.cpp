/*
 * Holds the one loaded extraction library with its entry points, and replaces it only after the
 * new file has loaded and all its functions were found, so a failed attempt leaves the previous
 * library usable.
 */
#include "ace/UnAceV2.h"

#include "platform/toolkit/Library.h"

namespace {

// The one library the extraction uses, unloaded once when the program ends.
struct LoadedLibrary {
  HMODULE Module = nullptr;
  std::string FileName;
  TUnaceEntryPoints Entries;

  ~LoadedLibrary() {
    if (Module) FreeLibrary(Module);
  }
};

LoadedLibrary Library;

}  // namespace

bool LoadUnaceLibrary(const std::string& Folder, const std::string& Name) {
  const std::string fileName = Folder + Name;
  if (Library.Module && Library.FileName == fileName) return true;

  HMODULE module = LoadLibrary(fileName);
  if (!module) return false;
  TUnaceEntryPoints entries;
  if (!FindAceEntryPoints([module](const char* name) { return GetProcAddress(module, name); }, entries)) {
    FreeLibrary(module);
    return false;
  }
  // Function pointers copied from the old library's entries are invalid from here on.
  if (Library.Module) FreeLibrary(Library.Module);
  Library.Module = module;
  Library.FileName = fileName;
  Library.Entries = entries;
  return true;
}

const TUnaceEntryPoints& UnaceEntryPoints() { return Library.Entries; }
