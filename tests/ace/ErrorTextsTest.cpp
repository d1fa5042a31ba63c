// The texts and answers of every error the library can report, by record type and code.
#include <cstring>

#include "Support.h"
#include "ace/ErrorTexts.h"

namespace {

// Checks DescribeAceError against a table in which each row gives a record's type, code and name
// and the complete report expected for it. The loop puts the name where that type of record keeps
// it and passes cur.c01 as the current volume, which only the global errors are to report. A
// second test leaves the pointers null to show that a missing name reads as empty.
struct Case {
  int type;
  int code;
  const char* name;  // what the record names (archive, entry or file)
  // False for types that are not reported; their four texts must then be empty.
  bool raise;
  // What the library gets back: 0 goes on, 2 cancels.
  int32_t answer;
  // The record's own name, except for global errors, which take the current volume.
  const char* filename;
  const char* event;
  const char* command;
  const char* status;
};

const Case Cases[] = {
    // Global errors name the current volume.
    {ACE_RECORD_GLOBAL, 512, "x", true, 0, "cur.c01", "", "", "not enough memory"},
    {ACE_RECORD_GLOBAL, 518, "x", true, 0, "cur.c01", "", "", "could not detect available space on network drive"},
    {ACE_RECORD_GLOBAL, 513, "x", true, 2, "cur.c01", "", "", "unknown"},
    // Archive errors: always cancel.
    {ACE_RECORD_ARCHIVE, 546, "a.ace", true, 2, "a.ace", "Extract", "ACE_CALLBACK_ERROR_AV", "AV of archive invalid"},
    {ACE_RECORD_ARCHIVE, 550, "a.ace", true, 2, "a.ace", "Open for read", "ACE_CALLBACK_ERROR_OPENARCHIVEREAD",
     "Could not open archive"},
    {ACE_RECORD_ARCHIVE, 552, "a.ace", true, 2, "a.ace", "Read", "ACE_CALLBACK_ERROR_READARCHIVE",
     "Error reading from archive"},
    {ACE_RECORD_ARCHIVE, 556, "a.ace", true, 2, "a.ace", "Open", "ACE_CALLBACK_ERROR_ARCHIVEBROKEN", "Archive is broken"},
    {ACE_RECORD_ARCHIVE, 558, "a.ace", true, 2, "a.ace", "Open", "ACE_CALLBACK_ERROR_NOFILES", "No files specified"},
    {ACE_RECORD_ARCHIVE, 559, "a.ace", true, 2, "a.ace", "Open", "ACE_CALLBACK_ERROR_ISNOTANARCHIVE",
     "Not an ACE archive"},
    {ACE_RECORD_ARCHIVE, 561, "a.ace", true, 2, "a.ace", "Open", "ACE_CALLBACK_ERROR_HIGHERVERSION",
     "This Dll version is not able to handle the archive"},
    {ACE_RECORD_ARCHIVE, 580, "a.ace", true, 2, "a.ace", "Unknown", "Unknown", "Unknown"},
    // Entry errors: the listed ones go on with the next entry.
    {ACE_RECORD_ARCHIVED_ENTRY, 576, "d\\e.txt", true, 0, "d\\e.txt", "Extract", "ACE_CALLBACK_ERROR_CREATIONNAMEINUSE",
     "Could not extract, name used by directory"},
    {ACE_RECORD_ARCHIVED_ENTRY, 580, "d\\e.txt", true, 0, "d\\e.txt", "Extract", "ACE_CALLBACK_ERROR_WRITE",
     "Error writing to disk"},
    {ACE_RECORD_ARCHIVED_ENTRY, 582, "d\\e.txt", true, 0, "d\\e.txt", "Extract", "ACE_CALLBACK_ERROR_OPENWRITE",
     "Error opening archive for writing"},
    {ACE_RECORD_ARCHIVED_ENTRY, 586, "d\\e.txt", true, 0, "d\\e.txt", "Extract", "ACE_CALLBACK_ERROR_METHOD",
     "Compression method not known to this Dll version"},
    {ACE_RECORD_ARCHIVED_ENTRY, 587, "d\\e.txt", true, 0, "d\\e.txt", "Extract", "ACE_CALLBACK_ERROR_EXTRACTSPACE",
     "Not enough space to extract"},
    {ACE_RECORD_ARCHIVED_ENTRY, 588, "d\\e.txt", true, 0, "d\\e.txt", "Extract", "ACE_CALLBACK_ERROR_CREATION",
     "Creation failed (write-protection?)"},
    {ACE_RECORD_ARCHIVED_ENTRY, 550, "d\\e.txt", true, 2, "d\\e.txt", "Unknown", "Unknown", "Unknown"},
    // A creation refused for the name itself says why.
    {ACE_RECORD_ARCHIVED_ENTRY, 588, "..\\..\\evil.txt", true, 0, "..\\..\\evil.txt", "Extract",
     "ACE_CALLBACK_ERROR_CREATION", "Unsafe name refused: leads out of the target folder"},
    {ACE_RECORD_ARCHIVED_ENTRY, 588, "a/../../evil.txt", true, 0, "a/../../evil.txt", "Extract",
     "ACE_CALLBACK_ERROR_CREATION", "Unsafe name refused: leads out of the target folder"},
    {ACE_RECORD_ARCHIVED_ENTRY, 588, "/tmp/evil.txt", true, 0, "/tmp/evil.txt", "Extract",
     "ACE_CALLBACK_ERROR_CREATION", "Unsafe name refused: absolute path"},
    {ACE_RECORD_ARCHIVED_ENTRY, 588, "\\\\server\\share\\x", true, 0, "\\\\server\\share\\x", "Extract",
     "ACE_CALLBACK_ERROR_CREATION", "Unsafe name refused: absolute path"},
    {ACE_RECORD_ARCHIVED_ENTRY, 588, "c:\\c:\\c2\\demo2.txt", true, 0, "c:\\c:\\c2\\demo2.txt", "Extract",
     "ACE_CALLBACK_ERROR_CREATION", "Unsafe name refused: drive or stream name"},
    {ACE_RECORD_ARCHIVED_ENTRY, 588, "a\\.\\", true, 0, "a\\.\\", "Extract", "ACE_CALLBACK_ERROR_CREATION",
     "Creation failed (write-protection?)"},
    {ACE_RECORD_ARCHIVED_ENTRY, 588, ".\\.", true, 0, ".\\.", "Extract", "ACE_CALLBACK_ERROR_CREATION",
     "Unsafe name refused: empty name"},
    {ACE_RECORD_ARCHIVED_ENTRY, 588, "setup..exe", true, 0, "setup..exe", "Extract", "ACE_CALLBACK_ERROR_CREATION",
     "Creation failed (write-protection?)"},
    // Only a creation error is explained by the name.
    {ACE_RECORD_ARCHIVED_ENTRY, 580, "../x", true, 0, "../x", "Extract", "ACE_CALLBACK_ERROR_WRITE",
     "Error writing to disk"},
    // Real files, space and self-extractor files.
    {ACE_RECORD_REAL_FILE, 588, "/dest", true, 2, "/dest", "Unknown", "HandleErrorRealFile()", "Unknown"},
    {ACE_RECORD_SPACE, 587, "/dest", true, 2, "/dest", "Unknown", "HandleErrorSpace()", "Unknown"},
    {ACE_RECORD_SFX_FILE, 1, "s.exe", true, 2, "s.exe", "Unknown", "HandleErrorSFXFile()", "Unknown"},
    // Any other type is not reported.
    {6, 512, "x", false, 2, "", "", "", ""},
    {ACE_RECORD_PROGRESS, 580, "x", false, 2, "", "", "", ""},
};

}  // namespace

// Every row is checked in full, since a failed EXPECT does not end the loop.
TEST(ErrorTexts, EveryTypeAndCode) {
  for (const Case& c : Cases) {
    AceArchiveData archive{};
    AceEntryData entry{};
    AceCallbackRecord r;
    // Clears the pointers too, so whatever the branches below do not set reads as null.
    std::memset(&r, 0, sizeof r);
    r.Global.Type = c.type;
    r.Global.Code = c.code;
    r.Global.Operation = ACE_OP_EXTRACT;
    if (c.type == ACE_RECORD_ARCHIVE) {
      archive.ArchiveName = c.name;
      r.Archive.ArchiveData = &archive;
    } else if (c.type == ACE_RECORD_REAL_FILE || c.type == ACE_RECORD_SPACE || c.type == ACE_RECORD_SFX_FILE) {
      // Space and self-extractor records are filled through RealFile as well, so the test relies
      // on all three types keeping the file name in the same place.
      r.RealFile.FileName = c.name;
    } else {
      // Global, progress and unlisted types land here too. Their rows carry the name "x", which
      // must not turn up in the report.
      entry.Name = c.name;
      // This archive has no name, so an entry's report can only have taken its name from the
      // entry.
      r.Entry.ArchiveData = &archive;
      r.Entry.EntryData = &entry;
    }
    const TAceErrorReport report = DescribeAceError(r, "cur.c01");
    // Names the row in a failure message, as the lines below are the same for each one.
    SCOPED_TRACE(testing::Message() << "type " << c.type << " code " << c.code << " name " << c.name);
    EXPECT_EQ(report.Raise, c.raise);
    EXPECT_EQ(report.Answer, c.answer);
    EXPECT_EQ(report.Filename, c.filename);
    EXPECT_EQ(report.Event, c.event);
    EXPECT_EQ(report.Command, c.command);
    EXPECT_EQ(report.Status, c.status);
  }
}

// Only type and code are set. For an archive or an entry the data block itself is missing, for a
// real file the name. Code 588 matters for the entry, because that error looks into the name to
// explain itself and so has to cope with having none.
TEST(ErrorTexts, MissingPointersReadAsEmptyNames) {
  for (int type : {ACE_RECORD_ARCHIVE, ACE_RECORD_ARCHIVED_ENTRY, ACE_RECORD_REAL_FILE}) {
    AceCallbackRecord r;
    std::memset(&r, 0, sizeof r);
    r.Global.Type = type;
    r.Global.Code = 588;
    const TAceErrorReport report = DescribeAceError(r, "cur");
    EXPECT_TRUE(report.Raise);
    // Empty, and not "cur": a missing name is not replaced by the current volume.
    EXPECT_EQ(report.Filename, "");
  }
}
