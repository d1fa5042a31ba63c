// The temporary folder and unique temporary file names.
#pragma once

#include <string>

// TMPDIR when set and not empty, else /tmp; always ending in '/'.
std::string GetTempPath();

// Creates a new empty file in Folder named Prefix (its first three characters), four
// hex digits and ".tmp", and returns its full name. The name is reserved atomically:
// no other call, in this process or another, gets it while the file exists. Returns
// an empty text when no file can be created there, or Folder is empty.
std::string GetTempFileName(const std::string& Folder, const std::string& Prefix);

namespace toolkit {
// Every temporary file made here (and any other one passed to RememberTempFile) is remembered
// so that a termination signal's handler can remove it: RemoveRememberedTempFiles is
// async-signal-safe and removes only the files that are still the ones made by this process.
void RememberTempFile(const std::string& name);
void RemoveRememberedTempFiles();

// From now on an interruption or termination of the process removes the remembered files before
// the process ends the way it would have; a signal the caller ignores stays ignored.
void RemoveTempFilesOnTermination();

// GetTempFileName, trying the numbers from First on (wrapping past 0xFFFF, skipping 0).
std::string CreateTempFile(const std::string& folder, const std::string& prefix, unsigned first);
}  // namespace toolkit
