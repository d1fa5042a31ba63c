// What the library's errors mean to a user of acetool, by kind.
#pragma once

#include "platform/acelib/format/ErrorKind.h"

namespace acetool {

using ace::format::ErrorKind;

const char* ErrorText(ErrorKind kind);

// Kinds that make the archive itself unreadable (as opposed to one entry failing).
bool IsArchiveFault(ErrorKind kind);

}  // namespace acetool
