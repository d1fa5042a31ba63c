/*
 * Turns the library's error records into readable reports with an answer, and explains why an
 * archived name is refused. DescribeAceError branches on the record's type and looks archive and
 * entry codes up in a table each; Fill copies the row found, or "Unknown" throughout. A creation
 * error on an entry is checked further with UnsafeNameReason, which may replace the status text.
 * Both the extraction's error callback and the archive survey build their messages from these
 * reports.
 */
#include "ace/ErrorTexts.h"

namespace {

struct TextRow {
  int32_t Code;
  const char* Command;
  const char* Event;
  const char* Status;
};

const TextRow ArchiveErrors[] = {
    {ACE_ERROR_AV, "ACE_CALLBACK_ERROR_AV", "Extract", "AV of archive invalid"},
    {ACE_ERROR_OPENARCHIVEREAD, "ACE_CALLBACK_ERROR_OPENARCHIVEREAD", "Open for read", "Could not open archive"},
    {ACE_ERROR_READARCHIVE, "ACE_CALLBACK_ERROR_READARCHIVE", "Read", "Error reading from archive"},
    {ACE_ERROR_ARCHIVEBROKEN, "ACE_CALLBACK_ERROR_ARCHIVEBROKEN", "Open", "Archive is broken"},
    {ACE_ERROR_NOFILES, "ACE_CALLBACK_ERROR_NOFILES", "Open", "No files specified"},
    {ACE_ERROR_ISNOTANARCHIVE, "ACE_CALLBACK_ERROR_ISNOTANARCHIVE", "Open", "Not an ACE archive"},
    {ACE_ERROR_HIGHERVERSION, "ACE_CALLBACK_ERROR_HIGHERVERSION", "Open",
     "This Dll version is not able to handle the archive"},
};

// A row here does more than supply texts: its code is answered with OK instead of cancel in
// DescribeAceError, and IsEntryErrorCode returns true for it. Adding or removing a row changes
// both.
const TextRow EntryErrors[] = {
    {ACE_ERROR_CREATIONNAMEINUSE, "ACE_CALLBACK_ERROR_CREATIONNAMEINUSE", "Extract",
     "Could not extract, name used by directory"},
    {ACE_ERROR_WRITE, "ACE_CALLBACK_ERROR_WRITE", "Extract", "Error writing to disk"},
    {ACE_ERROR_OPENWRITE, "ACE_CALLBACK_ERROR_OPENWRITE", "Extract", "Error opening archive for writing"},
    {ACE_ERROR_METHOD, "ACE_CALLBACK_ERROR_METHOD", "Extract", "Compression method not known to this Dll version"},
    {ACE_ERROR_EXTRACTSPACE, "ACE_CALLBACK_ERROR_EXTRACTSPACE", "Extract", "Not enough space to extract"},
    {ACE_ERROR_CREATION, "ACE_CALLBACK_ERROR_CREATION", "Extract", "Creation failed (write-protection?)"},
};

const TextRow* Find(const TextRow* first, const TextRow* last, int32_t code) {
  for (const TextRow* row = first; row != last; ++row)
    if (row->Code == code) return row;
  return nullptr;
}

// Takes the row count from the array itself, so a table can grow without a separate count to keep
// in step.
template <size_t N>
const TextRow* Find(const TextRow (&rows)[N], int32_t code) {
  return Find(rows, rows + N, code);
}

std::string Text(const char* s) { return s ? s : ""; }

std::string ArchiveName(const AceArchiveData* data) { return data ? Text(data->ArchiveName) : std::string(); }
std::string EntryName(const AceEntryData* data) { return data ? Text(data->Name) : std::string(); }

void Fill(TAceErrorReport& report, const TextRow* row) {
  report.Command = row ? row->Command : "Unknown";
  report.Event = row ? row->Event : "Unknown";
  report.Status = row ? row->Status : "Unknown";
}

}  // namespace

// The tests run in order and the first that matches gives the reason: "\a.txt" is an absolute
// path, "C:a.txt" a drive or stream name. Any ".." part is refused, even in "a/../b", which would
// end up inside the folder; "a..b" passes because only whole parts are compared.
const char* UnsafeNameReason(std::string_view Name) {
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  if (!Name.empty() && separator(Name.front())) return "absolute path";
  if (Name.find(':') != std::string_view::npos) return "drive or stream name";
  bool names = false;
  size_t start = 0;
  // Equality is allowed so that the empty part of an empty name, or the one after a trailing
  // separator, is visited too. Moving start past the separator ends the loop: for "a/b" it takes
  // the values 0, 2 and 4. Empty and "." parts name nothing, so "./" ends as "empty name".
  while (start <= Name.size()) {
    size_t end = start;
    while (end < Name.size() && !separator(Name[end])) ++end;
    const std::string_view part = Name.substr(start, end - start);
    if (part == "..") return "leads out of the target folder";
    if (!part.empty() && part != ".") names = true;
    start = end + 1;
  }
  return names ? nullptr : "empty name";
}

TAceErrorReport DescribeAceError(const AceCallbackRecord& Record, const std::string& CurrentVolume) {
  TAceErrorReport report;
  const int32_t code = Record.Global.Code;
  switch (Record.Type) {
    case ACE_RECORD_GLOBAL:
      report.Raise = true;
      report.Filename = CurrentVolume;
      if (code == ACE_ERROR_MEMORY) {
        report.Status = "not enough memory";
        report.Answer = ACE_ANSWER_OK;
      } else if (code == ACE_ERROR_UNCSIZE) {
        report.Status = "could not detect available space on network drive";
        report.Answer = ACE_ANSWER_OK;
      } else {
        // Answer keeps its default, cancel; only the two codes above let the library go on. Event
        // and Command stay empty for global errors.
        report.Status = "unknown";
      }
      break;
    case ACE_RECORD_ARCHIVE:
      report.Raise = true;
      report.Filename = ArchiveName(Record.Archive.ArchiveData);
      // Answer is left at cancel for archive errors, whether or not the code is in the table.
      Fill(report, Find(ArchiveErrors, code));
      break;
    case ACE_RECORD_ARCHIVED_ENTRY: {
      report.Raise = true;
      report.Filename = EntryName(Record.Entry.EntryData);
      const TextRow* row = Find(EntryErrors, code);
      Fill(report, row);
      report.Answer = row ? ACE_ANSWER_OK : ACE_ANSWER_CANCEL;
      // The library refuses names that would land outside the destination with a creation
      // error; "write-protection" would send the user looking in the wrong place.
      if (code == ACE_ERROR_CREATION)
        if (const char* why = UnsafeNameReason(report.Filename)) report.Status = std::string("Unsafe name refused: ") + why;
      break;
    }
    case ACE_RECORD_REAL_FILE:
    case ACE_RECORD_SPACE:
    case ACE_RECORD_SFX_FILE:
      report.Raise = true;
      // The name is read through RealFile for all three types, which relies on their records
      // keeping it in the same place.
      report.Filename = Text(Record.RealFile.FileName);
      report.Event = "Unknown";
      report.Status = "Unknown";
      report.Command = Record.Type == ACE_RECORD_REAL_FILE ? "HandleErrorRealFile()"
                       : Record.Type == ACE_RECORD_SPACE   ? "HandleErrorSpace()"
                                                           : "HandleErrorSFXFile()";
      break;
    default:
      // For a type not handled above Raise stays false, so OnError is not called, yet the answer
      // is still cancel.
      break;
  }
  return report;
}

bool IsEntryErrorCode(int32_t Code) { return Find(EntryErrors, Code) != nullptr; }
