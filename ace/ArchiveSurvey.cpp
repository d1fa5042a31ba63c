/*
 * Lists an archive through the extraction library and gathers what the callbacks report into one
 * TArchiveSurvey. SurveyArchive points Current at its local result, loads and initialises the
 * library, then calls ACEList; during that call State appends volumes and files, and Error passes
 * what went wrong to Note. Failures before the listing are written straight into the result.
 * Current and the initialisation record are shared by the whole file, so only one survey can be
 * under way at a time.
 */
#include "ace/ArchiveSurvey.h"

#include <string>

#include "ace/ErrorTexts.h"
#include "ace/UnAceV2.h"
#include "platform/toolkit/Paths.h"
#include "platform/toolkit/TempFiles.h"

namespace {

constexpr uint32_t DirectoryAttribute = 0x10;

// The callbacks carry no pointer back to their caller: the survey under way.
TArchiveSurvey* Current = nullptr;

// The library keeps the initialisation record and may write the comment into the buffer: both
// live as long as the library.
char CommentBuffer[8192];
std::string TemporaryFolder;
AceInitRecord InitRecord;

std::string Text(const char* s) { return s ? s : ""; }

void Note(const std::string& problem, const std::string& volume) {
  // The first problem wins, so a report made during the listing is kept over the general one
  // SurveyArchive adds afterwards for a nonzero result.
  if (!Current || !Current->Problem.empty()) return;
  Current->Problem = problem;
  Current->ProblemVolume = volume;
  // An extraction would stop before writing anything.
  Current->FirstVolumeUnreadable = Current->Volumes.size() <= 1 && Current->Files.empty();
}

int32_t ACE_CALL Info(AceCallbackRecord*) { return ACE_ANSWER_OK; }

int32_t ACE_CALL Error(AceCallbackRecord* record) {
  if (!record) return ACE_ANSWER_CANCEL;
  // With no current volume to pass, a global error has an empty file name and its text is the
  // status alone. The report's own Answer is not used: even an error that an extraction would
  // continue after is answered with cancel here.
  const TAceErrorReport report = DescribeAceError(*record, std::string());
  const bool aboutVolume = record->Type == ACE_RECORD_ARCHIVE;
  Note(report.Status + (report.Filename.empty() ? "" : ": " + report.Filename),
       aboutVolume ? report.Filename : std::string());
  return ACE_ANSWER_CANCEL;
}

// A later volume given first is read from the first; nothing else is asked while listing.
int32_t ACE_CALL Request(AceCallbackRecord*) { return ACE_ANSWER_OK; }

int32_t ACE_CALL State(AceCallbackRecord* record) {
  if (!record || !Current) return ACE_ANSWER_OK;
  if (record->Type == ACE_RECORD_ARCHIVE && record->Global.Code == ACE_STATE_STARTARCHIVE) {
    const AceArchiveData* data = record->Archive.ArchiveData;
    // A volume without data is still added, under an empty name, because Note counts the volumes
    // to decide whether the first one was unreadable.
    Current->Volumes.push_back(data ? Text(data->ArchiveName) : std::string());
  } else if (record->Type == ACE_RECORD_ARCHIVED_ENTRY && record->Global.Code == ACE_STATE_STARTFILE) {
    const AceEntryData* entry = record->Entry.EntryData;
    if (entry && (entry->Attributes & DirectoryAttribute) == 0)
      Current->Files.push_back({Text(entry->Name), entry->Size});
  }
  return ACE_ANSWER_OK;
}

// Clears Current on every return path, so a callback arriving later cannot write into a survey
// that has ended.
struct SurveyScope {
  explicit SurveyScope(TArchiveSurvey& survey) { Current = &survey; }
  ~SurveyScope() { Current = nullptr; }
};

}  // namespace

TArchiveSurvey SurveyArchive(const std::string& Archive, const std::string& Folder, const std::string& Name) {
  TArchiveSurvey survey;
  const SurveyScope scope(survey);
  std::string folder = Folder;
  if (folder.empty() || folder.back() != PathDelim) folder += PathDelim;
  // The separator just added counts towards the limit, and the length is tested first so that an
  // overlong path is never loaded.
  if (folder.size() + Name.size() > UnaceTextCapacity || !LoadUnaceLibrary(folder, Name)) {
    survey.Problem = "The extraction library cannot be loaded: " + folder + Name;
    survey.FirstVolumeUnreadable = true;
    return survey;
  }
  TemporaryFolder = GetTempPath();
  InitRecord =
      MakeAceInitRecord(CommentBuffer, sizeof CommentBuffer, TemporaryFolder.c_str(), {Info, Error, Request, State});
  if (const int32_t code = UnaceEntryPoints().ACEInitDll(&InitRecord); code != 0) {
    survey.Problem = "The extraction library cannot be started (code " + std::to_string(code) + ")";
    survey.FirstVolumeUnreadable = true;
    return survey;
  }
  if (Archive.size() > UnaceTextCapacity) {
    survey.Problem = "The archive's name is too long: " + Archive;
    survey.ProblemVolume = Archive;
    survey.FirstVolumeUnreadable = true;
    return survey;
  }
  static const char Empty[] = "";
  AceListRecord list{};
  list.Reserved0Text = Empty;
  list.FileList = Empty;
  list.ExcludeList = Empty;
  const int32_t result = UnaceEntryPoints().ACEList(Archive.c_str(), &list);
  if (result != 0) Note("The archive could not be read to its end (code " + std::to_string(result) + ")", Archive);
  return survey;
}
