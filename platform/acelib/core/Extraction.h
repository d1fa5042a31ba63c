// One listing, test or extraction run over an archive, reporting through a Listener.
// The shared module maps the Listener onto the callback records of its C interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/acelib/core/Headers.h"
#include "platform/acelib/core/Volumes.h"
#include "platform/acelib/format/ErrorKind.h"

namespace ace {

enum class Operation { kList = 0, kTest = 1, kAnalyse = 2, kExtract = 3 };
enum class Answer { kYes = 0, kNo = 1, kCancel = 2 };

using format::ErrorKind;

// How a run ended: empty when it reached the end of the archive, else what ended it
// (ErrorKind::kCancelled when the listener asked to stop).
using RunEnd = std::optional<ErrorKind>;

class Listener {
 public:
  virtual ~Listener() = default;
  virtual Answer VolumeStart(unsigned index, const std::string& volume) = 0;
  // The same, with the volume's main header; by default only the above.
  virtual Answer VolumeOpened(unsigned index, const std::string& volume, const MainHeader& main) {
    static_cast<void>(main);
    return VolumeStart(index, volume);
  }
  virtual Answer EntryStart(const FileHeader& entry) = 0;
  virtual Answer Progress(const FileHeader& entry, uint64_t done, uint64_t total) = 0;
  virtual Answer CrcChecked(const FileHeader& entry, bool ok) = 0;
  // Fill *password (empty on entry) to decrypt; it serves the later entries too. Answer kNo
  // skips the entry, whose data in a solid archive is still decoded with the password.
  virtual Answer AskEncrypted(const FileHeader& entry, std::string* password) = 0;
  virtual Answer AskExists(const FileHeader& entry, bool readOnly) = 0;
  virtual Answer GlobalError(ErrorKind kind) = 0;
  virtual Answer ArchiveError(ErrorKind kind, const std::string& volume) = 0;
  // kNoSpace, and kCreation from a write-protected target, end the run after this report.
  virtual Answer EntryError(ErrorKind kind, const FileHeader& entry) = 0;
  virtual Answer RealFileError(ErrorKind kind, const std::string& name) = 0;
};

struct RunOptions {
  Operation operation = Operation::kExtract;
  std::string destination;               // extraction folder
  std::vector<std::string> include;      // entry names or folders; empty = all
  std::vector<std::string> exclude;
  bool withoutPaths = false;             // extract every file into the folder itself
  std::string password;                  // used for encrypted entries without asking when non-empty
};

// Splits a list of names separated by line breaks or ';' (the form the extraction
// record's lists take).
std::vector<std::string> SplitNameList(const char* text);

RunEnd Run(const VolumeOpener& volumes, const RunOptions& options, Listener& listener);

}  // namespace ace
