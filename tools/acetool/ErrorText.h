#pragma once

namespace acetool {

// What a library error code means to a user.
const char* ErrorText(int code);

// Codes that make the archive itself unreadable (as opposed to one entry failing).
bool IsArchiveFault(int code);

}  // namespace acetool
