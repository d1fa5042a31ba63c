// Turns the decoder core's run events into the interface's callback records.
#pragma once

#include <string>

#include "platform/acelib/api/UnaceApi.h"
#include "platform/acelib/core/Extraction.h"

namespace acelib {

class CallbackListener final : public ace::Listener {
 public:
  CallbackListener(AceInitRecord* global, ace::Operation operation);

  ace::Answer VolumeStart(unsigned index, const std::string& volume) override;
  ace::Answer VolumeOpened(unsigned index, const std::string& volume, const ace::MainHeader& main) override;
  ace::Answer EntryStart(const ace::FileHeader& entry) override;
  ace::Answer Progress(const ace::FileHeader& entry, uint64_t done, uint64_t total) override;
  ace::Answer CrcChecked(const ace::FileHeader& entry, bool ok) override;
  ace::Answer AskEncrypted(const ace::FileHeader& entry, std::string* password) override;
  ace::Answer AskExists(const ace::FileHeader& entry, bool readOnly) override;
  ace::Answer GlobalError(ace::ErrorKind kind) override;
  ace::Answer ArchiveError(ace::ErrorKind kind, const std::string& volume) override;
  ace::Answer EntryError(ace::ErrorKind kind, const ace::FileHeader& entry) override;
  ace::Answer RealFileError(ace::ErrorKind kind, const std::string& name) override;
  // The archive given is a later volume: asks for the first one, named in the record.
  ace::Answer AskFirstVolume(const std::string& first);

 private:
  void SetEntry(const ace::FileHeader& entry);
  ace::Answer Call(AceCallback fn, AceCallbackRecord& record, ace::Answer absent);
  AceCallbackRecord Record(int type, int code);

  AceInitRecord* global_;
  int operation_;
  std::string volume_;
  std::string entryName_;
  std::string realName_;
  AceArchiveData archive_{};
  AceEntryData entry_{};
  AceProgressData progress_{};
  uint64_t finishedBytes_ = 0;  // output of the entries before the current one
};

// The number a run's end or a reported kind takes at the interface.
int32_t InterfaceCode(ace::ErrorKind kind);
int32_t InterfaceResult(const ace::RunEnd& end);

// Reads the first volume's main header (and comment) into the library's own record; the
// comment's length also reaches the caller's initialisation record.
int32_t ReadArchiveData(AceInitRecord* global, AceInitRecord* caller, const char* archive,
                        AceReadArchiveRecord* data);

}  // namespace acelib
