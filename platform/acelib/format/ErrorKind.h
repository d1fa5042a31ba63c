// What can go wrong reading, extracting or writing an archive: one vocabulary for the
// reader, the writer and the tools, so that a failure keeps its meaning wherever it is
// reported. Kinds have no numbers here; the C interface gives its own numbers to the
// kinds it reports (api/ErrorCodes.h).
#pragma once

namespace ace::format {

enum class ErrorKind {
  // The run as a whole.
  kNoMemory,
  kSpaceUnknown,  // the free space of a network drive cannot be found out
  kCancelled,     // the caller asked to stop

  // The archive itself; any of these ends a run.
  kAuthenticity,   // the archive's authenticity stamp is invalid
  kOpenArchive,    // a volume cannot be opened (or is missing)
  kReadArchive,    // reading failed, or a volume ends too early
  kBrokenArchive,  // a header is damaged or inconsistent
  kNoMatch,        // none of the entries asked for is in the archive
  kNotAnArchive,   // no archive header found
  kNewerFormat,    // made for a newer reader

  // One entry and its place in the target folder.
  kNameInUse,      // a folder holds the name
  kWrite,          // writing failed
  kOpenWrite,      // the file cannot be opened for writing
  kUnknownMethod,  // packed with a method this reader does not know
  kNoSpace,        // the target is full
  kCreation,       // refused (unsafe name, link) or the target is write-protected

  // Writing an archive.
  kBadOption,       // an option out of the range the format allows
  kReadInput,       // an input file or folder cannot be found or read
  kInputChanged,    // an input file changed while it was being packed
  kUnstorableName,  // names the format cannot hold
  kExists,          // the archive or one of its volumes exists already
};

}  // namespace ace::format
