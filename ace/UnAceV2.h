// The import layer of the ACE extraction library: the records its calls take (from the
// library's C interface), loading it from a file at run time and finding its five entry points.
#pragma once

#include <cstddef>
#include <string>

#include "platform/acelib/api/Caller.h"

// The longest archive name, extraction folder or library path that an extraction takes: the
// library's interface was laid out around text buffers of 256 bytes with the terminator.
inline constexpr std::size_t UnaceTextCapacity = 255;

// The entry points of the loaded library. All five must exist; the extraction calls two.
using TUnaceEntryPoints = AceEntryPoints;

// Loads the library in Folder + Name and looks its five functions up. A library that lacks
// one is unloaded again and the call fails. The library stays loaded until the program ends;
// asking again for the file already loaded reuses it, asking for another file replaces it
// once that one has loaded. False when the file cannot be loaded or lacks a function.
bool LoadUnaceLibrary(const std::string& Folder, const std::string& Name);

// The entry points of the library loaded last; all null while none is.
const TUnaceEntryPoints& UnaceEntryPoints();
