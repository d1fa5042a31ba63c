// Loading shared libraries at run time and finding their functions.
#pragma once

#include <string>

using HMODULE = void*;
using FARPROC = void (*)();

// Loads the library in FileName (a path; resolving all its symbols now). Null on failure.
HMODULE LoadLibrary(const std::string& FileName);
// The exported function Name; null when the library has none.
FARPROC GetProcAddress(HMODULE Module, const char* Name);
// Unloads once every LoadLibrary of the module has been matched. False on failure.
bool FreeLibrary(HMODULE Module);
// Why the last of these calls failed, as the system said it.
std::string LibraryError();
