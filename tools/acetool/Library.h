// The extraction library, loaded at run time as the installer loads it.
#pragma once

#include <string>

#include "platform/acelib/api/Caller.h"

namespace acetool {

using Library = AceEntryPoints;

// The library beside the tool's own folder (../lib/ or the same folder).
std::string DefaultLibrary();

// Loads the library and finds its five entry points; reports the failure on standard error.
bool LoadLibrary(const std::string& path, Library* library);

}  // namespace acetool
