/*
 * Runs one command against the loaded library and turns its callbacks into output, answers and an
 * exit status. RunCommand builds a Session, publishes it through g_session and registers the four
 * callbacks, which do the selecting, prompting, printing and counting while a library call is in
 * progress. When a progress line is shown, a silent listing runs first to learn the total size.
 * The status comes from the two failure counters, with the library's return code used only when
 * both are zero.
 */
#include "tools/acetool/Session.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/acelib/api/ErrorCodes.h"
#include "platform/acelib/format/Layout.h"
#include "tools/acetool/ErrorText.h"
#include "tools/acetool/Listing.h"
#include "tools/acetool/Patterns.h"
#include "tools/acetool/SplitSize.h"
#include "tools/common/Terminal.h"

namespace acetool {

namespace {


struct Session {
  Session(const Options& chosen, bool showProgress)
      : options(chosen), selection(chosen.members, chosen.excludes), progress(showProgress), password(chosen.password) {}

  // A reference, so the caller's Options must outlive the session.
  const Options& options;
  Selection selection;
  Listing listing;
  tools::ProgressLine progress;
  // The library reports progress per call; the run's total is learnt from a listing made beforehand.
  uint64_t total = 0;
  bool counting = false;
  // Starts as the -p value and may be replaced by one typed at the prompt.
  std::string password;
  bool passwordAsked = false;
  int entryFailures = 0;
  int archiveFaults = 0;
};

// The callbacks receive no context of their own and reach the session through this pointer. It
// refers to a local of RunCommand, so they may run only during that call, and only one session can
// be active at a time.
Session* g_session = nullptr;

std::string Shown(const char* name) { return tools::EscapeName(name ? name : "?"); }

const char* EntryName(const AceCallbackRecord* r) {
  return r->Entry.EntryData && r->Entry.EntryData->Name ? r->Entry.EntryData->Name : "?";
}

// A number the interface does not define reads as a plain error that fails an entry.
const char* TextOfCode(int32_t code) {
  const std::optional<ErrorKind> kind = acelib::KindOf(code);
  return kind ? ErrorText(*kind) : "error";
}

bool IsArchiveFaultCode(int32_t code) {
  const std::optional<ErrorKind> kind = acelib::KindOf(code);
  return kind && IsArchiveFault(*kind);
}

const char* ArchiveName(const AceCallbackRecord* r) {
  return r->Archive.ArchiveData && r->Archive.ArchiveData->ArchiveName ? r->Archive.ArchiveData->ArchiveName : "?";
}

// Messages go to standard error on a clean row; the progress line comes back with the next update.
template <typename... Args>
void Warn(const char* format, Args... args) {
  // Flushing standard output before writing keeps messages in order when both streams go to the
  // same place. Unlike Say, this ignores -q.
  g_session->progress.Clear();
  std::fflush(stdout);
  std::fprintf(stderr, format, args...);
}

void Say(const std::string& line) {
  if (g_session->options.quiet) return;
  g_session->progress.Clear();
  std::fputs(line.c_str(), stdout);
}

int32_t ACE_CALL OnInfo(AceCallbackRecord*) { return ACE_ANSWER_OK; }

int32_t ACE_CALL OnError(AceCallbackRecord* r) {
  Session& s = *g_session;
  const int code = r->Global.Code;
  // An archive record is judged by its code, so a kind such as kNoMatch counts as an entry
  // failure. A global record is an archive fault whatever its code.
  const bool archiveFault = r->Type == ACE_RECORD_ARCHIVE ? IsArchiveFaultCode(code) : r->Type == ACE_RECORD_GLOBAL;
  if (archiveFault) ++s.archiveFaults;
  else ++s.entryFailures;
  // The counting pass stops without a message, because the real run follows and does the
  // reporting. RunCommand clears the counters in between.
  if (s.counting) return ACE_ANSWER_CANCEL;
  std::string name;
  switch (r->Type) {
    case ACE_RECORD_ARCHIVE: name = Shown(ArchiveName(r)); break;
    case ACE_RECORD_ARCHIVED_ENTRY: name = Shown(EntryName(r)); break;
    case ACE_RECORD_REAL_FILE:
    case ACE_RECORD_SPACE:
    case ACE_RECORD_SFX_FILE: name = Shown(r->RealFile.FileName); break;
    default: name = Shown(s.options.archive.c_str()); break;
  }
  Warn("error: %s: %s (%d)\n", name.c_str(), TextOfCode(code), code);
  // One entry failing leaves the others to do; anything else ends the run.
  return r->Type == ACE_RECORD_ARCHIVED_ENTRY ? ACE_ANSWER_OK : ACE_ANSWER_CANCEL;
}

int32_t AnswerPassword(AceCallbackRecord* r) {
  Session& s = *g_session;
  // Asks at most once per run. Later encrypted entries reuse the answer, and if nothing was typed
  // each of them fails below without another prompt.
  if (!s.options.passwordGiven && !s.passwordAsked) {
    s.passwordAsked = true;
    s.progress.Clear();
    const std::string prompt = "Password for " + Shown(s.options.archive.c_str()) + ": ";
    if (std::optional<std::string> typed = tools::ReadPassword(prompt.c_str())) s.password = *typed;
  }
  // Applies to passwords from -p and from the prompt alike; refusing here counts the entry as
  // failed.
  if (s.password.size() > ace::format::kMaxPasswordLength) {
    ++s.entryFailures;
    Warn("error: %s: the password may have at most %zu bytes\n", Shown(EntryName(r)).c_str(),
         ace::format::kMaxPasswordLength);
    return ACE_ANSWER_NO;
  }
  if (s.password.empty()) {
    ++s.entryFailures;
    Warn("error: %s: encrypted, no password given (-p, or type it on a terminal)\n", Shown(EntryName(r)).c_str());
    return ACE_ANSWER_NO;
  }
  // Hands out a pointer into the session's string, which must not change while the library may
  // read it. It does not, since the only assignment is the single prompt above.
  r->Global.GlobalData->DecryptPassword = s.password.c_str();
  return ACE_ANSWER_OK;
}

int32_t ACE_CALL OnRequest(AceCallbackRecord* r) {
  // Only requests about an entry are looked at in detail. Those about the archive are accepted,
  // and all others cancel.
  if (r->Type != ACE_RECORD_ARCHIVED_ENTRY) return r->Type == ACE_RECORD_ARCHIVE ? ACE_ANSWER_OK : ACE_ANSWER_CANCEL;
  switch (r->Global.Code) {
    case ACE_REQUEST_PASSWORD:
      return AnswerPassword(r);
    case ACE_REQUEST_OVERWRITE:
    case ACE_REQUEST_OVERWRITE_READONLY:
      if (g_session->options.overwrite) return ACE_ANSWER_OK;
      // Keeping a file is reported but not counted, so it leaves the exit status alone.
      Warn("kept existing: %s\n", Shown(EntryName(r)).c_str());
      return ACE_ANSWER_NO;
    default:
      return ACE_ANSWER_CANCEL;
  }
}

int32_t EntryStarted(AceCallbackRecord* r) {
  Session& s = *g_session;
  const AceEntryData* e = r->Entry.EntryData;
  // Returning NO turns the entry down. Choose also runs during the counting pass, so the total
  // covers only selected entries.
  if (!e || !s.selection.Choose(EntryName(r))) return ACE_ANSWER_NO;
  if (s.counting) {
    if (!(e->Attributes & ace::format::attr::kDirectory)) s.total += e->Size;
  } else if (r->Global.Operation == ACE_OP_LIST) {
    uint64_t packed = e->PackedSize;
    // An entry that continues in the next volume reports only this segment's packed size, so the
    // later segments are added. The sum stops at the 64-bit maximum instead of wrapping.
    if ((e->Flags & ace::format::fileflag::kToNext) && r->Entry.ArchiveData) {
      const uint64_t later = LaterSegmentsPacked(ArchiveName(r), r->Entry.ArchiveData->VolumeNumber);
      packed = later > UINT64_MAX - packed ? UINT64_MAX : packed + later;
    }
    // Rows bypass Say, so -q does not silence a listing.
    std::fputs(s.listing.Row(*e, packed, Shown(e->Name)).c_str(), stdout);
  }
  return ACE_ANSWER_OK;
}

int32_t ACE_CALL OnState(AceCallbackRecord* r) {
  Session& s = *g_session;
  switch (r->Type) {
    case ACE_RECORD_ARCHIVE:
      if (!s.counting && r->Global.Operation != ACE_OP_LIST && r->Global.Code == ACE_STATE_STARTARCHIVE)
        Say("volume: " + Shown(ArchiveName(r)) + "\n");
      break;
    case ACE_RECORD_ARCHIVED_ENTRY:
      if (r->Global.Code == ACE_STATE_STARTFILE) return EntryStarted(r);
      break;
    case ACE_RECORD_PROGRESS:
      if (r->Progress.ProgressData) s.progress.Update(r->Progress.ProgressData->BytesProcessed, s.total);
      break;
    case ACE_RECORD_CRC_CHECK:
      // The result of each checksum arrives here. A mismatch is counted as an entry failure, and
      // the run goes on because the answer is still OK.
      if (!r->CrcCheck.CrcOk) {
        ++s.entryFailures;
        Warn("error: %s: checksum mismatch or damaged data (wrong password?)\n", Shown(EntryName(r)).c_str());
      } else {
        Say("ok: " + Shown(EntryName(r)) + "\n");
      }
      break;
    default:
      break;
  }
  return ACE_ANSWER_OK;
}

// Used for both the real listing and the counting pass; EntryStarted tells them apart by the
// counting flag and applies the selection.
int32_t List(const Library& library, const char* archive) {
  AceListRecord list;
  std::memset(&list, 0, sizeof list);
  list.FileList = "";
  list.ExcludeList = "";
  return library.ACEList(archive, &list);
}

int32_t ListWithHeader(const Library& library, const char* archive, const char* comment) {
  AceReadArchiveRecord data;
  std::memset(&data, 0, sizeof data);
  // A failure here returns before anything is printed, so no header appears without an archive
  // behind it.
  if (const int32_t rc = library.ACEReadArchiveData(archive, &data); rc != 0) return rc;
  const AceArchiveData* a = data.ArchiveData;
  // The version is held in tenths: 20 prints as 2.0.
  std::printf("Archive: %s\nversion %u.%u%s%s\n", Shown(a->ArchiveName).c_str(), a->VersionExtract / 10,
              a->VersionExtract % 10, (a->Flags & ace::format::mainflag::kSolid) ? ", solid" : "",
              (a->Flags & ace::format::mainflag::kMultiVolume) ? ", multi-volume" : "");
  if (comment[0]) std::printf("comment:\n%s\n", comment);
  std::fputs(g_session->listing.Header().c_str(), stdout);
  const int32_t rc = List(library, archive);
  // Printed even when the listing broke off, and then sums the rows shown so far.
  std::fputs(g_session->listing.Totals().c_str(), stdout);
  return rc;
}

}  // namespace

int RunCommand(const Options& options, const Library& library) {
  // The list command never shows progress and therefore never makes a counting pass.
  const bool showProgress = !options.quiet && options.command != 'l' && tools::IsTerminal(stderr);
  Session session(options, showProgress);
  g_session = &session;

  // Static storage starts zeroed, so ListWithHeader sees an empty comment unless something was
  // written to the buffer.
  static char comment[8192];
  AceInitRecord init = MakeAceInitRecord(comment, sizeof comment, "/tmp", {OnInfo, OnError, OnRequest, OnState});
  if (const int32_t rc = library.ACEInitDll(&init); rc != 0) {
    std::fprintf(stderr, "acetool: library initialisation failed (%d)\n", rc);
    return kUnreadableOrUsage;
  }

  const char* archive = options.archive.c_str();
  if (showProgress) {
    session.counting = true;
    List(library, archive);
    session.counting = false;
    // Failures met while counting are dropped, or the same fault would be counted again in the
    // real run. The matched patterns are kept.
    session.entryFailures = session.archiveFaults = 0;
  }

  int32_t rc = 0;
  if (options.command == 'l') {
    rc = ListWithHeader(library, archive, comment);
  } else if (options.command == 't') {
    AceTestRecord test;
    std::memset(&test, 0, sizeof test);
    test.FileList = "";
    test.ExcludeList = "";
    test.DecryptPassword = "";
    rc = library.ACETest(archive, &test);
  } else {
    AceExtractRecord extract;
    std::memset(&extract, 0, sizeof extract);
    extract.Reserved0Text = "";
    extract.FileList = "";
    extract.ExcludeList = "";
    extract.DestinationDir = options.destination.c_str();
    // This flag is the only difference between e and x.
    extract.ExcludePath = options.command == 'e' ? 1 : 0;
    extract.DecryptPassword = "";
    rc = library.ACEExtract(archive, &extract);
  }
  // Ends the progress line before the closing messages, which are written straight to standard
  // error.
  session.progress.Finish();

  for (const std::string& pattern : session.selection.Unmatched()) {
    ++session.entryFailures;
    std::fprintf(stderr, "error: no entry matches %s\n", Shown(pattern.c_str()).c_str());
  }
  // A nonzero code gets its own message only when nothing has been counted; otherwise the failure
  // was already reported.
  if (rc != 0 && session.entryFailures == 0 && session.archiveFaults == 0) {
    std::fprintf(stderr, "error: %s: run ended early (%d)\n", Shown(archive).c_str(), rc);
    return IsArchiveFaultCode(rc) ? kUnreadableOrUsage : kEntriesFailed;
  }
  // An archive fault outranks entry failures: with one of the first and five of the second the
  // status is 2.
  if (session.archiveFaults != 0) return kUnreadableOrUsage;
  return session.entryFailures != 0 ? kEntriesFailed : kAllWell;
}

}  // namespace acetool
