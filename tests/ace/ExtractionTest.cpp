// The component over the real extraction library, on archives the archive writer makes: events
// and their order, volume counting across calls, overwrite modes, abort, damaged data, and the
// dialogs for a library that cannot be used.

#include "Support.h"
#include "ace/TarnAceState.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Paths.h"

using namespace unacetest;

namespace {

// Runs whole extractions through the component on archives written into a test folder, then
// compares three results: the event lines in order, the files left on disk and the message boxes
// shown. Each test calls Load before its first extraction, since that sets up the component;
// settings such as the overwrite mode or the library path may then change between runs. An
// extraction that gets going logs "start" first and "completed" last, even when it fails, so the
// return value and the error lines tell success from failure.
class Extraction : public ComponentFixture {};

// Status of the closing error 0 event that an extraction cut short raises just before "completed".
const std::string Aborted = "Extraction process abnormally terminated.";

}  // namespace

// Three entries of 3000 bytes with a limit of 4000 fill three volumes: set.ace, set.c00 and
// set.c01.
TEST_F(Extraction, ThreeVolumesInOrderAndTheCountGoesOnInTheNextCall) {
  const std::string a = Noise(3000, 1), b = Noise(3000, 2), c = Noise(3000, 3);
  ASSERT_EQ(WriteArchive(dir / "set.ace", {File("a.txt", a), File("sub/b.bin", b), File("c.txt", c)}, 4000), 3u);
  Load(3);
  unace->Disks = 9;  // set after loading: the volume events keep the loaded value

  ASSERT_TRUE(ExtractTo(dir / "set.ace", dir / "out1"));
  const std::vector<std::string> disks = {"disk 1/3 " + (dir / "set.ace").string(),
                                          "disk 2/3 " + (dir / "set.c00").string(),
                                          "disk 3/3 " + (dir / "set.c01").string()};
  EXPECT_EQ(log.Starting("disk"), disks);
  // Stops here if the log is too short, as the lines below index into it.
  ASSERT_GE(log.lines.size(), 2u);
  EXPECT_EQ(log.lines.front(), "start");
  EXPECT_EQ(log.lines[1], disks[0]) << "the first volume starts before any progress";
  EXPECT_EQ(log.lines.back(), "completed");
  EXPECT_TRUE(log.Starting("error").empty());
  // Each entry's last progress is complete and names the entry as stored.
  for (const std::string name : {"a.txt", "sub\\b.bin", "c.txt"}) {
    // Overwritten by each matching line, so the last progress step of the entry remains. The space
    // before the name keeps a longer name with the same ending from matching.
    std::string last;
    for (const std::string& line : log.Starting("progress"))
      if (line.ends_with(" " + name)) last = line;
    EXPECT_EQ(last, "progress 100 3000/3000 " + name);
  }
  EXPECT_EQ(ReadFile(dir / "out1/a.txt"), a);
  EXPECT_EQ(ReadFile(dir / "out1/sub/b.bin"), b);
  EXPECT_EQ(ReadFile(dir / "out1/c.txt"), c);

  log.lines.clear();
  ASSERT_TRUE(ExtractTo(dir / "set.ace", dir / "out2"));
  // The volume counter is not reset between calls, so the second run goes on with 4 while the
  // total stays 3.
  EXPECT_EQ(log.Starting("disk"), (std::vector<std::string>{"disk 4/3 " + (dir / "set.ace").string(),
                                                           "disk 5/3 " + (dir / "set.c00").string(),
                                                           "disk 6/3 " + (dir / "set.c01").string()}));
  EXPECT_TRUE(watcher.Seen().empty());
}

// No volume ever starts here, so there is no disk line. The first error names the missing archive,
// while the closing one can only name what the component was loaded with, either nothing or
// first.ace.
TEST_F(Extraction, AMissingArchiveNamesTheFilenameTheComponentWasLoadedWith) {
  for (const std::string loadedWith : {"", "first.ace"}) {
    SCOPED_TRACE("loaded with '" + loadedWith + "'");
    log.lines.clear();
    Load(1, loadedWith);
    const fs::path missing = dir / "missing.ace";
    EXPECT_FALSE(ExtractTo(missing, dir / "out"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "start",
                             "error 550|" + missing.string() + "|Open for read|ACE_CALLBACK_ERROR_OPENARCHIVEREAD|"
                                 "Could not open archive",
                             "error 0|" + loadedWith + "|System|Abort|" + Aborted, "completed"}));
    // Each pass loads a component of its own, so this one is removed before the next Load.
    delete unace;
  }
  EXPECT_TRUE(watcher.Seen().empty());
}

// a.txt and sub/b.txt exist before each run and c.txt does not, so c.txt is extracted in every
// mode without a question, unless a cancel ended the run before it.
TEST_F(Extraction, OverwriteModes) {
  const std::string a = Noise(100, 4), b = Noise(200, 5), c = Noise(300, 6);
  WriteArchive(dir / "o.ace", {File("a.txt", a), File("sub/b.txt", b), File("c.txt", c)});
  struct Case {
    const char* what;
    TKXOverwriteACE mode;
    bool handler;
    // Replies for a.txt and for sub/b.txt. They matter only under AceAsk; the first two cases set
    // them against the mode to show that they are ignored.
    TKXOverWriteResult answerA, answerB;
    bool finished;
    const char* expectA;  // "new", "old" or "none"
    const char* expectB;
    const char* expectC;
    // Folder and name of each question, in order. After a cancel at a.txt, sub/b.txt is not asked
    // about any more.
    std::vector<std::string> asked;
  } cases[] = {
      {"always", AceAlways, true, AceNo, AceNo, true, "new", "new", "new", {}},
      {"never", AceNever, true, AceYes, AceYes, true, "old", "old", "new", {}},
      {"ask", AceAsk, true, AceYes, AceNo, true, "new", "old", "new", {"|a.txt", "sub\\|sub\\b.txt"}},
      {"ask, cancel", AceAsk, true, AceCancel, AceYes, false, "old", "old", "none", {"|a.txt"}},
      {"ask, nobody", AceAsk, false, AceYes, AceYes, true, "old", "old", "new", {}},
  };
  Load(1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A folder for each case, so no file from an earlier mode can affect the result.
    const fs::path out = dir / k.what;
    WriteFile(out / "a.txt", "old a");
    WriteFile(out / "sub/b.txt", "old b");
    unace->Overwrite = k.mode;
    std::vector<std::string> asked;
    // Drops the handler of the previous case, which refers to that pass's own asked list; the case
    // without a handler would otherwise call it.
    unace->OnOverWrite = nullptr;
    if (k.handler)
      unace->OnOverWrite = [&](TObject*, const std::string& path, const std::string& name) {
        asked.push_back(path + "|" + name);
        return name == "a.txt" ? k.answerA : k.answerB;
      };
    log.lines.clear();
    EXPECT_EQ(ExtractTo(dir / "o.ace", out), k.finished);
    EXPECT_EQ(asked, k.asked);
    // "none" means the file must not exist; otherwise its content must be the fresh or the old
    // text.
    const auto expect = [](const fs::path& file, const char* state, const std::string& fresh, const char* old) {
      if (std::string(state) == "none") {
        EXPECT_FALSE(fs::exists(file)) << file;
      } else {
        EXPECT_EQ(ReadFile(file), std::string(state) == "new" ? fresh : std::string(old)) << file;
      }
    };
    expect(out / "a.txt", k.expectA, a, "old a");
    expect(out / "sub/b.txt", k.expectB, b, "old b");
    // The old text is empty because no case expects an old c.txt.
    expect(out / "c.txt", k.expectC, c, "");
    EXPECT_EQ(log.Starting("error"),
              k.finished ? std::vector<std::string>{}
                         : std::vector<std::string>{"error 0|" + (dir / "o.ace").string() + "|System|Abort|" + Aborted});
  }
  EXPECT_TRUE(watcher.Seen().empty());
}

// The abort comes from inside a progress event, in the middle of an entry large enough to be
// reported in steps.
TEST_F(Extraction, AbortStopsThisExtractionOnlyAndLeavesNoPartFile) {
  const std::string big = Noise(1500000, 7), small = Noise(10, 8);
  WriteArchive(dir / "ab.ace", {File("first.bin", small), File("big.bin", big), File("last.bin", small)});
  Load(1);
  int progressSeen = 0;
  log.Attach(*unace);
  // Kept so that the new handler can pass each step on and the log stays complete.
  const auto logged = unace->OnProgress;
  // Only the first step of big.bin aborts. Before the second run progressSeen is set to 2, so the
  // count never equals 1 again and that run goes through.
  unace->OnProgress = [&](TObject* s, int32_t p, int32_t e, int32_t f, const std::string& n) {
    logged(s, p, e, f, n);
    // The first step of the big entry asks to stop; nothing more is reported after it.
    if (n == "big.bin" && ++progressSeen == 1) unace->Abort();
  };
  EXPECT_FALSE(ExtractTo(dir / "ab.ace", dir / "out"));
  EXPECT_EQ(progressSeen, 1);
  ASSERT_GE(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[log.lines.size() - 2], "error 0|" + (dir / "ab.ace").string() + "|System|Abort|" + Aborted);
  EXPECT_EQ(log.lines.back(), "completed");
  // first.bin was finished before the abort and stays; the half-written big.bin is gone.
  EXPECT_EQ(Tree(dir / "out"), std::vector<std::string>{"first.bin"});
  // The extraction clears the flag on its way out; left set, it would cancel the next one.
  EXPECT_FALSE(TarnAce::AbortRequested);

  // The next extraction runs normally.
  progressSeen = 2;
  log.lines.clear();
  EXPECT_TRUE(ExtractTo(dir / "ab.ace", dir / "out"));
  EXPECT_TRUE(log.Starting("error").empty());
  EXPECT_EQ(ReadFile(dir / "out/big.bin"), big);
  EXPECT_EQ(ReadFile(dir / "out/last.bin"), small);
  EXPECT_TRUE(watcher.Seen().empty());
}

// A checksum mismatch costs only its own entry: the call still returns true and raises no error
// event, and the box is the only sign.
TEST_F(Extraction, ADamagedEntryShowsTheCrcDialogAndTheRestIsExtracted) {
  const std::string good = Noise(500, 9);
  std::string damaged = Noise(500, 10);
  WriteArchive(dir / "crc.ace", {File("damaged.bin", damaged), File("good.bin", good)});
  // Flip one byte of the stored data.
  std::string bytes = ReadFile(dir / "crc.ace");
  // Finds the entry by its first 64 bytes, which works only because the noise lies in the archive
  // unchanged; the check below stops the test if it does not.
  const size_t at = bytes.find(damaged.substr(0, 64));
  ASSERT_NE(at, std::string::npos);
  // Offset 100 is well inside the 500 data bytes, so the headers stay intact, and flipping a bit
  // is certain to change the byte.
  bytes[at + 100] = static_cast<char>(bytes[at + 100] ^ 0x40);
  WriteFile(dir / "crc.ace", bytes);

  Load(1);
  EXPECT_TRUE(ExtractTo(dir / "crc.ace", dir / "out"));
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].text, "CRC-check error");
  EXPECT_EQ(watcher.Seen()[0].caption, "Error");
  EXPECT_EQ(watcher.Seen()[0].icon, unsigned(MB_ICONERROR));
  EXPECT_TRUE(log.Starting("error").empty());
  EXPECT_EQ(ReadFile(dir / "out/good.bin"), good);
  EXPECT_FALSE(fs::exists(dir / "out/damaged.bin"));
}

TEST_F(Extraction, TheLibraryFolderWithOrWithoutSeparatorOrTheExecutablesFolder) {
  WriteArchive(dir / "p.ace", {File("p.txt", "plain")});
  std::string folder = LibraryFolder();
  // Makes sure there is a separator for the second case to cut off.
  ASSERT_EQ(folder.back(), PathDelim);
  // The library lies in lib/ beside the test's bin/ folder.
  const std::string fromExecutable = "../lib/" + LibraryName();
  struct Case {
    std::string path, name;
  } cases[] = {{folder, LibraryName()}, {folder.substr(0, folder.size() - 1), LibraryName()}, {"", fromExecutable}};
  Load(1);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.path + "' + '" + c.name + "'");
    unace->DllPath = c.path;
    unace->DllName = c.name;
    // A new folder for each case, so the file read back was written by this one.
    const fs::path out = dir / std::to_string(++n);
    EXPECT_TRUE(ExtractTo(dir / "p.ace", out));
    EXPECT_EQ(ReadFile(out / "p.txt"), "plain");
  }
  EXPECT_TRUE(watcher.Seen().empty());
}

// The cases fail at different stages: no file, a module that is incomplete, one whose start
// returns 7, and a path that is too long. Each shows one box, logs no event, not even "start", and
// creates no output folder.
TEST_F(Extraction, ALibraryThatCannotBeUsedShowsItsDialogAndRaisesNothing) {
  WriteArchive(dir / "l.ace", {File("l.txt", "library")});
  // 252 bytes with its slashes; with the 8 of unace.so the path has 260, over the limit of 255.
  const std::string longFolder = "/" + std::string(250, 'x') + "/";
  struct Case {
    std::string path, name, text;
  } cases[] = {
      {dir.Str(), "missing.so", "Unable to load unace2.dll! (" + dir.Str() + "/missing.so)"},
      {ExtractFilePath(INCOMPLETE_MODULE), ExtractFileName(INCOMPLETE_MODULE),
       std::string("Unable to load unace2.dll! (") + INCOMPLETE_MODULE + ")"},
      {ExtractFilePath(INITFAILS_MODULE), ExtractFileName(INITFAILS_MODULE),
       "Unable to initialize unace2.dll. Error code: 7"},
      {longFolder, "unace.so",
       "Unable to load unace2.dll! Its path is longer than 255 bytes (" + longFolder + "unace.so)"},
  };
  Load(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Empties the list, so the box checked at index 0 belongs to this case.
    watcher.Forget();
    unace->DllPath = c.path;
    unace->DllName = c.name;
    EXPECT_FALSE(ExtractTo(dir / "l.ace", dir / "out"));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, c.text);
    EXPECT_EQ(watcher.Seen()[0].caption, "Error");
    EXPECT_EQ(watcher.Seen()[0].icon, unsigned(MB_ICONERROR));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
  // The real library is taken up again afterwards.
  unace->DllPath = LibraryFolder();
  unace->DllName = LibraryName();
  // A failed load does not stick: the same component works once path and name are right again.
  EXPECT_TRUE(ExtractTo(dir / "l.ace", dir / "out"));
  EXPECT_EQ(ReadFile(dir / "out/l.txt"), "library");
}

// Unlike an unusable library, a name that is too long is reported through the events, between
// "start" and "completed", and shows no box.
TEST_F(Extraction, NamesTooLongForTheLibraryAreRefusedWithAnError) {
  WriteArchive(dir / "n.ace", {File("n.txt", "names")});
  // 300 bytes in two folder levels: each one a name the file system takes.
  const std::string half = dir.Str() + "/" + std::string(150, 'n') + "/";
  // The last part makes up the difference to 300: with dir at 20 bytes, half has 172 and 128
  // letters follow.
  const std::string longName = half + std::string(300 - half.size(), 'n');
  Load(1);
  struct Case {
    std::string archive, destination, error;
  } cases[] = {
      {longName, (dir / "out").string(),
       "error 0|" + longName + "|System|Refused|The archive name is 300 bytes long; at most 255 fit"},
      {(dir / "n.ace").string(), longName,
       "error 0|" + longName + "|System|Refused|The extraction folder is 300 bytes long; at most 255 fit"},
  };
  for (const Case& c : cases) {
    log.lines.clear();
    unace->Filename = c.archive;
    unace->Extractpath = c.destination;
    EXPECT_FALSE(unace->Extract());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"start", c.error, "completed"}));
  }
  EXPECT_FALSE(fs::exists(dir / "out"));
  // The refusal comes before any folder is made, so not even the first level of the long path
  // exists.
  EXPECT_FALSE(fs::exists(half));
  // 255 bytes still fit.
  const fs::path fits = dir / std::string(255 - dir.Str().size() - 1, 'f');
  // The limit itself is allowed. With dir at 20 bytes the name gets 234 letters, and 20 + 1 + 234
  // is 255.
  ASSERT_EQ(fits.string().size(), 255u);
  EXPECT_TRUE(ExtractTo(dir / "n.ace", fits));
  EXPECT_EQ(ReadFile(fits / "n.txt"), "names");
  EXPECT_TRUE(watcher.Seen().empty());
}

// The inner call returns false at once and leaves the outer extraction untouched, which still
// delivers its file.
TEST_F(Extraction, AnExtractionStartedFromItsOwnEventDoesNothing) {
  WriteArchive(dir / "r.ace", {File("r.txt", "reentry")});
  Load(1);
  // Neither 0 nor 1, so the check below also fails if OnStart was never raised.
  int nested = -1;
  unace->OnStart = [&](TObject*) { nested = unace->Extract() ? 1 : 0; };
  EXPECT_TRUE(ExtractTo(dir / "r.ace", dir / "out"));
  EXPECT_EQ(nested, 0);
  EXPECT_TRUE(watcher.Seen().empty());
}
