// The shared module through its C interface: callback records, codes and answers,
// safe extraction and every kind of archive error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ModuleHarness.h"
#include "ModuleSupport.h"
#include "TestArchive.h"
#include "platform/acelib/core/Crc32.h"

namespace fs = std::filesystem;
using acetest::Bytes;
using acetest::Entry;
using acetest::Event;
using acetest::ToBytes;

namespace {

using acetest::Build;
using acetest::Compressed;
using acetest::File;
using acetest::Folder;
using acetest::TempDir;
using acetest::Text;
using acetest::Tree;

// Gives each test its own harness and scratch folder, so answers, passwords and lists start from
// their defaults. Inside one test they persist from run to run, and only the recorded events are
// cleared. A test that loops over cases must therefore set each of these values again for each
// case.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lib.Loaded()) GTEST_SKIP() << "module not loadable";
  }
  acetest::ModuleHarness lib;
  TempDir tmp;
};

using acetest::HasSamples;

// Reads pairs of hash and path, dropping the first two characters of the path: "./a.txt" becomes
// "a.txt", the form Tree returns. Reading stops at white space, so a path must not contain any. A
// list that cannot be opened gives an empty map, which the caller has to reject.
std::map<std::string, std::string> Manifest(const std::string& archive) {
  std::map<std::string, std::string> out;
  std::ifstream in(std::string(ACE_SAMPLES_DIR) + "/expected/" + archive + ".sha256");
  std::string hash, path;
  while (in >> hash >> path) out[path.substr(2)] = hash;
  return out;
}

}  // namespace

// Compares in both directions: each listed path must have the expected hash, and each extracted
// file must be listed. The first check alone would miss extra files, the second would miss lost or
// altered ones.
TEST_F(ModuleTest, SampleArchivesExtractByteIdentical) {
  if (!HasSamples()) GTEST_SKIP() << "no sample archives";
  const std::pair<const char*, const char*> samples[] = {
      {"multivolume.ace", ""},         {"sc_Ace.method1.ace", ""},  {"sc_Ace.method1-solid.ace", ""},
      {"sc_Ace.method2.ace", ""},      {"Ace.store.split.ace", ""}, {"sc_Ace.encrypted_pw=test.ace", "test"},
      {"unace2_passwd2_pw=1234.ace", "1234"}, {"unace1_zdir.ace", ""}, {"unace2_dir2.ace", ""},
  };
  for (const auto& [name, password] : samples) {
    SCOPED_TRACE(name);
    const std::string dest = tmp / name;
    // Set for each sample, also to the empty string, as the value would otherwise carry over from
    // the sample before.
    lib.password = password;
    EXPECT_EQ(lib.Extract(std::string(ACE_SAMPLES_DIR) + "/" + name, dest), 0);
    EXPECT_TRUE(lib.Of('e', ACE_RECORD_ARCHIVED_ENTRY).empty());
    for (const Event& e : lib.Of('s', ACE_RECORD_CRC_CHECK)) EXPECT_EQ(e.done, 1u) << e.name;
    const auto expected = Manifest(name);
    ASSERT_FALSE(expected.empty());
    for (const auto& [path, hash] : expected)
      EXPECT_EQ(acetest::Sha256Hex(acetest::ReadFile(dest + "/" + path)), hash) << path;
    for (const std::string& p : Tree(dest))
      if (p.back() != '/') {
        EXPECT_TRUE(expected.count(p)) << "unexpected file " << p;
      }
  }
}

// Extracts into a folder inside a scratch folder and then looks at the whole scratch folder. A
// name that climbs one level up lands beside "out", where the comparison still sees it. An archive
// with a header error must end in exactly one archive error, while a refused or damaged entry
// leaves the result at 0.
TEST_F(ModuleTest, HostileSamplesWriteNothingOutside) {
  if (!HasSamples()) GTEST_SKIP() << "no sample archives";
  const std::string hostile = std::string(ACE_SAMPLES_DIR) + "/hostile/";
  struct Case {
    const char* archive;
    std::set<std::string> files;     // what may be extracted
    std::vector<int> archiveErrors;  // one of these is reported, or none
    const char* refusedEntry;        // reported with 588, or null
    const char* badCrcEntry;         // reported with a failed checksum, or null: none is
  };
  const Case cases[] = {
      {"unace1_dirtraversal1.ace", {}, {552, 556}, nullptr, nullptr},
      {"unace1_dirtraversal2.ace", {}, {552, 556}, nullptr, nullptr},
      {"ridter_cve-2018-20250_1.rar.ace", {"Users/vs/Desktop/demo1.txt"}, {}, "c:\\c:\\c2\\demo123\\demo2.txt", nullptr},
      {"unace1_out_of_bounds.ace", {}, {552, 556, 559}, nullptr, nullptr},
      {"sc_Ace.stored.ace", {}, {556, 559}, nullptr, nullptr},
      {"trunc_onefile_half.ace", {}, {552}, nullptr, nullptr},  // cut short: the archive error alone
      {"bitflip_method2.ace", {"Tect.txt.txt", "jpg/test.jpg"}, {}, nullptr, "exe\\test.exe"},
  };
  // Compared with the state after each run, so a leftover that was there before does not fail the
  // test and only a change does.
  const bool traversalBefore = fs::exists("/tmp/unace-dir-traversal");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    TempDir jail;
    const std::string dest = jail / "out";
    const int rc = lib.Extract(hostile + c.archive, dest);
    std::set<std::string> files;
    for (const std::string& p : Tree(jail.Path()))
      if (p.back() != '/') files.insert(p.substr(4));
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(fs::exists("/tmp/unace-dir-traversal"), traversalBefore);
    const auto archiveErrors = lib.Of('e', ACE_RECORD_ARCHIVE);
    if (c.archiveErrors.empty()) {
      EXPECT_EQ(rc, 0);
      EXPECT_TRUE(archiveErrors.empty());
    } else {
      EXPECT_NE(rc, 0);
      ASSERT_EQ(archiveErrors.size(), 1u);
      EXPECT_NE(std::find(c.archiveErrors.begin(), c.archiveErrors.end(), archiveErrors[0].code), c.archiveErrors.end());
    }
    const auto entryErrors = lib.Of('e', ACE_RECORD_ARCHIVED_ENTRY);
    if (c.refusedEntry) {
      ASSERT_EQ(entryErrors.size(), 1u);
      EXPECT_EQ(entryErrors[0].code, ACE_ERROR_CREATION);
      EXPECT_EQ(entryErrors[0].name, c.refusedEntry);
    } else {
      EXPECT_TRUE(entryErrors.empty());
    }
    if (c.badCrcEntry) {
      // The damaged entry shows up only as a checksum event with done 0, not as an entry error,
      // and the run returns 0. That its file was not kept follows from the files comparison above,
      // whose list leaves it out.
      bool seen = false;
      for (const Event& e : lib.Of('s', ACE_RECORD_CRC_CHECK)) seen |= e.name == c.badCrcEntry && e.done == 0;
      EXPECT_TRUE(seen);
    } else {
      for (const Event& e : lib.Of('s', ACE_RECORD_CRC_CHECK)) EXPECT_EQ(e.done, 1u) << e.name;
    }
  }
}

// The error must name the volume that could not be opened, not the archive the run was started
// with. Entries that ended before the gap keep their good checksum reports.
TEST_F(ModuleTest, MissingLastVolumeEndsTheRunWithAnArchiveError) {
  if (!HasSamples()) GTEST_SKIP() << "no sample archives";
  const std::string dir = std::string(ACE_SAMPLES_DIR) + "/hostile/missing_last_volume/";
  EXPECT_NE(lib.Extract(dir + "multivolume.ace", tmp / "out"), 0);
  const auto errors = lib.Of('e', ACE_RECORD_ARCHIVE);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, ACE_ERROR_OPENARCHIVEREAD);
  EXPECT_EQ(errors[0].name, dir + "multivolume.c01");
  // The entry that continues into the missing volume gets that one report, no checksum report.
  const auto started = lib.Of('s', ACE_RECORD_ARCHIVED_ENTRY);
  // The entry started last is the one open when the volume is missing. Without this check, the
  // calls to back() below would be undefined on an empty list.
  ASSERT_FALSE(started.empty());
  for (const Event& e : lib.Of('s', ACE_RECORD_CRC_CHECK)) {
    EXPECT_EQ(e.done, 1u) << e.name;
    EXPECT_NE(e.name, started.back().name);
  }
  EXPECT_FALSE(fs::exists(tmp / ("out/" + started.back().name)));
  EXPECT_EQ(lib.events.back().callback, 'e');  // nothing after the error
}

// Pins the exact order of the callbacks. The folder gets a start event but neither progress nor a
// checksum. The change to the second volume is reported between the start of b.txt and its
// progress, because it happens while that entry is being read.
TEST_F(ModuleTest, NormalRunCallbackSequence) {
  acetest::ArchiveOptions options;
  options.volumeSize = 40;  // b.txt crosses into the second volume
  const std::string b(70, 'b');
  const std::string archive =
      Build(tmp, "seq", {Folder("d"), File("d\\a.txt", "alpha"), File("b.txt", b)}, options);
  ASSERT_TRUE(fs::exists(tmp / "seq.c00"));
  ASSERT_EQ(lib.Extract(archive, tmp / "out"), 0);

  // Flattens each event to callback, type, code, operation and name, so that one comparison covers
  // the whole run. For example, "s7:1056:3:b.txt:70/70" is a state call of type 7 with code 1056
  // in operation 3, with 70 of 70 bytes done.
  std::vector<std::string> seen;
  for (const Event& e : lib.events) {
    std::ostringstream s;
    s << e.callback << e.type << ":" << e.code << ":" << e.operation << ":" << e.name;
    if (e.type == ACE_RECORD_PROGRESS) s << ":" << e.done << "/" << e.total;
    if (e.type == ACE_RECORD_CRC_CHECK) s << ":" << e.done;
    seen.push_back(s.str());
  }
  const std::vector<std::string> want = {
      "s1:1024:3:" + tmp / "seq.ace",
      "s2:1040:3:d",
      "s2:1040:3:d\\a.txt",
      "s7:1056:3:d\\a.txt:5/5",
      "s8:1072:3:d\\a.txt:1",
      "s2:1040:3:b.txt",
      "s1:1024:3:" + tmp / "seq.c00",
      "s7:1056:3:b.txt:70/70",
      "s8:1072:3:b.txt:1",
  };
  EXPECT_EQ(seen, want);
  EXPECT_EQ(Text(tmp / "out/d/a.txt"), "alpha");
  EXPECT_EQ(Text(tmp / "out/b.txt"), b);
  // The global data handed back is the library's copy of the initialisation record.
  ASSERT_NE(lib.lastGlobal, nullptr);
  // The harness overwrote its own record with 0xCC after initialising, so a library that handed
  // that one back would show 0xCCCCCCCC here.
  EXPECT_EQ(lib.lastGlobal->InterfaceVersion, 0x1FFFFu);
  EXPECT_EQ(lib.lastGlobal->StateCallback != nullptr, true);
}

// Progress must grow strictly from call to call and end exactly at the entry's size, so neither a
// repeated count nor a missing final report passes. The million bytes must bring at least three
// reports.
TEST_F(ModuleTest, ProgressReportsLargeEntriesInSteps) {
  std::string big(1'000'000, 'x');
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  const std::string archive = Build(tmp, "big", {File("big.bin", big)});
  ASSERT_EQ(lib.Extract(archive, tmp / "out"), 0);
  const auto progress = lib.Of('s', ACE_RECORD_PROGRESS);
  ASSERT_GE(progress.size(), 3u);
  uint64_t last = 0;
  for (const Event& e : progress) {
    EXPECT_GT(e.done, last);
    EXPECT_EQ(e.total, big.size());
    last = e.done;
  }
  EXPECT_EQ(last, big.size());
}

TEST_F(ModuleTest, ProgressFallsWhereAWriteEndsOnASwitchReadRightAfterAPart) {
  // The decoder hands on LZ output in quarter-MiB parts; a mode switch read right after a
  // part ends the write there without a byte more, and the entry is still whole.
  Bytes data;
  Entry e;
  e.name = "switched.bin";
  e.method = 2;
  // The call fills data with the plain bytes that the stream decodes to, so the copy into e.data
  // has to come after it.
  e.packed = acetest::StreamSwitchingAt(size_t{256} << 10, 600'000, data);
  e.data = data;
  const std::string archive = Build(tmp, "switched", {e});
  ASSERT_EQ(lib.Extract(archive, tmp / "out"), 0);
  EXPECT_EQ(acetest::ReadFile(tmp / "out/switched.bin"), data);
  std::vector<uint64_t> done;
  for (const Event& p : lib.Of('s', ACE_RECORD_PROGRESS)) done.push_back(p.done);
  // 256 << 10 is 262,144, the end of the first part; the second report comes at the full 600,000.
  // The lists must match exactly, so an additional report for the write that ends at the switch
  // would fail here.
  EXPECT_EQ(done, (std::vector<uint64_t>{size_t{256} << 10, 600'000}));
}

// Yes replaces the file, no keeps it and goes on to z.txt, and cancel keeps it and ends the run
// with an error before z.txt. A read-only file has the same outcome for yes and no, but is asked
// about under a code of its own.
TEST_F(ModuleTest, ExistingFileUnderEachAnswer) {
  const std::string archive = Build(tmp, "exist", {File("a.txt", "new"), File("z.txt", "last")});
  struct Case {
    int answer;
    bool readOnly;
    const char* content;
    bool rcZero;
    bool lastExtracted;
  };
  const Case cases[] = {
      {ACE_ANSWER_OK, false, "new", true, true},     {ACE_ANSWER_NO, false, "old", true, true},
      {ACE_ANSWER_CANCEL, false, "old", false, false}, {ACE_ANSWER_OK, true, "new", true, true},
      {ACE_ANSWER_NO, true, "old", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer) + (c.readOnly ? " read-only" : ""));
    TempDir out;
    acetest::WriteFile(out / "a.txt", ToBytes("old"));
    if (c.readOnly) ::chmod((out / "a.txt").c_str(), 0444);
    // Only requests get the answer under test. If state calls got it too, a cancel would stop the
    // run at its first event, before the question about a.txt was asked.
    lib.answer = [&](const Event& e, AceCallbackRecord*) {
      return e.callback == 'r' ? c.answer : ACE_ANSWER_OK;
    };
    const int rc = lib.Extract(archive, out.Path());
    EXPECT_EQ(rc == 0, c.rcZero);
    const auto requests = lib.Of('r', ACE_RECORD_ARCHIVED_ENTRY);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, c.readOnly ? ACE_REQUEST_OVERWRITE_READONLY : ACE_REQUEST_OVERWRITE);
    EXPECT_EQ(requests[0].name, "a.txt");
    EXPECT_EQ(Text(out / "a.txt"), c.content);
    EXPECT_EQ(fs::exists(out / "z.txt"), c.lastExtracted);
  }
}

// Cancels at three stages: at the start of big.bin, at its first progress report, and when the
// archive is opened. Only what was complete by then may remain, which is first.txt in the first
// two cases and nothing in the third.
TEST_F(ModuleTest, CancelFromTheStateCallbackLeavesNoPartialFile) {
  std::string big(2'000'000, 'q');
  const std::string archive = Build(tmp, "cancel", {File("first.txt", "1"), File("big.bin", big), File("after.txt", "3")});
  struct Case {
    int type;
    int nth;  // cancel at the nth call of that type
  };
  for (const Case& c : {Case{ACE_RECORD_ARCHIVED_ENTRY, 2}, Case{ACE_RECORD_PROGRESS, 2}, Case{ACE_RECORD_ARCHIVE, 1}}) {
    SCOPED_TRACE(c.type);
    TempDir out;
    int count = 0;
    lib.answer = [&](const Event& e, AceCallbackRecord*) {
      // Events of first.txt are not counted, so they stand for call 1 and the threshold drops by
      // one. With nth 2, the first matching event of big.bin makes count 1, which equals 2 - 1,
      // and cancels. The archive event has no such predecessor, so its nth 1 is compared as it is.
      if (e.callback == 's' && e.type == c.type && e.name != "first.txt" && ++count == c.nth - (c.type == ACE_RECORD_ARCHIVE ? 0 : 1))
        return ACE_ANSWER_CANCEL;
      return ACE_ANSWER_OK;
    };
    EXPECT_NE(lib.Extract(archive, out.Path()), 0);
    std::set<std::string> want;
    if (c.type != ACE_RECORD_ARCHIVE) want.insert("first.txt");
    EXPECT_EQ(Tree(out.Path()), want);  // no big.bin, no temporary file
  }
}

// Each failing archive must give one archive error that names it, carry the same code in the
// return value, and leave no a.txt behind.
TEST_F(ModuleTest, ArchiveErrorsAreReportedAndEndTheRun) {
  const Bytes good = acetest::BuildArchive({File("a.txt", "abc")})[0];
  Bytes badCrc = good;
  // The first bytes of a header hold its checksum. Flipping one bit there makes header and
  // checksum disagree while the contents stay as they were.
  badCrc[0] ^= 1;
  acetest::ArchiveOptions newer;
  newer.versionExtract = 30;
  Bytes truncated = good;
  truncated.resize(truncated.size() - 2);
  // Puts other bytes in front of a complete archive, so the reader has to search for the main
  // header instead of expecting it at offset 0.
  Bytes withStub = ToBytes("MZ self-extractor stub ");
  withStub.insert(withStub.end(), good.begin(), good.end());
  struct Case {
    const char* what;
    Bytes data;
    int code;  // 0: extracts fine
  };
  const Case cases[] = {
      {"not an archive", ToBytes("just some text, no archive here"), ACE_ERROR_ISNOTANARCHIVE},
      {"broken header", badCrc, ACE_ERROR_ARCHIVEBROKEN},
      {"newer format", acetest::BuildArchive({File("a.txt", "abc")}, newer)[0], ACE_ERROR_HIGHERVERSION},
      {"truncated", truncated, ACE_ERROR_READARCHIVE},
      {"behind a stub", withStub, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    acetest::WriteFile(dir / "x.ace", c.data);
    const int rc = lib.Extract(dir / "x.ace", dir / "out");
    const auto errors = lib.Of('e', ACE_RECORD_ARCHIVE);
    if (c.code == 0) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(Text(dir / "out/a.txt"), "abc");
      continue;
    }
    EXPECT_EQ(rc, c.code);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, c.code);
    EXPECT_EQ(errors[0].name, dir / "x.ace");
    EXPECT_FALSE(fs::exists(dir / "out/a.txt"));
  }
  // A missing archive.
  EXPECT_EQ(lib.Extract(tmp / "missing.ace", tmp / "out"), ACE_ERROR_OPENARCHIVEREAD);
  // No archive was ever opened here, yet the failure still goes through the error callback and is
  // not only returned.
  ASSERT_EQ(lib.Of('e', ACE_RECORD_ARCHIVE).size(), 1u);
  EXPECT_EQ(lib.Of('e', ACE_RECORD_ARCHIVE)[0].name, tmp / "missing.ace");
}

// The 505 bytes of content at 200 per volume need three volumes: cut.ace, cut.c00 and cut.c01. The
// reported name must be that of the shortened volume, so that the user learns which one to
// replace. The uncut case guards against a check that reports errors on whole archives.
TEST_F(ModuleTest, AListingNoticesAVolumeCutShortInsideAnEntry) {
  // An entry's data cut short is passed over unread by a listing, which must not call the archive whole.
  acetest::ArchiveOptions volumes;
  volumes.volumeSize = 200;
  const std::string big(500, 'b');
  struct Case {
    const char* what;
    std::string volume;  // the file cut short, of "cut" below
    size_t keep;         // bytes kept of it
    int code;
  };
  const Case cases[] = {
      {"whole", "", 0, 0},
      {"the last volume, inside its entry", "cut.c01", 60, ACE_ERROR_READARCHIVE},
      {"a middle volume, inside the entry going on", "cut.c00", 120, ACE_ERROR_READARCHIVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Built anew for each case, because the shortening below changes the files on disk.
    const std::string archive = Build(dir, "cut", {File("a.txt", "first"), File("big.bin", big)}, volumes);
    ASSERT_TRUE(fs::exists(dir / "cut.c01"));
    if (!c.volume.empty()) fs::resize_file(dir / c.volume, c.keep);
    EXPECT_EQ(lib.List(archive), c.code);
    const auto errors = lib.Of('e', ACE_RECORD_ARCHIVE);
    ASSERT_EQ(errors.size(), c.code == 0 ? 0u : 1u);
    if (c.code != 0) {
      EXPECT_EQ(errors[0].name, dir / c.volume);
    }
  }
}

// The 65 bytes at 30 per volume make mv.ace, mv.c00 and mv.c01. Taking away the last one breaks
// off two.txt after its first parts were read, so its file must not stay, while one.txt was
// complete in the first volume.
TEST_F(ModuleTest, MissingNextVolumeIsReportedWithoutWaiting) {
  acetest::ArchiveOptions options;
  options.volumeSize = 30;
  const std::string archive = Build(tmp, "mv", {File("one.txt", "first"), File("two.txt", std::string(60, '2'))}, options);
  fs::remove(tmp / "mv.c01");
  EXPECT_EQ(lib.Extract(archive, tmp / "out"), ACE_ERROR_OPENARCHIVEREAD);
  const auto errors = lib.Of('e', ACE_RECORD_ARCHIVE);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].name, tmp / "mv.c01");
  EXPECT_EQ(Text(tmp / "out/one.txt"), "first");
  EXPECT_FALSE(fs::exists(tmp / "out/two.txt"));
}

// A wrong password is not an error of the run: it returns 0, and the entries fail their checksum
// and are not kept. The unencrypted entry comes out either way.
TEST_F(ModuleTest, EncryptedEntriesWithRightAndWrongPassword) {
  Entry secret = Compressed("secret.txt", "the password is swordfish");
  secret.password = "swordfish";
  Entry stored = File("stored.txt", "plain stored but encrypted");
  stored.password = "swordfish";
  const std::string archive = Build(tmp, "enc", {secret, stored, File("open.txt", "open")});
  for (const char* password : {"swordfish", "wrong"}) {
    SCOPED_TRACE(password);
    TempDir out;
    lib.password = password;
    EXPECT_EQ(lib.Extract(archive, out.Path()), 0);
    const auto requests = lib.Of('r', ACE_RECORD_ARCHIVED_ENTRY);
    // One question for each encrypted entry: the password given for secret.txt is not silently
    // used again for stored.txt.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].code, ACE_REQUEST_PASSWORD);
    const bool right = std::string(password) == "swordfish";
    EXPECT_EQ(fs::exists(out / "secret.txt"), right);
    EXPECT_EQ(fs::exists(out / "stored.txt"), right);
    if (right) {
      EXPECT_EQ(Text(out / "secret.txt"), "the password is swordfish");
    }
    EXPECT_EQ(Text(out / "open.txt"), "open");
    for (const Event& e : lib.Of('s', ACE_RECORD_CRC_CHECK))
      EXPECT_EQ(e.done, e.name == "open.txt" || right ? 1u : 0u) << e.name;
  }
  // A password in the extraction record is used without asking; answer 1 skips.
  TempDir out;
  // lib.password still holds "wrong" from the loop, so the right content can only come from the
  // password passed in the extraction record.
  EXPECT_EQ(lib.Extract(archive, out.Path(), "swordfish"), 0);
  EXPECT_TRUE(lib.Of('r', ACE_RECORD_ARCHIVED_ENTRY).empty());
  EXPECT_EQ(Text(out / "stored.txt"), "plain stored but encrypted");
  TempDir skipped;
  // The harness stores its password with any answer, also with a refusal. The library has to go by
  // the answer and skip both entries instead of trying the password it finds.
  lib.answer = [](const Event& e, AceCallbackRecord*) { return e.callback == 'r' ? ACE_ANSWER_NO : ACE_ANSWER_OK; };
  EXPECT_EQ(lib.Extract(archive, skipped.Path()), 0);
  EXPECT_EQ(Tree(skipped.Path()), std::set<std::string>{"open.txt"});
}

// Covers parent steps with either separator, absolute paths, server shares, drive letters with and
// without a separator, a trailing parent step and an empty name. "a\..\b.txt" is refused although
// it would resolve to a place inside the folder: the parent step itself counts, not where it
// leads.
TEST_F(ModuleTest, UnsafeNamesAreRefusedAndExtractionGoesOn) {
  const char* unsafe[] = {"../escape.txt",      "..\\escape.txt", "a/../../escape.txt", "a\\..\\b.txt",
                          "/tmp/escape.txt",    "\\escape.txt",   "\\\\server\\share\\escape.txt",
                          "c:\\escape.txt",     "C:escape.txt",   "a\\b\\..",            ""};
  std::vector<Entry> entries;
  for (const char* name : unsafe) entries.push_back(File(name, "evil"));
  entries.push_back(File("setup..exe", "two dots are fine"));
  entries.push_back(File("v1..2\\notes.txt", "so are these"));
  const std::string archive = Build(tmp, "unsafe", entries);
  TempDir jail;
  EXPECT_EQ(lib.Extract(archive, jail / "out"), 0);
  const auto errors = lib.Of('e', ACE_RECORD_ARCHIVED_ENTRY);
  ASSERT_EQ(errors.size(), std::size(unsafe));
  // Errors come in archive order and carry the name as stored, with its separators unchanged, so
  // that the user can find the entry.
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].code, ACE_ERROR_CREATION);
    EXPECT_EQ(errors[i].name, unsafe[i]);
  }
  // The whole scratch folder is compared, so a file beside "out" or a folder "a" created before
  // its entry was refused would show up too.
  EXPECT_EQ(Tree(jail.Path()), (std::set<std::string>{"out/", "out/setup..exe", "out/v1..2/", "out/v1..2/notes.txt"}));
  EXPECT_FALSE(fs::exists("/tmp/escape.txt"));
}

// Tells two cases apart. A link in the middle of a path leads elsewhere, so entries and folders
// below it are refused. A link at the final name is an existing file like others: the default
// answer agrees to overwriting, and it gives no error.
TEST_F(ModuleTest, SymbolicLinksAreNeverFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "the C++ library makes no links on Windows; the Windows suite covers reparse points";
#endif
  TempDir outside;
  TempDir out;
  fs::create_directory_symlink(outside.Path(), out / "link");
  acetest::WriteFile(outside / "victim.txt", ToBytes("untouched"));
  fs::create_symlink(outside / "victim.txt", out / "victim.txt");
  const std::string archive =
      Build(tmp, "links", {File("link\\evil.txt", "evil"), Folder("link\\sub"), File("victim.txt", "replaced"),
                           File("fine.txt", "fine")});
  EXPECT_EQ(lib.Extract(archive, out.Path()), 0);
  const auto errors = lib.Of('e', ACE_RECORD_ARCHIVED_ENTRY);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].name, "link\\evil.txt");
  EXPECT_EQ(errors[1].name, "link\\sub");
  EXPECT_EQ(Tree(outside.Path()), std::set<std::string>{"victim.txt"});
  EXPECT_EQ(Text(outside / "victim.txt"), "untouched");
  // Overwriting the name replaces the link itself, not what it points to.
  EXPECT_FALSE(fs::is_symlink(out / "victim.txt"));
  EXPECT_EQ(Text(out / "victim.txt"), "replaced");
  EXPECT_EQ(Text(out / "fine.txt"), "fine");
}

// Contrasts two failures of a single entry. A name taken by a folder is an entry error with a code
// of its own, and the folder stays. A wrong checksum gives no entry error, which is why one error
// is expected for two failing entries. Neither stops the run, so ok.txt is still extracted.
TEST_F(ModuleTest, NamesTakenByFoldersAndDamagedEntries) {
  Entry damaged = File("damaged.txt", "content");
  damaged.crcOverride = 0x12345678;
  const std::string archive = Build(tmp, "clash", {File("taken", "file over a folder"), damaged, File("ok.txt", "ok")});
  TempDir out;
  fs::create_directory(out / "taken");
  EXPECT_EQ(lib.Extract(archive, out.Path()), 0);
  const auto errors = lib.Of('e', ACE_RECORD_ARCHIVED_ENTRY);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, ACE_ERROR_CREATIONNAMEINUSE);
  EXPECT_EQ(errors[0].name, "taken");
  EXPECT_TRUE(fs::is_directory(out / "taken"));
  EXPECT_FALSE(fs::exists(out / "damaged.txt"));  // a failed checksum leaves nothing behind
  EXPECT_EQ(Tree(out.Path()), (std::set<std::string>{"taken/", "ok.txt"}));
}

TEST_F(ModuleTest, SolidArchiveEntriesSkippedStillFeedTheHistory) {
  // The second entry refers back into the first; the first is kept (answer 1).
  acetest::StreamWriter first;
  first.Literals(ToBytes("shared-prefix-"));
  acetest::StreamWriter second;
  // "shared-prefix-" has 14 characters, so this copies 14 bytes from 14 back, the whole of the
  // first entry. With the 4 literals of "tail" that makes 18 bytes. If the skipped entry were
  // passed over without decoding, there would be nothing to copy from.
  second.Match(14, 14);
  second.Literals(ToBytes("tail"));
  Entry a = File("a.txt", "shared-prefix-");
  a.method = 1;
  a.packed = first.Finish();
  a.extraFlags = 0x8000;
  Entry b = File("b.txt", "shared-prefix-tail");
  b.method = 1;
  b.packed = second.Finish();
  b.extraFlags = 0x8000;
  acetest::ArchiveOptions solid;
  solid.solid = true;
  const std::string archive = Build(tmp, "solid", {a, b}, solid);
  TempDir out;
  acetest::WriteFile(out / "a.txt", ToBytes("mine"));
  // Answers no to the question whether to overwrite a.txt, which keeps "mine" on disk while the
  // entry's packed data still has to be decoded.
  lib.answer = [](const Event& e, AceCallbackRecord*) { return e.callback == 'r' ? ACE_ANSWER_NO : ACE_ANSWER_OK; };
  EXPECT_EQ(lib.Extract(archive, out.Path()), 0);
  EXPECT_EQ(Text(out / "a.txt"), "mine");
  EXPECT_EQ(Text(out / "b.txt"), "shared-prefix-tail");
}

// The 50 bytes of content at 25 per volume make y.txt run into a second volume. It must still be
// listed once and checked once, not once for each part. Of the three entries only the two files
// have a checksum report, and neither listing nor testing may create anything.
TEST_F(ModuleTest, ListTestAndArchiveData) {
  acetest::ArchiveOptions options;
  options.solid = true;
  options.volumeSize = 25;
  const std::string archive =
      Build(tmp, "info", {Folder("docs"), File("docs\\x.txt", "xxxxxxxxxx"), File("y.txt", std::string(40, 'y'))}, options);

  EXPECT_EQ(lib.List(archive), 0);
  std::vector<std::string> listed;
  for (const Event& e : lib.Of('s', ACE_RECORD_ARCHIVED_ENTRY)) {
    EXPECT_EQ(e.operation, ACE_OP_LIST);
    listed.push_back(e.name);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"docs", "docs\\x.txt", "y.txt"}));

  EXPECT_EQ(lib.Test(archive), 0);
  const auto crc = lib.Of('s', ACE_RECORD_CRC_CHECK);
  ASSERT_EQ(crc.size(), 2u);
  for (const Event& e : crc) {
    EXPECT_EQ(e.operation, ACE_OP_TEST);
    EXPECT_EQ(e.done, 1u);
  }
  EXPECT_FALSE(fs::exists(tmp / "docs"));

  AceArchiveData data{};
  std::string name;
  ASSERT_EQ(lib.ReadArchiveData(archive, &data, &name), 0);
  EXPECT_EQ(name, archive);
  // The archive is built solid and in volumes, and both bits must be set. Masking leaves other
  // flags out of the comparison.
  EXPECT_EQ(data.Flags & 0x8800u, 0x8800u);
  EXPECT_EQ(data.VolumeNumber, 0u);
  EXPECT_EQ(data.VersionExtract, 20u);
  EXPECT_EQ(lib.ReadArchiveData(tmp / "nothing.ace", &data, &name), ACE_ERROR_OPENARCHIVEREAD);
}

TEST_F(ModuleTest, SampleCommentIsReadIntoTheCommentBuffer) {
  if (!HasSamples()) GTEST_SKIP() << "no sample archives";
  AceArchiveData data{};
  std::string name;
  ASSERT_EQ(lib.ReadArchiveData(std::string(ACE_SAMPLES_DIR) + "/unace2_passwd2_pw=1234.ace", &data, &name), 0);
  // The buffer starts zeroed and the harness only passes its address and size at initialisation,
  // so any text in it was written by the library during this call.
  EXPECT_GT(std::strlen(lib.comment), 0u);
}

// Names are separated by a semicolon or a line break and compared without regard to case or kind
// of slash. A folder name covers what lies below it, an empty include list means all entries, and
// exclusion wins over inclusion. Choosing only a/two.txt still creates "a/" to hold it.
TEST_F(ModuleTest, EntryListsSelectEntriesAndFolders) {
  const std::string archive = Build(tmp, "lists", {Folder("a"), File("a\\one.txt", "1"), File("a\\two.txt", "2"),
                                                   File("b.txt", "b"), File("c.txt", "c")});
  struct Case {
    const char* include;
    const char* exclude;
    std::set<std::string> tree;
    int rc;
  };
  const Case cases[] = {
      {"b.txt", "", {"b.txt"}, 0},
      {"A;c.txt", "", {"a/", "a/one.txt", "a/two.txt", "c.txt"}, 0},
      {"a/two.txt\nB.TXT", "", {"a/", "a/two.txt", "b.txt"}, 0},
      {"", "a", {"b.txt", "c.txt"}, 0},
      {"a", "a\\one.txt", {"a/", "a/two.txt"}, 0},
      // A folder named with a trailing separator, either kind.
      {"a\\", "", {"a/", "a/one.txt", "a/two.txt"}, 0},
      {"a/;c.txt", "", {"a/", "a/one.txt", "a/two.txt", "c.txt"}, 0},
      {"", "A/", {"b.txt", "c.txt"}, 0},
      {"/", "", {}, ACE_ERROR_NOFILES},
      {"nothing.txt", "", {}, ACE_ERROR_NOFILES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.include) + " / " + c.exclude);
    TempDir out;
    // Both lists are set in each round, as the harness keeps them between runs. A lone "/" names
    // no folder and must end like a name without a match, not select the whole archive.
    lib.fileList = c.include;
    lib.excludeList = c.exclude;
    EXPECT_EQ(lib.Extract(archive, out.Path()), c.rc);
    EXPECT_EQ(Tree(out.Path()), c.tree);
  }
}

TEST_F(ModuleTest, UnknownBlocksRecoveryRecordsAndCommentsAreSkipped) {
  Bytes archive = acetest::BuildArchive({File("first.txt", "one"), File("second.txt", "two")})[0];
  // Blocks after the main header: an unknown type with additional data, a recovery
  // record, and one without any.
  auto block = [](uint8_t type, uint16_t flags, const Bytes& extra, const Bytes& data) {
    Bytes body = {type, static_cast<uint8_t>(flags), static_cast<uint8_t>(flags >> 8)};
    // Bit 0 of the flags announces a 4-byte data length, lowest byte first. The block without that
    // bit has its text in this place, which must not be read as a length.
    if (flags & 1)
      for (int k = 0; k < 4; ++k) body.push_back(static_cast<uint8_t>(data.size() >> (8 * k)));
    body.insert(body.end(), extra.begin(), extra.end());
    Bytes out(4);
    const uint16_t crc = ace::Crc16(body.data(), body.size());
    out[0] = static_cast<uint8_t>(crc);
    out[1] = static_cast<uint8_t>(crc >> 8);
    out[2] = static_cast<uint8_t>(body.size());
    out[3] = static_cast<uint8_t>(body.size() >> 8);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
  };
  Bytes extra = block(9, 1, ToBytes("future"), ToBytes("payload that is not a file"));
  const Bytes recovery = block(2, 1, ToBytes("**ACE**...."), Bytes(40, 0xAB));
  const Bytes bare = block(200, 0, ToBytes("no data"), {});
  extra.insert(extra.end(), recovery.begin(), recovery.end());
  extra.insert(extra.end(), bare.begin(), bare.end());
  // 31 bytes is the length of the main header here, so the three blocks land between it and the
  // first entry. A reader that misjudged the size of any of them would lose its place and miss the
  // files.
  archive.insert(archive.begin() + 31, extra.begin(), extra.end());
  acetest::WriteFile(tmp / "blocks.ace", archive);
  EXPECT_EQ(lib.Extract(tmp / "blocks.ace", tmp / "out"), 0);
  EXPECT_EQ(Tree(tmp / "out"), (std::set<std::string>{"first.txt", "second.txt"}));
}

// The run still returns 0, and a skipped entry has no checksum report: three entries, two reports.
// The entry after the skipped one shows that reading resumes at the right place.
TEST_F(ModuleTest, AnswerNoAtAnEntryStartSkipsThatEntry) {
  const std::string archive = Build(tmp, "skip", {File("keep.txt", "k"), File("skip.txt", "s"), File("also.txt", "a")});
  lib.answer = [](const Event& e, AceCallbackRecord*) {
    return e.callback == 's' && e.type == ACE_RECORD_ARCHIVED_ENTRY && e.name == "skip.txt" ? ACE_ANSWER_NO
                                                                                              : ACE_ANSWER_OK;
  };
  EXPECT_EQ(lib.Extract(archive, tmp / "out"), 0);
  EXPECT_EQ(Tree(tmp / "out"), (std::set<std::string>{"keep.txt", "also.txt"}));
  EXPECT_EQ(lib.Of('s', ACE_RECORD_CRC_CHECK).size(), 2u);
}

// With archives not made by the test builder, a wrong password is likewise noticed through the
// checksum: the run returns 0, each report has done 0 and no file remains.
TEST_F(ModuleTest, EncryptedSamplesWithAWrongPasswordLeaveNothing) {
  if (!HasSamples()) GTEST_SKIP() << "no sample archives";
  for (const char* name : {"sc_Ace.encrypted_pw=test.ace", "unace2_passwd2_pw=1234.ace"}) {
    SCOPED_TRACE(name);
    TempDir out;
    lib.password = "not-the-password";
    EXPECT_EQ(lib.Extract(std::string(ACE_SAMPLES_DIR) + "/" + name, out.Path()), 0);
    const auto crc = lib.Of('s', ACE_RECORD_CRC_CHECK);
    // Without a report the loop below would pass without having checked anything.
    ASSERT_FALSE(crc.empty());
    for (const Event& e : crc) EXPECT_EQ(e.done, 0u) << e.name;
    for (const std::string& p : Tree(out.Path())) EXPECT_EQ(p.back(), '/') << p;  // folders at most
  }
}
