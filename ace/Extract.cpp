// One extraction: load and initialise the library, hand it the archive and the destination,
// and report how it ended.
#include <string>

#include "ace/TarnAce.h"
#include "ace/TarnAceCallbacks.h"
#include "ace/TarnAceState.h"
#include "ace/UnAceV2.h"
#include "platform/toolkit/Paths.h"
#include "platform/toolkit/TempFiles.h"

namespace {

// The library keeps the initialisation record as its global data and may fill the comment
// buffer; both live as long as the library.
char CommentBuffer[8192];
std::string TemporaryFolder;
AceInitRecord InitRecord;

// True while the library is extracting: its calls do not nest.
bool Extracting = false;

int32_t InitUnace() {
  TemporaryFolder = GetTempPath();
  InitRecord = MakeAceInitRecord(CommentBuffer, sizeof CommentBuffer, TemporaryFolder.c_str(),
                                 {TarnAce::InfoCallback, TarnAce::ErrorCallback, TarnAce::RequestCallback,
                                  TarnAce::StateCallback});
  return UnaceEntryPoints().ACEInitDll(&InitRecord);
}

int32_t UnaceExtract(const std::string& archive, const std::string& destination) {
  static const char Empty[] = "";
  AceExtractRecord record{};
  record.Reserved0Text = Empty;
  record.FileList = Empty;  // no list: the whole archive
  record.ExcludeList = Empty;
  record.DestinationDir = destination.c_str();
  record.ExcludePath = 0;
  record.DecryptPassword = Empty;  // encrypted entries are asked for
  return UnaceEntryPoints().ACEExtract(archive.c_str(), &record);
}

std::string TooLong(const char* what, const std::string& value) {
  return std::string(what) + " is " + std::to_string(value.size()) + " bytes long; at most " +
         std::to_string(UnaceTextCapacity) + " fit";
}

struct ExtractingScope {
  ExtractingScope() { Extracting = true; }
  ~ExtractingScope() { Extracting = false; }
};

}  // namespace

bool TkxUnace::Extract() {
  if (Extracting) return false;
  const ExtractingScope scope;

  std::string folder = DllPath.empty() ? AppFolder : DllPath;
  if (folder.empty() || folder.back() != PathDelim) folder += PathDelim;
  const std::string library = folder + DllName;
  if (library.size() > UnaceTextCapacity) {
    TarnAce::ShowComponentMessage(this, "Unable to load unace2.dll! Its path is longer than " +
                                            std::to_string(UnaceTextCapacity) + " bytes (" + library + ")");
    return false;
  }
  if (!LoadUnaceLibrary(folder, DllName)) {
    TarnAce::ShowComponentMessage(this, "Unable to load unace2.dll! (" + library + ")");
    return false;
  }
  if (const int32_t code = InitUnace(); code != 0) {
    TarnAce::ShowComponentMessage(this, "Unable to initialize unace2.dll. Error code: " + std::to_string(code));
    return false;
  }
  if (OnStart) OnStart(this);

  // Copies: a handler may change the settings while the library works.
  const std::string archive = Filename;
  const std::string destination = Extractpath;
  bool finished = false;
  if (archive.size() > UnaceTextCapacity) {
    RaiseError(0, archive, "Refused", TooLong("The archive name", archive));
  } else if (destination.size() > UnaceTextCapacity) {
    RaiseError(0, destination, "Refused", TooLong("The extraction folder", destination));
  } else {
    TarnAce::ReportedCode = 0;
    TarnAce::VolumeStarted = false;
    const int32_t result = UnaceExtract(archive, destination);
    // A run ended mid-way by an error the library has just reported (a missing volume, a full
    // or write-protected target) was reported once already, naming what it is about.
    const bool reported = TarnAce::VolumeStarted && result == TarnAce::ReportedCode;
    if (result != 0 && !reported)
      RaiseError(0, TarnAce::CurrentVolume, "Abort", "Extraction process abnormally terminated.");
    finished = result == 0;
  }
  if (OnCompleted) OnCompleted(this);
  TarnAce::AbortRequested = false;
  return finished;
}

void TkxUnace::RaiseError(int32_t ErrorCode, const std::string& Name, const std::string& Command,
                          const std::string& Status) {
  if (OnError) OnError(this, ErrorCode, Name, "System", Command, Status);
}
