#include "tools/acetool/ErrorText.h"

#include "platform/acelib/api/UnaceApi.h"

namespace acetool {

const char* ErrorText(int code) {
  switch (code) {
    case ACE_ERROR_MEMORY: return "not enough memory";
    case ACE_ERROR_UNCSIZE: return "could not detect the space available on the network drive";
    case ACE_ERROR_AV: return "the archive's authenticity stamp is invalid";
    case ACE_ERROR_OPENARCHIVEREAD: return "could not open archive";
    case ACE_ERROR_READARCHIVE: return "error reading from archive (damaged, cut short or a volume missing)";
    case ACE_ERROR_ARCHIVEBROKEN: return "archive is broken";
    case ACE_ERROR_NOFILES: return "no entry matches";
    case ACE_ERROR_ISNOTANARCHIVE: return "not an ACE archive";
    case ACE_ERROR_HIGHERVERSION: return "archive needs a newer version";
    case ACE_ERROR_CREATIONNAMEINUSE: return "name used by a folder";
    case ACE_ERROR_WRITE: return "error writing to disk";
    case ACE_ERROR_OPENWRITE: return "could not open for writing";
    case ACE_ERROR_METHOD: return "unknown compression method";
    case ACE_ERROR_EXTRACTSPACE: return "not enough space to extract";
    case ACE_ERROR_CREATION: return "refused or could not be created (unsafe name, link or write protection)";
    default: return "error";
  }
}

bool IsArchiveFault(int code) {
  switch (code) {
    case ACE_ERROR_AV:
    case ACE_ERROR_OPENARCHIVEREAD:
    case ACE_ERROR_READARCHIVE:
    case ACE_ERROR_ARCHIVEBROKEN:
    case ACE_ERROR_ISNOTANARCHIVE:
    case ACE_ERROR_HIGHERVERSION:
      return true;
    default:
      return false;
  }
}

}  // namespace acetool
