// A shared library opened at run time: dlopen on Linux, LoadLibraryW on Windows. Paths are UTF-8.
#pragma once

#include <string>

namespace platform {

// The file name the build gives a library target called `name`: libname.so or name.dll.
std::string SharedLibraryFileName(const std::string& name);

// The folder of the running program, without a trailing separator; "." when it cannot be told.
std::string ProgramFolder();

// Whether path names a file that can be opened for reading.
bool IsReadableFile(const std::string& path);

// The library's handle, or nullptr with the system's reason in *error.
void* OpenSharedLibrary(const std::string& path, std::string* error);

// The address of an exported function, or nullptr.
void* FindEntryPoint(void* library, const char* name);

void CloseSharedLibrary(void* library);

}  // namespace platform
