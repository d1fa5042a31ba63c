/*
 * Hands each event of a run to the caller's state, request or error callback as a zeroed record,
 * and turns the returned number back into an answer. The records point at archive, entry and
 * progress data held in the listener, which later events update, so an event that does not refresh
 * them shows what an earlier one left. Reading an archive's main header alone takes a separate
 * path, with static storage that outlives the call.
 */
#include "platform/acelib/module/CallbackListener.h"

#include <cstring>

#include "platform/acelib/api/ErrorCodes.h"
#include "platform/acelib/core/ArchiveReader.h"
#include "platform/acelib/core/Comment.h"
#include "platform/acelib/core/Errors.h"

namespace acelib {
namespace {

ace::Answer ToAnswer(int32_t v) {
  if (v == ACE_ANSWER_OK) return ace::Answer::kYes;
  if (v == ACE_ANSWER_NO) return ace::Answer::kNo;
  // Any number other than the two known answers cancels, so an unexpected return value stops
  // rather than continues.
  return ace::Answer::kCancel;
}

void FillArchive(AceArchiveData& a, const std::string& name, const ace::MainHeader* main, unsigned index) {
  // Only the pointer is kept: `name` must outlive the record and must not change while a callback
  // can read it.
  a.ArchiveName = name.c_str();
  a.VolumeNumber = index;
  // Without a header the flags, versions, host and time keep their earlier values.
  if (main) {
    a.Flags = main->flags;
    a.VersionExtract = main->versionExtract;
    a.VersionCreated = main->versionCreated;
    a.Host = main->host;
    a.Time = main->time;
  }
}

}  // namespace

CallbackListener::CallbackListener(AceInitRecord* global, ace::Operation operation)
    : global_(global), operation_(static_cast<int>(operation)) {
  // Errors can be reported before any volume or entry is known; callbacks then find an empty name
  // instead of a null pointer.
  archive_.ArchiveName = "";
  entry_.Name = "";
}

AceCallbackRecord CallbackListener::Record(int type, int code) {
  AceCallbackRecord r;
  // Pointers that the calling method does not fill in reach the callback as null.
  std::memset(&r, 0, sizeof r);
  r.Global.Type = type;
  r.Global.Code = code;
  r.Global.Operation = operation_;
  r.Global.GlobalData = global_;
  return r;
}

// `absent` is the answer when the caller installed no callback. Each event picks its own: state
// events go on, while most errors cancel.
ace::Answer CallbackListener::Call(AceCallback fn, AceCallbackRecord& record, ace::Answer absent) {
  if (!fn) return absent;
  return ToAnswer(fn(&record));
}

void CallbackListener::SetEntry(const ace::FileHeader& h) {
  // The name is copied first because the header belongs to the caller of this method; the pointer
  // is taken anew each time, as the assignment may move the string's buffer.
  entryName_ = h.name;
  entry_.Name = entryName_.c_str();
  entry_.Flags = h.flags;
  entry_.Crc32 = h.crc;
  entry_.Method = h.method;
  entry_.DictionaryCode = static_cast<uint32_t>(h.DictCode());
  entry_.Size = h.size;
  entry_.PackedSize = h.packSize;
  entry_.Time = h.time;
  entry_.Attributes = h.attributes;
}

ace::Answer CallbackListener::VolumeStart(unsigned index, const std::string& volume) {
  // With no main header at hand, a default one overwrites the details of the volume before.
  return VolumeOpened(index, volume, ace::MainHeader{});
}

ace::Answer CallbackListener::VolumeOpened(unsigned index, const std::string& volume, const ace::MainHeader& main) {
  volume_ = volume;
  FillArchive(archive_, volume_, &main, index);
  AceCallbackRecord r = Record(ACE_RECORD_ARCHIVE, ACE_STATE_STARTARCHIVE);
  r.Archive.ArchiveData = &archive_;
  return Call(global_->StateCallback, r, ace::Answer::kYes);
}

ace::Answer CallbackListener::EntryStart(const ace::FileHeader& entry) {
  SetEntry(entry);
  AceCallbackRecord r = Record(ACE_RECORD_ARCHIVED_ENTRY, ACE_STATE_STARTFILE);
  r.Entry.ArchiveData = &archive_;
  r.Entry.EntryData = &entry_;
  return Call(global_->StateCallback, r, ace::Answer::kYes);
}

ace::Answer CallbackListener::Progress(const ace::FileHeader&, uint64_t done, uint64_t total) {
  progress_.EntryProcessed = done;
  progress_.EntrySize = total;
  progress_.BytesProcessed = finishedBytes_ + done;
  // Added only after BytesProcessed is set, or the last report of an entry would count it twice.
  // After an entry of 100 bytes, 20 bytes into the next one reports 120. This relies on a single
  // report with done equal to total per entry.
  if (done == total) finishedBytes_ += total;
  AceCallbackRecord r = Record(ACE_RECORD_PROGRESS, ACE_STATE_PROGRESS);
  r.Progress.ArchiveData = &archive_;
  r.Progress.EntryData = &entry_;
  r.Progress.ProgressData = &progress_;
  return Call(global_->StateCallback, r, ace::Answer::kYes);
}

ace::Answer CallbackListener::CrcChecked(const ace::FileHeader&, bool ok) {
  AceCallbackRecord r = Record(ACE_RECORD_CRC_CHECK, ACE_STATE_ENDCRCCHECK);
  r.CrcCheck.ArchiveData = &archive_;
  r.CrcCheck.EntryData = &entry_;
  r.CrcCheck.CrcOk = ok ? 1 : 0;
  return Call(global_->StateCallback, r, ace::Answer::kYes);
}

ace::Answer CallbackListener::AskEncrypted(const ace::FileHeader& entry, std::string* password) {
  SetEntry(entry);
  // Cleared before asking, so that a password left from an earlier request is not taken for the
  // answer to this one. The callback replies by setting this field in the global record; if it
  // stays null, `*password` keeps its value.
  global_->DecryptPassword = nullptr;
  AceCallbackRecord r = Record(ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_PASSWORD);
  r.Entry.ArchiveData = &archive_;
  r.Entry.EntryData = &entry_;
  const ace::Answer a = Call(global_->RequestCallback, r, ace::Answer::kYes);
  // A password handed over with "no" still opens the history of a solid archive.
  if (a != ace::Answer::kCancel && global_->DecryptPassword) *password = global_->DecryptPassword;
  return a;
}

ace::Answer CallbackListener::AskFirstVolume(const std::string& first) {
  volume_ = first;
  // Runs before any volume is opened, so there is no header to copy; the record carries just the
  // wanted name and index 0.
  FillArchive(archive_, volume_, nullptr, 0);
  AceCallbackRecord r = Record(ACE_RECORD_ARCHIVE, ACE_REQUEST_CHANGEVOLUME);
  r.Archive.ArchiveData = &archive_;
  return Call(global_->RequestCallback, r, ace::Answer::kYes);
}

ace::Answer CallbackListener::AskExists(const ace::FileHeader&, bool readOnly) {
  AceCallbackRecord r =
      Record(ACE_RECORD_ARCHIVED_ENTRY, readOnly ? ACE_REQUEST_OVERWRITE_READONLY : ACE_REQUEST_OVERWRITE);
  // The entry data comes from the last SetEntry call; the header passed in is not used.
  r.Entry.ArchiveData = &archive_;
  r.Entry.EntryData = &entry_;
  // Without anyone to ask, an existing file is kept.
  return Call(global_->RequestCallback, r, ace::Answer::kNo);
}

ace::Answer CallbackListener::GlobalError(ace::ErrorKind kind) {
  AceCallbackRecord r = Record(ACE_RECORD_GLOBAL, InterfaceCode(kind));
  return Call(global_->ErrorCallback, r, ace::Answer::kCancel);
}

ace::Answer CallbackListener::ArchiveError(ace::ErrorKind kind, const std::string& volume) {
  volume_ = volume;
  // Only the name changes here; the volume number and flags still describe the volume opened last.
  archive_.ArchiveName = volume_.c_str();
  AceCallbackRecord r = Record(ACE_RECORD_ARCHIVE, InterfaceCode(kind));
  r.Archive.ArchiveData = &archive_;
  return Call(global_->ErrorCallback, r, ace::Answer::kCancel);
}

ace::Answer CallbackListener::EntryError(ace::ErrorKind kind, const ace::FileHeader& entry) {
  SetEntry(entry);
  AceCallbackRecord r = Record(ACE_RECORD_ARCHIVED_ENTRY, InterfaceCode(kind));
  r.Entry.ArchiveData = &archive_;
  r.Entry.EntryData = &entry_;
  // Unlike the other error events, an entry's error is answered with yes when no callback is
  // installed.
  return Call(global_->ErrorCallback, r, ace::Answer::kYes);
}

ace::Answer CallbackListener::RealFileError(ace::ErrorKind kind, const std::string& name) {
  // Kept apart from volume_, since the same record also shows the archive's name.
  realName_ = name;
  AceCallbackRecord r = Record(ACE_RECORD_REAL_FILE, InterfaceCode(kind));
  r.RealFile.ArchiveData = &archive_;
  r.RealFile.FileName = realName_.c_str();
  return Call(global_->ErrorCallback, r, ace::Answer::kCancel);
}

int32_t InterfaceCode(ace::ErrorKind kind) {
  // Reading never raises the writer's kinds, the only ones without a number; should one
  // arrive all the same, the caller still learns that reading failed.
  return CodeOf(kind).value_or(ACE_ERROR_READARCHIVE);
}

// An empty end means the run finished without an error kind.
int32_t InterfaceResult(const ace::RunEnd& end) { return end ? InterfaceCode(*end) : ACE_RESULT_OK; }

int32_t ReadArchiveData(AceInitRecord* global, AceInitRecord* caller, const char* archive,
                        AceReadArchiveRecord* data) {
  // Static because the caller gets a pointer to it and reads it after the return; the next
  // successful call overwrites both the record and the name.
  static AceArchiveData info;
  static std::string name;
  CallbackListener listener(global, ace::Operation::kList);
  ace::ArchiveReader reader(ace::FileVolumes(archive), nullptr);
  try {
    reader.Open();
  } catch (const ace::ArchiveError& e) {
    // The callback's answer is ignored, as there is nothing to go on with. `data` is left
    // untouched; exceptions of other types pass to the entry point, which turns them into a code.
    listener.ArchiveError(e.Kind(), e.Volume());
    return InterfaceCode(e.Kind());
  }
  name = reader.VolumeName();
  info = AceArchiveData{};
  FillArchive(info, name, &reader.Main(), reader.VolumeIndex());
  data->ArchiveData = &info;
  // Stays 0 when there is no comment or the caller gave no buffer for it.
  global->CommentLength = 0;
  if (global->CommentBuffer && global->CommentBufferSize > 0) {
    std::string text;
    if (!reader.Main().comment.empty()) text = ace::DecodeComment(reader.Main().comment);
    // A longer comment is cut to the buffer size, and the reported length is that of the cut text.
    const size_t n = std::min<size_t>(text.size(), global->CommentBufferSize);
    std::memcpy(global->CommentBuffer, text.data(), n);
    global->CommentBuffer[n] = '\0';
    global->CommentLength = static_cast<uint32_t>(n);
  }
  // The caller reads the length from the record it handed over.
  if (caller) caller->CommentLength = global->CommentLength;
  return ACE_RESULT_OK;
}

}  // namespace acelib
