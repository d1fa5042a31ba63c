/*
 * Maps the library's error kinds to the wording a user sees, and separates faults of the archive
 * as a whole from the rest. Both functions are plain lookups without shared state, so they can be
 * called in any order. The separation matters beyond the text, because Session.cpp uses it to
 * choose the exit status.
 */
#include "tools/acetool/ErrorText.h"

namespace acetool {

// Returns string literals, so the result is never null, stays valid for the whole run and must not
// be freed.
const char* ErrorText(ErrorKind kind) {
  // There is no default case, which lets a compiler warn about an enumerator without a text. A
  // value outside the enumeration falls through to the plain "error" below.
  switch (kind) {
    case ErrorKind::kNoMemory: return "not enough memory";
    case ErrorKind::kSpaceUnknown: return "could not detect the space available on the network drive";
    case ErrorKind::kCancelled: return "stopped on request";
    case ErrorKind::kAuthenticity: return "the archive's authenticity stamp is invalid";
    case ErrorKind::kOpenArchive: return "could not open archive";
    case ErrorKind::kReadArchive: return "error reading from archive (damaged, cut short or a volume missing)";
    case ErrorKind::kBrokenArchive: return "archive is broken";
    case ErrorKind::kNoMatch: return "no entry matches";
    case ErrorKind::kNotAnArchive: return "not an ACE archive";
    case ErrorKind::kNewerFormat: return "archive needs a newer version";
    case ErrorKind::kNameInUse: return "name used by a folder";
    case ErrorKind::kWrite: return "error writing to disk";
    case ErrorKind::kOpenWrite: return "could not open for writing";
    case ErrorKind::kUnknownMethod: return "unknown compression method";
    case ErrorKind::kNoSpace: return "not enough space to extract";
    case ErrorKind::kCreation: return "refused or could not be created (unsafe name, link or write protection)";
    case ErrorKind::kBadOption: return "an option is out of range";
    case ErrorKind::kReadInput: return "could not read an input file";
    case ErrorKind::kInputChanged: return "an input file changed while being packed";
    case ErrorKind::kUnstorableName: return "a name cannot be stored in an archive";
    case ErrorKind::kExists: return "exists already";
  }
  return "error";
}

bool IsArchiveFault(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kAuthenticity:
    case ErrorKind::kOpenArchive:
    case ErrorKind::kReadArchive:
    case ErrorKind::kBrokenArchive:
    case ErrorKind::kNotAnArchive:
    case ErrorKind::kNewerFormat:
      return true;
    // A newly added kind lands here and counts as no archive fault until it is listed above.
    default:
      return false;
  }
}

}  // namespace acetool
