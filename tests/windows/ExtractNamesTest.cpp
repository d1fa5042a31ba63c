// The extraction library on Windows: archived names that Windows would read as a device, a
// stream, a drive or another file are refused one by one while the rest extracts; names are
// read in code page 437; no link, junction or other reparse point below the target is followed.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/acelib/ModuleHarness.h"
#include "tests/acelib/ModuleSupport.h"
#include "tests/acelib/TestArchive.h"

namespace fs = std::filesystem;
using acetest::File;
using acetest::TempDir;
using acetest::Tree;

namespace {

struct NameCase {
  const char* archived;  // as stored, 8-bit, '\\' separated
  const wchar_t* written;  // relative path it extracts to, or nullptr when refused
};

// Whole-run table: every name goes into one archive, so a refusal that ends the run shows too.
const NameCase kNames[] = {
    // Devices, with and without extensions, in any case and in a subfolder.
    {"CON", nullptr},
    {"nul.txt", nullptr},
    {"sub\\COM1.log", nullptr},
    {"Lpt1", nullptr},
    {"aux .txt", nullptr},
    // Streams, drives, device and UNC paths.
    {"file.txt:hidden", nullptr},
    {"C:\\windows\\evil.txt", nullptr},
    {"C:evil.txt", nullptr},
    {"\\\\?\\C:\\evil.txt", nullptr},
    {"\\\\.\\pipe\\evil", nullptr},
    {"\\\\server\\share\\evil.txt", nullptr},
    // Trailing dots and spaces would fold into another name.
    {"trail.", nullptr},
    {"space ", nullptr},
    {"sub.\\inner.txt", nullptr},
    // Ordinary names, including ones close to the reserved ones.
    {"console.txt", L"console.txt"},
    {"COM10", L"COM10"},
    {"setup..exe", L"setup..exe"},
    {"sub\\plain.txt", L"sub\\plain.txt"},
    // Code page 437: 0x82 is e with an acute accent, 0xE1 the sharp s.
    {"caf\x82.txt", L"caf\u00E9.txt"},
    {"Stra\xE1" "e\\n\x94tig.txt", L"Stra\u00DFe\\n\u00F6tig.txt"},
};

bool ExistsWide(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring Wide(const fs::path& path) { return path.wstring(); }

// Read by the wide name: the 8-bit one would go through the ANSI code page.
std::string TextAt(const std::wstring& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WindowsExtract : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lib.Loaded()) GTEST_SKIP() << "module not loadable";
  }
  acetest::ModuleHarness lib;
  TempDir tmp;
};

}  // namespace

TEST_F(WindowsExtract, WindowsNamesRefusedOneByOne) {
  std::vector<acetest::Entry> entries;
  for (const NameCase& c : kNames) entries.push_back(File(c.archived, c.archived));
  const std::string archive = acetest::WriteVolumes(tmp.Path(), "names", acetest::BuildArchive(entries));
  TempDir jail;
  const std::string out = jail / "out";
  EXPECT_EQ(lib.Extract(archive, out), 0);
  std::set<std::string> refused;
  for (const acetest::Event& e : lib.Of('e', ACE_RECORD_ARCHIVED_ENTRY)) {
    // A folder or a name that no file may have is refused as unsafe; a device name as the last
    // component is found out only when the file is created.
    EXPECT_TRUE(e.code == ACE_ERROR_CREATION || e.code == ACE_ERROR_OPENWRITE) << e.name << " " << e.code;
    refused.insert(e.name);
  }
  size_t files = 0;
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.archived);
    EXPECT_EQ(refused.count(c.archived), c.written ? 0u : 1u);
    if (!c.written) continue;
    ++files;
    const std::wstring path = Wide(fs::path(out)) + L"\\" + c.written;
    EXPECT_TRUE(ExistsWide(path));
    EXPECT_EQ(TextAt(path), c.archived);
  }
  // Nothing but the accepted files (and their folders) below the jail, nothing in the drive's root.
  size_t found = 0;
  for (const auto& p : fs::recursive_directory_iterator(jail.Path())) found += p.is_regular_file() ? 1 : 0;
  EXPECT_EQ(found, files);
  EXPECT_FALSE(ExistsWide(L"C:\\windows\\evil.txt"));
  EXPECT_FALSE(ExistsWide(L"C:\\evil.txt"));
}

TEST_F(WindowsExtract, NamesDifferingOnlyInCaseAreOneFile) {
  // Windows folds case: the second name is the first file, kept unless overwriting is allowed.
  const std::string archive = acetest::WriteVolumes(
      tmp.Path(), "case", acetest::BuildArchive({File("Readme.txt", "first"), File("README.TXT", "second")}));
  struct Case {
    int answer;  // to the question whether to overwrite
    const char* content;
  };
  for (const Case& c : {Case{ACE_ANSWER_NO, "first"}, Case{ACE_ANSWER_OK, "second"}}) {
    SCOPED_TRACE(c.answer);
    TempDir out;
    lib.answer = [&](const acetest::Event& e, AceCallbackRecord*) {
      return e.callback == 'r' ? c.answer : ACE_ANSWER_OK;
    };
    EXPECT_EQ(lib.Extract(archive, out.Path()), 0);
    const auto requests = lib.Of('r', ACE_RECORD_ARCHIVED_ENTRY);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, ACE_REQUEST_OVERWRITE);
    EXPECT_EQ(requests[0].name, "README.TXT");
    EXPECT_EQ(Tree(out.Path()).size(), 1u);
    EXPECT_EQ(acetest::Text(out / "readme.txt"), c.content);
  }
}

TEST_F(WindowsExtract, ReparsePointsBelowTheTargetAreNotFollowed) {
  // Made with the Windows API: a symbolic link to a folder outside the target. Wine keeps it as
  // a reparse point; a Linux symbolic link made outside Wine is shown as a plain folder instead
  // (see LinuxLinksAreOrdinaryFolders).
  TempDir outside;
  TempDir out;
  const std::wstring link = Wide(fs::path(out / "link"));
  if (!::CreateSymbolicLinkW(link.c_str(), Wide(fs::path(outside.Path())).c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    GTEST_SKIP() << "Windows cannot make folder links here, error " << ::GetLastError();
  }
  const DWORD attributes = ::GetFileAttributesW(link.c_str());
  // Some Windows layers report success without making anything.
  if (attributes == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "the folder link was not made";
  ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  const std::string archive = acetest::WriteVolumes(
      tmp.Path(), "links", acetest::BuildArchive({File("link\\evil.txt", "evil"), File("fine.txt", "fine")}));
  EXPECT_EQ(lib.Extract(archive, out.Path()), 0);
  const auto errors = lib.Of('e', ACE_RECORD_ARCHIVED_ENTRY);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].name, "link\\evil.txt");
  EXPECT_TRUE(fs::is_empty(outside.Path()));
  EXPECT_EQ(acetest::Text(out / "fine.txt"), "fine");
}

TEST(WindowsLinks, LinuxLinksAreReparsePointsAndNotFollowed) {
  // The build made WINDOWS_LINUX_LINK_OUT/link a Linux symbolic link to WINDOWS_LINUX_LINK_OUTSIDE.
  // Wine presents it to Windows code as a reparse point, so the output refuses to pass it.
  acetest::ModuleHarness lib;
  if (!lib.Loaded()) GTEST_SKIP() << "module not loadable";
  const fs::path out = WINDOWS_LINUX_LINK_OUT;
  const fs::path outside = WINDOWS_LINUX_LINK_OUTSIDE;
  const DWORD attributes = ::GetFileAttributesW(Wide(out / "link").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  TempDir tmp;
  const std::string archive = acetest::WriteVolumes(
      tmp.Path(), "links", acetest::BuildArchive({File("link\\evil.txt", "evil"), File("link\\sub\\deep.txt", "evil"),
                                                  File("fine.txt", "fine")}));
  fs::remove(out / "fine.txt");
  for (const auto& left : fs::directory_iterator(outside)) fs::remove_all(left.path());
  EXPECT_EQ(lib.Extract(archive, out.string()), 0);
  std::set<std::string> refused;
  for (const acetest::Event& e : lib.Of('e', ACE_RECORD_ARCHIVED_ENTRY)) refused.insert(e.name);
  EXPECT_EQ(refused, (std::set<std::string>{"link\\evil.txt", "link\\sub\\deep.txt"}));
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(TextAt(Wide(out / "fine.txt")), "fine");
  fs::remove(out / "fine.txt");
}
