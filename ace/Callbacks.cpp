// The library's callbacks, turned into the events of the component loaded last.
#include <limits>
#include <string>

#include "ace/ErrorTexts.h"
#include "ace/TarnAce.h"
#include "ace/TarnAceCallbacks.h"
#include "ace/TarnAceState.h"
#include "platform/common/MulDiv.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Dialogs.h"

namespace TarnAce {

namespace {

std::string Text(const char* s) { return s ? s : ""; }

std::string VolumeName(const AceArchiveData* data) { return data ? Text(data->ArchiveName) : std::string(); }
std::string EntryName(const AceEntryData* data) { return data ? Text(data->Name) : std::string(); }

// The folder part of an archived name, its trailing separator included.
std::string FolderOf(const std::string& name) {
  const auto last = name.find_last_of("\\/");
  return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}

void ShowError(const std::string& text) { TarnAce::ShowComponentMessage(ActiveUnace, text); }

// Keeps the low 32 bits for the events' int32_t parameters: 3,000,000,000 bytes arrive as
// -1,294,967,296. The percentage is worked out from the full counts instead.
int32_t LowBits(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// An entry that exists, or is encrypted: the answer Overwrite gives.
int32_t OverwriteAnswer(TkxUnace* unace, const std::string& entry) {
  // Without a component the answer is that of AceAlways, so the code after the switch can use
  // unace without a null test.
  switch (unace ? unace->Overwrite : AceAlways) {
    case AceAlways: return ACE_ANSWER_OK;
    case AceNever: return ACE_ANSWER_NO;
    case AceAsk: break;
  }
  // Nobody to ask: the existing file stays.
  if (!unace->OnOverWrite) return ACE_ANSWER_NO;
  switch (unace->OnOverWrite(unace, FolderOf(entry), entry)) {
    case AceYes: return ACE_ANSWER_OK;
    case AceNo: return ACE_ANSWER_NO;
    case AceCancel: break;
  }
  // The answer covers this entry only. The flag is what ends the run: StateCallback answers cancel
  // at its next call.
  AbortRequested = true;
  return ACE_ANSWER_NO;
}

}  // namespace

int32_t ProgressPercent(uint64_t Extracted, uint64_t FileSize) {
  if (FileSize == 0) return 0;
  // The product needs up to 71 bits.
  const uint64_t percent = muldiv::MulDivSaturated(Extracted, 100, FileSize);
  // The result is limited to what int32_t holds, not to 100: 50 of 200 bytes give 25, but 300 of
  // 200 give 150.
  constexpr int32_t most = std::numeric_limits<int32_t>::max();
  return percent > static_cast<uint64_t>(most) ? most : static_cast<int32_t>(percent);
}

void ShowComponentMessage(TkxUnace* unace, const std::string& text) {
  if (unace && unace->OnMessage) unace->OnMessage(unace, text);
  else MessageDlg(text, mtError, mbOK);
}

int32_t ACE_CALL InfoCallback(AceCallbackRecord*) { return ACE_ANSWER_OK; }

int32_t ACE_CALL ErrorCallback(AceCallbackRecord* Record) {
  if (!Record) return ACE_ANSWER_CANCEL;
  const TAceErrorReport report = DescribeAceError(*Record, CurrentVolume);
  TkxUnace* unace = ActiveUnace;
  // Recorded even when no OnError handler is set: Extract compares it with the library's final
  // result to tell whether the failure that ended the run was already reported.
  if (report.Raise) ReportedCode = Record->Global.Code;
  if (report.Raise && unace && unace->OnError)
    unace->OnError(unace, Record->Global.Code, report.Filename, report.Event, report.Command, report.Status);
  return report.Answer;
}

int32_t ACE_CALL RequestCallback(AceCallbackRecord* Record) {
  if (!Record) return ACE_ANSWER_CANCEL;
  switch (Record->Type) {
    case ACE_RECORD_ARCHIVE:
      return ACE_ANSWER_OK;
    case ACE_RECORD_GLOBAL:
    case ACE_RECORD_REAL_FILE:
      ShowError("unknown request");
      return ACE_ANSWER_CANCEL;
    case ACE_RECORD_ARCHIVED_ENTRY:
      break;
    default:
      return ACE_ANSWER_CANCEL;
  }
  TkxUnace* unace = ActiveUnace;
  switch (Record->Entry.Code) {
    case ACE_REQUEST_OVERWRITE:
    case ACE_REQUEST_OVERWRITE_READONLY:
      break;
    case ACE_REQUEST_PASSWORD:
      // The library receives a pointer into the component's own string, so Password must not be
      // changed or destroyed while that pointer is in use. The entry then still goes through
      // OverwriteAnswer, so under AceNever it is answered no although the password was supplied.
      if (unace && Record->Entry.GlobalData) Record->Entry.GlobalData->DecryptPassword = unace->Password.c_str();
      break;
    default:
      ShowError("unknown request");
      return ACE_ANSWER_CANCEL;
  }
  return OverwriteAnswer(unace, EntryName(Record->Entry.EntryData));
}

int32_t ACE_CALL StateCallback(AceCallbackRecord* Record) {
  // Tested before anything else, so after an abort any notification is answered with cancel,
  // whatever its type. The flag is not cleared here; Extract does that when the run has ended, and
  // Loaded when a component is loaded.
  if (AbortRequested) return ACE_ANSWER_CANCEL;
  if (!Record) return ACE_ANSWER_OK;
  const int32_t code = Record->Global.Code;
  const bool extracting = Record->Global.Operation == ACE_OP_EXTRACT;
  switch (Record->Type) {
    case ACE_RECORD_ARCHIVE:
      // Set whether or not a handler is present, since Extract relies on it to recognise a run
      // that failed after a volume had started.
      if (code == ACE_STATE_STARTARCHIVE) VolumeStarted = true;
      if (code == ACE_STATE_STARTARCHIVE && extracting && ActiveUnace && ActiveUnace->OnChangeDisk) {
        CurrentVolume = VolumeName(Record->Archive.ArchiveData);
        // The counter is passed before it is raised, so the first volume event after loading
        // reports disk 1.
        ActiveUnace->OnChangeDisk(ActiveUnace, DiskCounter, DiskTotal, CurrentVolume);
        ++DiskCounter;
      }
      break;
    case ACE_RECORD_ARCHIVED_ENTRY:
      if (code == ACE_STATE_STARTFILE && extracting) CurrentFile = EntryName(Record->Entry.EntryData);
      break;
    case ACE_RECORD_PROGRESS:
      if (code == ACE_STATE_PROGRESS) {
        // The window stays alive during the extraction: input, dragging and repainting are
        // handled here, nested inside the library's call.
        if (Application) Application->ProcessMessages();
        // Read only after the messages have been processed: a handler run there may destroy the
        // component, whose destructor sets ActiveUnace to null. A pointer taken earlier could
        // dangle.
        TkxUnace* unace = ActiveUnace;
        if (unace && unace->OnProgress) {
          const AceProgressData* progress = Record->Progress.ProgressData;
          const uint64_t done = progress ? progress->EntryProcessed : 0;
          const uint64_t size = progress ? progress->EntrySize : 0;
          unace->OnProgress(unace, ProgressPercent(done, size), LowBits(done), LowBits(size), CurrentFile);
        }
      }
      break;
    case ACE_RECORD_CRC_CHECK:
      if (code != ACE_STATE_ENDCRCCHECK) break;
      // A mismatch is shown and passed on, but the answer stays OK, so a damaged entry does not by
      // itself cancel the extraction.
      if (Record->CrcCheck.CrcOk == 0) ShowError(AceCrcErrorText);
      // ActiveUnace is read afresh because the message just shown may have run code that removed
      // the component.
      if (TkxUnace* unace = ActiveUnace; unace && unace->OnEntryChecked)
        unace->OnEntryChecked(unace, EntryName(Record->CrcCheck.EntryData), Record->CrcCheck.CrcOk != 0);
      break;
    default:
      break;
  }
  return ACE_ANSWER_OK;
}

}  // namespace TarnAce
