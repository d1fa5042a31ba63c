// The callback translation, driven with records made by hand: the numbers and texts the library's
// real runs rarely reach (huge entries, every error code, every request type).
#include <cstring>
#include <limits>

#include "Support.h"
#include "ace/ErrorTexts.h"
#include "ace/TarnAceCallbacks.h"
#include "ace/TarnAceState.h"
#include "platform/toolkit/Dialogs.h"

using namespace unacetest;

namespace {

// Feeds hand-made records straight to the TarnAce callbacks and checks what comes back: the
// numeric answer, the lines the event log collected and the message boxes the watcher saw. Record
// makes a blank record of a type and code, and the fixture's own makers add pointers to data the
// fixture holds. The callbacks also keep state outside any record (CurrentFile, CurrentVolume,
// DiskCounter, AbortRequested, ActiveUnace), so the order of calls inside a test is part of what
// it checks. A test that leaves AbortRequested set has to clear it again.
AceCallbackRecord Record(int type, int code, int operation = ACE_OP_EXTRACT) {
  AceCallbackRecord r;
  std::memset(&r, 0, sizeof r);
  r.Global.Type = type;
  r.Global.Code = code;
  r.Global.Operation = operation;
  return r;
}

// The callbacks take the record by pointer; these hand them a copy.
int32_t State(AceCallbackRecord r) { return TarnAce::StateCallback(&r); }
int32_t Request(AceCallbackRecord r) { return TarnAce::RequestCallback(&r); }
int32_t Error(AceCallbackRecord r) { return TarnAce::ErrorCallback(&r); }
int32_t Info(AceCallbackRecord r) { return TarnAce::InfoCallback(&r); }

// A loaded component with a log on its events. The component is created with owner as its owner,
// and the fixture never deletes it itself.
class Callbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    unace = new TkxUnace(&owner);
    // Must come before Load: the volume events show the disk count taken at loading, which is why
    // the expected lines end in /3.
    unace->Disks = 3;
    owner.Load();
    log.Attach(*unace);
  }

  // Records for one archived entry, one volume and one progress step.
  AceCallbackRecord EntryRecord(int type, int code, const char* name, int operation = ACE_OP_EXTRACT) {
    // The records of one test share this single entry, so a second call also renames the entry
    // that an earlier record points to.
    entry.Name = name;
    AceCallbackRecord r = Record(type, code, operation);
    r.Entry.GlobalData = &global;
    r.Entry.ArchiveData = &archive;
    r.Entry.EntryData = &entry;
    return r;
  }
  // The operation decides whether the start counts: the tests pass ACE_OP_TEST to get one that
  // must be ignored.
  AceCallbackRecord VolumeRecord(const char* name, int operation = ACE_OP_EXTRACT) {
    archive.ArchiveName = name;
    AceCallbackRecord r = Record(ACE_RECORD_ARCHIVE, ACE_STATE_STARTARCHIVE, operation);
    r.Archive.ArchiveData = &archive;
    return r;
  }
  AceCallbackRecord ProgressRecord(uint64_t done, uint64_t size) {
    progress.EntryProcessed = done;
    progress.EntrySize = size;
    // The entry is called "any" on purpose: a progress line must show the name of the entry
    // started last, not the one in this record.
    AceCallbackRecord r = EntryRecord(ACE_RECORD_PROGRESS, ACE_STATE_PROGRESS, "any");
    r.Progress.ProgressData = &progress;
    return r;
  }

  Owner owner;
  TkxUnace* unace = nullptr;
  EventLog log;
  BoxWatcher watcher;
  AceInitRecord global{};
  AceArchiveData archive{};
  AceEntryData entry{};
  AceProgressData progress{};
};

}  // namespace

// The share is rounded down, so 1 of 3 gives 33, and a size of zero gives 0 instead of dividing by
// it. In the case near the 64-bit limit, done times 100 no longer fits 64 bits. There done is
// 2^63-1 and size 2^64-1, a hair under one half, so the exact answer is 49 and not 50.
TEST(ProgressPercent, ExactWithoutOverflow) {
  struct Case {
    uint64_t done, size;
    int32_t percent;
  } cases[] = {{500, 2000, 25},
               {60000000, 100000000, 60},  // 6e9 does not fit 32 bits
               {2000, 2000, 100},
               {0, 2000, 0},
               {1, 3, 33},
               {0, 0, 0},
               {7, 0, 0},
               {3000000000, 6000000000, 50},  // entries past 4 GiB keep their true share
               {std::numeric_limits<uint64_t>::max() / 2, std::numeric_limits<uint64_t>::max(), 49},
               {4000, 2000, 200}};  // a damaged count is passed on; the form limits it
  for (const Case& c : cases)
    EXPECT_EQ(TarnAce::ProgressPercent(c.done, c.size), c.percent) << c.done << " of " << c.size;
}

// One extraction start sets the name, then four progress steps report it.
TEST_F(Callbacks, ProgressCarriesTheEntryStartedLastAndLowBitsOfTheCounts) {
  EXPECT_EQ(State(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_STATE_STARTFILE, "docs\\a.txt")), 0);
  // An entry start that is not part of an extraction leaves the name alone.
  EXPECT_EQ(State(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_STATE_STARTFILE, "b.txt", ACE_OP_TEST)), 0);
  EXPECT_EQ(State(ProgressRecord(500, 2000)), 0);
  EXPECT_EQ(State(ProgressRecord(60000000, 100000000)), 0);
  EXPECT_EQ(State(ProgressRecord(0, 0)), 0);
  // The percentage uses the full counts while the event carries their low 32 bits. 0x100000010 and
  // 0x100000020 become 16 and 32, yet the result is 99; computed from the cut values it would be
  // 50.
  EXPECT_EQ(State(ProgressRecord(0x100000010ull, 0x100000020ull)), 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"progress 25 500/2000 docs\\a.txt",
                                                 "progress 60 60000000/100000000 docs\\a.txt",
                                                 "progress 0 0/0 docs\\a.txt", "progress 99 16/32 docs\\a.txt"}));
  EXPECT_EQ(TarnAce::CurrentFile, "docs\\a.txt");
}

// The start of set.c00 belongs to a test run and is skipped, so set.c01 is disk 2 and not 3.
TEST_F(Callbacks, VolumeStartsCountOnlyWhenHeardAndOnlyWhileExtracting) {
  State(VolumeRecord("set.ace"));
  State(VolumeRecord("set.c00", ACE_OP_TEST));
  State(VolumeRecord("set.c01"));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"disk 1/3 set.ace", "disk 2/3 set.c01"}));
  EXPECT_EQ(TarnAce::CurrentVolume, "set.c01");
  // Without a handler nothing changes: not the counter, not the current volume.
  unace->OnChangeDisk = nullptr;
  State(VolumeRecord("set.c02"));
  // The counter holds the number the next volume will get: 3 after two counted starts, and still 3
  // after the unheard one.
  EXPECT_EQ(TarnAce::DiskCounter, 3);
  EXPECT_EQ(TarnAce::CurrentVolume, "set.c01");
}

// The three records differ in kind, so the abort is seen to come before the handling of volumes,
// progress and checksums alike.
TEST_F(Callbacks, AnAbortAnswersTheNextNotificationWithCancelAndRaisesNothing) {
  unace->Abort();
  EXPECT_EQ(State(VolumeRecord("set.ace")), ACE_ANSWER_CANCEL);
  EXPECT_EQ(State(ProgressRecord(1, 2)), ACE_ANSWER_CANCEL);
  // CrcOk is zero here, which would otherwise show the CRC dialog; after an abort it must not.
  EXPECT_EQ(State(EntryRecord(ACE_RECORD_CRC_CHECK, ACE_STATE_ENDCRCCHECK, "a")), ACE_ANSWER_CANCEL);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(watcher.Seen().empty());
  EXPECT_EQ(TarnAce::DiskCounter, 1);
  // Errors and questions still get their usual answers.
  EXPECT_EQ(Request(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_OVERWRITE, "a")), 0);
  // The flag lives in TarnAce and not in the fixture, so it is cleared here instead of being left
  // set for whatever runs next.
  TarnAce::AbortRequested = false;
}

// Both results are answered with 0, so a mismatch does not stop the extraction; the dialog is the
// only difference.
TEST_F(Callbacks, CrcResultsShowADialogOnlyForAMismatch) {
  AceCallbackRecord good = EntryRecord(ACE_RECORD_CRC_CHECK, ACE_STATE_ENDCRCCHECK, "a");
  good.CrcCheck.CrcOk = 1;
  EXPECT_EQ(State(good), 0);
  EXPECT_TRUE(watcher.Seen().empty());
  // CrcOk keeps the zero from Record, and zero means a mismatch.
  AceCallbackRecord bad = EntryRecord(ACE_RECORD_CRC_CHECK, ACE_STATE_ENDCRCCHECK, "a");
  EXPECT_EQ(State(bad), 0);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].text, "CRC-check error");
  EXPECT_EQ(watcher.Seen()[0].caption, "Error");
  EXPECT_EQ(watcher.Seen()[0].icon, unsigned(MB_ICONERROR));
}

// Three outcomes: 0 without a box for archive requests and overwrite questions, 2 with a box for
// the global, real file and unknown entry requests, and 2 without a box for the remaining types.
TEST_F(Callbacks, RequestsByTypeAndCode) {
  struct Case {
    int type, code;
    int32_t answer;
    bool dialog;
  } cases[] = {
      {ACE_RECORD_ARCHIVE, 800, 0, false},        {ACE_RECORD_GLOBAL, 800, 2, true},
      {ACE_RECORD_REAL_FILE, 800, 2, true},       {ACE_RECORD_ARCHIVED_ENTRY, 900, 2, true},
      {ACE_RECORD_SPACE, 800, 2, false},          {ACE_RECORD_SFX_FILE, 800, 2, false},
      {ACE_RECORD_PROGRESS, 800, 2, false},       {ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_OVERWRITE, 0, false},
      {ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_OVERWRITE_READONLY, 0, false},
  };
  for (const Case& c : cases) {
    // The watcher keeps every box it has seen, so each case is judged by how much the list grew.
    const size_t before = watcher.Seen().size();
    EXPECT_EQ(Request(EntryRecord(c.type, c.code, "a.txt")), c.answer) << c.type << "/" << c.code;
    ASSERT_EQ(watcher.Seen().size(), before + (c.dialog ? 1 : 0)) << c.type << "/" << c.code;
    if (c.dialog) {
      EXPECT_EQ(watcher.Seen().back().text, "unknown request");
    }
  }
}

// A password request also settles the overwrite question, so its answer follows the mode: 0
// extracts, 1 skips. The handler's reply counts only under AceAsk; AceNever gives 1 although the
// handler would say yes.
TEST_F(Callbacks, AnEncryptedEntryGetsThePasswordAndThenTheOverwriteAnswer) {
  struct Case {
    TKXOverwriteACE mode;
    TKXOverWriteResult asked;
    int32_t answer;
  } cases[] = {{AceAlways, AceYes, 0}, {AceNever, AceYes, 1}, {AceAsk, AceYes, 0}, {AceAsk, AceNo, 1}};
  unace->Password = "swordfish";
  for (const Case& c : cases) {
    unace->Overwrite = c.mode;
    unace->OnOverWrite = [&](TObject*, const std::string&, const std::string&) { return c.asked; };
    // Reset for each case, so that a password left by the previous one cannot pass the check.
    global.DecryptPassword = nullptr;
    EXPECT_EQ(Request(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_PASSWORD, "s.txt")), c.answer);
    ASSERT_NE(global.DecryptPassword, nullptr);
    EXPECT_STREQ(global.DecryptPassword, "swordfish");
  }
}

// The handler gets the folder with its trailing backslash, empty for a top-level entry, and then
// the full stored name, not just its last part.
TEST_F(Callbacks, AskingPassesTheFolderPartAndCancelEndsTheExtraction) {
  unace->Overwrite = AceAsk;
  std::vector<std::string> asked;
  // Captured by reference, so assigning to it later changes the handler's reply without installing
  // a new one.
  TKXOverWriteResult result = AceYes;
  unace->OnOverWrite = [&](TObject* sender, const std::string& path, const std::string& name) {
    EXPECT_EQ(sender, unace);
    asked.push_back(path + "|" + name);
    return result;
  };
  EXPECT_EQ(Request(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_OVERWRITE, "a\\b\\c.txt")), 0);
  EXPECT_EQ(Request(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_OVERWRITE, "top.txt")), 0);
  result = AceCancel;
  // The answer itself only skips this entry. The end of the extraction comes from AbortRequested,
  // which makes the next state callback answer cancel.
  EXPECT_EQ(Request(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_OVERWRITE, "x\\y")), 1);
  EXPECT_TRUE(TarnAce::AbortRequested);
  EXPECT_EQ(State(ProgressRecord(1, 2)), ACE_ANSWER_CANCEL);
  TarnAce::AbortRequested = false;
  EXPECT_EQ(asked, (std::vector<std::string>{"a\\b\\|a\\b\\c.txt", "|top.txt", "x\\|x\\y"}));
  // Nobody to ask: the existing file stays.
  unace->OnOverWrite = nullptr;
  EXPECT_EQ(Request(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_OVERWRITE, "a")), 1);
}

TEST_F(Callbacks, InformationIsIgnored) {
  for (int code : {ACE_INFO_FILELIST_CREATE, ACE_INFO_FILELIST_ADD, ACE_INFO_SKIPPED})
    EXPECT_EQ(Info(EntryRecord(ACE_RECORD_GLOBAL, code, "a")), 0);
  EXPECT_TRUE(log.lines.empty());
}

// The global error reports CurrentVolume and not the entry name "a". Code 599 is unknown and gets
// 2, while the two known errors get 0.
TEST_F(Callbacks, ErrorsAreRaisedOnlyToAHandlerAndAnsweredTheSameEitherWay) {
  TarnAce::CurrentVolume = "vol.c03";
  EXPECT_EQ(Error(EntryRecord(ACE_RECORD_GLOBAL, ACE_ERROR_MEMORY, "a")), 0);
  EXPECT_EQ(Error(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_ERROR_WRITE, "d\\a")), 0);
  EXPECT_EQ(Error(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, 599, "d\\a")), 2);
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "error 512|vol.c03|||not enough memory",
                           "error 580|d\\a|Extract|ACE_CALLBACK_ERROR_WRITE|Error writing to disk",
                           "error 599|d\\a|Unknown|Unknown|Unknown"}));
  unace->OnError = nullptr;
  EXPECT_EQ(Error(EntryRecord(ACE_RECORD_GLOBAL, ACE_ERROR_MEMORY, "a")), 0);
  EXPECT_EQ(Error(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, 599, "d\\a")), 2);
  // Still the three lines from before: without a handler the errors are answered but not reported.
  EXPECT_EQ(log.lines.size(), 3u);
}

// The callbacks carry no component, so they go to the one in ActiveUnace, which loading sets.
TEST_F(Callbacks, TheComponentLoadedLastHearsTheCallbacks) {
  TkxUnace* second = new TkxUnace(&owner);
  second->Disks = 5;
  EventLog secondLog;
  secondLog.Attach(*second);
  owner.Load();  // both hear Loaded, the second last
  State(VolumeRecord("v.ace"));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(secondLog.lines, std::vector<std::string>{"disk 1/5 v.ace"});
  // Once it is gone, the callbacks reach nobody and still answer.
  delete second;
  // Deleting the active component leaves null and does not fall back to the first one, although
  // that is still alive and loaded.
  EXPECT_EQ(TarnAce::ActiveUnace, nullptr);
  EXPECT_EQ(State(VolumeRecord("v.c00")), 0);
  EXPECT_EQ(Error(EntryRecord(ACE_RECORD_ARCHIVE, ACE_ERROR_OPENARCHIVEREAD, "a")), 2);
  EXPECT_EQ(Request(EntryRecord(ACE_RECORD_ARCHIVED_ENTRY, ACE_REQUEST_OVERWRITE, "a")), 0);
  EXPECT_TRUE(log.lines.empty());
}
