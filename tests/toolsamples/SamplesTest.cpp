// acetool extracts every real sample byte-identical and refuses every hostile one with nothing
// written outside its target. The tables hold for both platforms: the Windows build runs the
// same cases under the same expectations as the Linux one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/acelib/TestArchive.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kSamples = ACE_SAMPLES_DIR;

bool HaveSamples() { return fs::exists(kSamples + "/MANIFEST.md"); }

// Path (relative, '/' separated) to SHA-256 of every file an archive must extract to.
std::map<std::string, std::string> Manifest(const std::string& archive) {
  std::map<std::string, std::string> out;
  std::ifstream in(kSamples + "/expected/" + archive + ".sha256");
  std::string hash, path;
  while (in >> hash >> path) out[path.substr(2)] = hash;
  return out;
}

// Every file below root, relative, '/' separated, with its SHA-256.
std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file()) continue;
    out[fs::relative(it->path(), root).generic_string()] =
        acetest::Sha256Hex(acetest::ReadFile(it->path().string()));
  }
  return out;
}

testsupport::ProgramRun Extract(const std::string& archive, const fs::path& dest, const std::string& password) {
  std::vector<std::string> argv = {ACETOOL_PATH, "--library", ACELIB_MODULE, "-y", "-d", dest.string()};
  // A wrong password for archives without encryption: it must not matter, and no prompt can hang.
  argv.insert(argv.end(), {"-p", password.empty() ? "unused" : password, "x", archive});
  return testsupport::RunProgram(argv);
}

}  // namespace

TEST(ToolSamples, RealArchivesExtractByteIdentical) {
  if (!HaveSamples()) GTEST_SKIP() << "no sample archives";
  const std::pair<const char*, const char*> samples[] = {
      {"multivolume.ace", ""},          {"sc_Ace.method1.ace", ""},
      {"sc_Ace.method1-solid.ace", ""}, {"sc_Ace.method2.ace", ""},
      {"Ace.store.split.ace", ""},      {"sc_Ace.encrypted_pw=test.ace", "test"},
      {"unace2_passwd2_pw=1234.ace", "1234"}, {"unace1_zdir.ace", ""},
      {"unace2_dir2.ace", ""},
  };
  for (const auto& [name, password] : samples) {
    SCOPED_TRACE(name);
    testsupport::TempFolder jail("toolsamples");
    const testsupport::ProgramRun run = Extract(kSamples + "/" + name, jail.Path() / "out", password);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    const auto expected = Manifest(name);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Files(jail.Path() / "out"), expected);
    EXPECT_EQ(Files(jail.Path()).size(), expected.size()) << "files outside the target";
  }
}

TEST(ToolSamples, HostileArchivesWriteNothingOutside) {
  if (!HaveSamples()) GTEST_SKIP() << "no sample archives";
  struct Case {
    const char* archive;
    int status;                  // 1: entries failed, 2: archive unreadable
    const char* report;          // on standard error
    std::set<std::string> files;  // what may be extracted, all checked against the intact archive
    const char* intact;          // manifest that the extracted files match
  };
  const Case cases[] = {
      {"unace1_dirtraversal1.ace", 2, "(556)", {}, nullptr},
      {"unace1_dirtraversal2.ace", 2, "(556)", {}, nullptr},
      {"ridter_cve-2018-20250_1.rar.ace", 1, "c:\\c:\\c2\\demo123\\demo2.txt: refused", {"Users/vs/Desktop/demo1.txt"},
       nullptr},
      {"unace1_out_of_bounds.ace", 2, "(556)", {}, nullptr},
      {"sc_Ace.stored.ace", 2, "(556)", {}, nullptr},
      {"trunc_onefile_half.ace", 2, "(552)", {}, nullptr},
      {"bitflip_method2.ace", 1, "exe\\test.exe", {"Tect.txt.txt", "jpg/test.jpg"}, "sc_Ace.method2.ace"},
  };
  const std::string outsideMark = "/tmp/unace-dir-traversal";
  const bool markBefore = fs::exists(outsideMark);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    testsupport::TempFolder jail("toolsamples");
    const testsupport::ProgramRun run = Extract(kSamples + "/hostile/" + c.archive, jail.Path() / "out", "");
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(c.report), std::string::npos) << run.err;
    std::set<std::string> written;
    for (const auto& [path, hash] : Files(jail.Path())) {
      EXPECT_EQ(path.rfind("out/", 0), 0u) << "written outside the target: " << path;
      written.insert(path.substr(4));
      if (c.intact) {
        EXPECT_EQ(hash, Manifest(c.intact)[path.substr(4)]) << path;
      }
    }
    EXPECT_EQ(written, c.files);
    EXPECT_EQ(fs::exists(outsideMark), markBefore);
  }
}

TEST(ToolSamples, MissingLastVolumeLeavesOnlyWholeFiles) {
  if (!HaveSamples()) GTEST_SKIP() << "no sample archives";
  testsupport::TempFolder jail("toolsamples");
  const testsupport::ProgramRun run =
      Extract(kSamples + "/hostile/missing_last_volume/multivolume.ace", jail.Path() / "out", "");
  EXPECT_EQ(run.status, 2) << run.out << run.err;
  EXPECT_NE(run.err.find("multivolume.c01"), std::string::npos) << run.err;
  const auto expected = Manifest("multivolume.ace");
  const auto written = Files(jail.Path() / "out");
  // Entries before the missing volume come out whole; the one that continues into it does not.
  EXPECT_FALSE(written.empty());
  EXPECT_LT(written.size(), expected.size());
  for (const auto& [path, hash] : written) {
    ASSERT_TRUE(expected.count(path)) << path;
    EXPECT_EQ(hash, expected.at(path)) << path;
  }
}
