// A shared library opened at run time: dlopen on Linux, LoadLibraryExW on Windows; and the running
// program's own file, where such libraries are looked for. Paths are UTF-8. Every part of the
// product that loads a library or asks where it runs from comes here.
#pragma once

#include <string>

namespace platform {

// The file name the build gives a library target called `name`: libname.so or name.dll.
std::string SharedLibraryFileName(const std::string& name);

// The running program's own file, as a full path; empty when it cannot be told.
std::string ProgramPath();

// The folder of the running program, without a trailing separator; "." when it cannot be told.
std::string ProgramFolder();

// Whether path names a file that can be opened for reading.
bool IsReadableFile(const std::string& path);

// The library's handle (all its symbols resolved now), or nullptr with the system's reason in *error.
void* OpenSharedLibrary(const std::string& path, std::string* error);

// The address of an exported function, or nullptr with the system's reason in *error.
void* FindEntryPoint(void* library, const char* name, std::string* error = nullptr);

// False, with the system's reason in *error, when the library could not be closed.
bool CloseSharedLibrary(void* library, std::string* error = nullptr);

}  // namespace platform
