// The shared module under real use: skipped entries of an encrypted solid archive, what the
// callback records say about the archive, the comment's length, and a run started on a later
// volume or cut short by a missing one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "ModuleHarness.h"
#include "ModuleSupport.h"
#include "TestArchive.h"

namespace fs = std::filesystem;
using acetest::Build;
using acetest::Entry;
using acetest::Event;
using acetest::File;
using acetest::TempDir;
using acetest::Text;
using acetest::ToBytes;

namespace {

// googletest builds a new fixture for each test, so the recorded events, the answers set on lib
// and the scratch folder never carry over from one test to the next. Within one test they do: a
// loop over cases has to set again whatever the previous case changed.
class SkipAndVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lib.Loaded()) GTEST_SKIP() << "module not loadable";
  }
  acetest::ModuleHarness lib;
  TempDir tmp;
};

// An encrypted solid entry coded as literals, or as a match into the history plus literals.
Entry SolidSecret(const std::string& name, const std::string& content, uint32_t back = 0, uint32_t length = 0) {
  acetest::StreamWriter s;
  if (length > 0) s.Match(back, length);
  // The match already yields the first length characters, so only the rest is coded as literals.
  // The caller must make sure that content really begins with the bytes found back positions
  // earlier. For b.txt, 18 characters with a match of 14, the literals are just "tail".
  s.Literals(ToBytes(content.substr(length)));
  Entry e = File(name, content);
  e.method = 1;
  e.packed = s.Finish();
  e.extraFlags = 0x8000;
  e.password = "swordfish";
  return e;
}

}  // namespace

TEST_F(SkipAndVolumeTest, EncryptedSolidEntriesAfterASkippedOneAreStillExtracted) {
  // b refers back into the first entry, c into b: neither decodes without the history.
  const std::string first = "shared-prefix-";
  const std::string b = first + "tail";
  const std::string c = b + "-end";
  acetest::ArchiveOptions solid;
  solid.solid = true;
  // The distances count back over the joined contents of the entries. "shared-prefix-" has 14
  // characters, so 14 back from the start of b.txt is offset 0. b.txt adds 18, so c.txt starts at
  // offset 32, and 18 back from there is offset 14, the start of b.txt.
  const std::string archive = Build(
      tmp, "solidenc",
      {SolidSecret("sub\\a.txt", first), SolidSecret("b.txt", b, 14, 14), SolidSecret("c.txt", c, 18, 18)}, solid);

  using Answering = std::function<int(const Event&)>;
  const Answering yes = [](const Event&) { return ACE_ANSWER_OK; };
  const auto noTo = [](char callback, int code) {
    // Captured by copy, because the returned function is called long after noTo and its parameters
    // are gone. The name test limits the refusal to the first entry; b.txt and c.txt are always
    // accepted.
    return Answering([=](const Event& e) {
      return e.callback == callback && e.code == code && e.name == "sub\\a.txt" ? ACE_ANSWER_NO : ACE_ANSWER_OK;
    });
  };
  struct Case {
    const char* why;
    std::function<void(const std::string& out, const std::string& elsewhere)> prepare;
    Answering answer;
    const char* exclude;
  };
  const Case cases[] = {
      {"kept because it exists",
       [](const std::string& out, const std::string&) {
         fs::create_directories(out + "/sub");
         acetest::WriteFile(out + "/sub/a.txt", ToBytes("mine"));
       },
       noTo('r', ACE_REQUEST_OVERWRITE), ""},
      {"a folder in its place", [](const std::string& out, const std::string&) { fs::create_directories(out + "/sub/a.txt"); },
       yes, ""},
      {"its folder cannot be created (a link in the way)",
       [](const std::string& out, const std::string& elsewhere) {
         fs::create_directories(out);
         fs::create_directory_symlink(elsewhere, out + "/sub");
       },
       yes, ""},
      {"answer no at its start", [](const std::string&, const std::string&) {}, noTo('s', ACE_STATE_STARTFILE), ""},
      {"answer no to its password", [](const std::string&, const std::string&) {}, noTo('r', ACE_REQUEST_PASSWORD), ""},
      {"not selected", [](const std::string&, const std::string&) {}, yes, "sub"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
#ifdef _WIN32
    // The C++ library makes no links on Windows; the Windows suite covers reparse points.
    if (std::string(k.why).find("a link") != std::string::npos) continue;
#endif
    TempDir out, elsewhere;
    // A folder below the scratch folder, so that each case decides in prepare whether the
    // destination exists before the run and what is in it.
    const std::string dest = out / "dest";
    k.prepare(dest, elsewhere.Path());
    lib.password = "swordfish";
    lib.excludeList = k.exclude;
    lib.answer = [&](const Event& e, AceCallbackRecord*) { return k.answer(e); };
    // Leaving an entry out is not an error: the run still has to end with 0 in every case.
    EXPECT_EQ(lib.Extract(archive, dest), 0);
    EXPECT_EQ(Text(dest + "/b.txt"), b);
    EXPECT_EQ(Text(dest + "/c.txt"), c);
    // done holds the check's result flag. The loop passes when no check was reported, so the proof
    // of correct decoding is the two text comparisons above.
    for (const Event& e : lib.Of('s', ACE_RECORD_CRC_CHECK)) EXPECT_EQ(e.done, 1u) << e.name;
    // Matters for the link case: nothing may have been written through out/sub into the folder it
    // points to.
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
  }
}

TEST_F(SkipAndVolumeTest, VolumeStartRecordsCarryTheArchiveHeader) {
  acetest::ArchiveOptions options;
  options.solid = true;
  options.volumeSize = 30;
  const std::string archive =
      Build(tmp, "hdr", {File("one.txt", std::string(40, '1')), File("two.txt", std::string(40, '2'))}, options);
  AceArchiveData expected{};
  std::string name;
  ASSERT_EQ(lib.ReadArchiveData(archive, &expected, &name), 0);
  // A zero time would also match a record that was never filled in, and the comparison below would
  // prove nothing.
  ASSERT_NE(expected.Time, 0u);

  std::vector<AceArchiveData> starts;
  lib.answer = [&](const Event& e, AceCallbackRecord* r) {
    // Copies the whole structure, since the checks run only after Extract has returned.
    if (e.callback == 's' && e.type == ACE_RECORD_ARCHIVE) starts.push_back(*r->Archive.ArchiveData);
    return ACE_ANSWER_OK;
  };
  ASSERT_EQ(lib.Extract(archive, tmp / "out"), 0);
  ASSERT_GE(starts.size(), 2u);
  for (size_t k = 0; k < starts.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(starts[k].VolumeNumber, k);
    // Both bits of the mask must be set; the other flags may differ between volumes.
    EXPECT_EQ(starts[k].Flags & 0x8800u, 0x8800u);
    EXPECT_EQ(starts[k].VersionExtract, expected.VersionExtract);
    EXPECT_EQ(starts[k].VersionCreated, expected.VersionCreated);
    EXPECT_EQ(starts[k].Host, expected.Host);
    EXPECT_EQ(starts[k].Time, expected.Time);
  }
}

TEST_F(SkipAndVolumeTest, CommentLengthReachesTheCallersRecord) {
  if (!acetest::HasSamples()) GTEST_SKIP() << "no sample archives";
  AceArchiveData data{};
  std::string name;
  ASSERT_EQ(lib.ReadArchiveData(std::string(ACE_SAMPLES_DIR) + "/unace2_passwd2_pw=1234.ace", &data, &name), 0);
  ASSERT_GT(std::strlen(lib.comment), 0u);
  // The harness overwrites its record with 0xCC after handing it over, so a matching length can
  // only have been written there later, by the module.
  EXPECT_EQ(lib.initRecord.CommentLength, std::strlen(lib.comment));
  ASSERT_EQ(lib.ReadArchiveData(tmp / "none.ace", &data, &name), ACE_ERROR_OPENARCHIVEREAD);
}

TEST_F(SkipAndVolumeTest, StartedOnALaterVolumeAsksForTheFirstByName) {
  acetest::ArchiveOptions options;
  options.volumeSize = 30;
  const std::string one(40, '1'), two(40, '2');
  const std::string archive = Build(tmp, "set", {File("one.txt", one), File("two.txt", two)}, options);
  // With set.ace and set.c00 this makes at least three volumes, so the run below starts on one in
  // the middle.
  ASSERT_TRUE(fs::exists(tmp / "set.c01"));
  struct Case {
    const char* why;
    bool firstThere;
    int answer;  // to the volume request
    int rc;
  };
  const Case cases[] = {
      {"the first volume is there", true, ACE_ANSWER_OK, 0},
      {"the first volume is missing", false, ACE_ANSWER_OK, ACE_ERROR_OPENARCHIVEREAD},
      {"the caller says no", true, ACE_ANSWER_NO, ACE_ERROR_OPENARCHIVEREAD},
      {"the caller cancels", true, ACE_ANSWER_CANCEL, ACE_RESULT_CANCELLED},
  };
  const std::string first = tmp / "set.ace";
  const std::string moved = tmp / "moved.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (!c.firstThere) fs::rename(first, moved);
    TempDir out;
    lib.answer = [&](const Event& e, AceCallbackRecord*) { return e.callback == 'r' ? c.answer : ACE_ANSWER_OK; };
    EXPECT_EQ(lib.Extract(tmp / "set.c00", out.Path()), c.rc);
    // Moved back before the first ASSERT, which would leave the test at once, and because the next
    // cases need the volume in place.
    if (!c.firstThere) fs::rename(moved, first);
    const auto requests = lib.Of('r', ACE_RECORD_ARCHIVE);
    // Exactly one request: an OK that does not bring the volume must not lead to a second
    // question.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, ACE_REQUEST_CHANGEVOLUME);
    EXPECT_EQ(requests[0].name, first);
    const auto errors = lib.Of('e', ACE_RECORD_ARCHIVE);
    // A refusal ends like a missing volume, with one error naming the first volume. Cancelling
    // reports no error and shows only in the result.
    if (c.rc == ACE_ERROR_OPENARCHIVEREAD) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].name, first);
    } else {
      EXPECT_TRUE(errors.empty());
    }
    if (c.rc == 0) {
      EXPECT_EQ(Text(out / "one.txt"), one);
      EXPECT_EQ(Text(out / "two.txt"), two);
    } else {
      EXPECT_TRUE(fs::is_empty(out.Path()));
    }
  }
  // The first volume itself asks nothing.
  TempDir out;
  // Drops the last case's function, which refers to a loop variable that no longer exists; without
  // one the harness answers 0 to everything.
  lib.answer = nullptr;
  EXPECT_EQ(lib.Extract(first, out.Path()), 0);
  EXPECT_TRUE(lib.Of('r', ACE_RECORD_ARCHIVE).empty());
}
