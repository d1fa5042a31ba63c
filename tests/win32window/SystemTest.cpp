// The executable's resources, temporary names and library loading through the system.
#include "platform/toolkit/win32/Windows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "platform/toolkit/Library.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TempFiles.h"

namespace {

// Reads the whole file as binary. A file that cannot be opened gives an empty vector, which the
// caller has to check for.
std::vector<std::uint8_t> FileBytes(const char* unixPath) {
  // The test runs under Wine: the build tree's files are on its Z: drive.
  std::string path = std::string("Z:") + unixPath;
  // "/build/a.bin" becomes "Z:\build\a.bin".
  for (char& c : path)
    if (c == '/') c = '\\';
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ResourceCase {
  const char* type;
  const char* name;
  const char* file;  // null: no such resource
};

class ResourceTest : public testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceTest, FoundByTypeAndNameWithTheFilesBytes) {
  const ResourceCase& c = GetParam();
  const auto found = FindResource(c.type, c.name);
  if (!c.file) {
    EXPECT_FALSE(found.has_value());
    return;
  }
  ASSERT_TRUE(found.has_value());
  const std::vector<std::uint8_t> want = FileBytes(c.file);
  // Without this check an unreadable file would compare equal to an empty resource.
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(std::vector<std::uint8_t>(found->begin(), found->end()), want);
}

// Type and name match in any case, but only as a pair: RAWSAMPLE is found under RCDATA and not
// under ANYOL1, and SAMPLE the other way round.
INSTANTIATE_TEST_SUITE_P(Resources, ResourceTest,
                         testing::Values(ResourceCase{"ANYOL1", "SAMPLE", SAMPLE_FILE},
                                         ResourceCase{"anyol1", "Sample", SAMPLE_FILE},
                                         ResourceCase{"RCDATA", "RAWSAMPLE", RAW_SAMPLE_FILE},
                                         ResourceCase{"ANYOL1", "RAWSAMPLE", nullptr},
                                         ResourceCase{"RCDATA", "SAMPLE", nullptr},
                                         ResourceCase{"ANYOL1", "MISSING", nullptr}));

TEST(TempFilesTest, NamesAreReservedFilesInTheTemporaryFolder) {
  const std::string folder = GetTempPath();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) {
    // Only the first three letters of the prefix count, so "saefoo" gives names that start with
    // "sae". The files stay on disk until the end of the test, which keeps the later names
    // distinct.
    const std::string name = GetTempFileName(folder, "saefoo");
    ASSERT_FALSE(name.empty());
    // rfind with position 0 matches at the start only, so this is a prefix check.
    EXPECT_EQ(name.rfind(folder + "sae", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    EXPECT_NE(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES) << "created to reserve it";
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 3u);
  // A taken number is skipped.
  const std::string first = toolkit::CreateTempFile(folder, "tkt", 0x1234);
  // The first file still exists, so the same starting number 0x1234 moves on to 0x1235. The number
  // appears in the name in hexadecimal.
  const std::string second = toolkit::CreateTempFile(folder, "tkt", 0x1234);
  EXPECT_EQ(first, folder + "tkt1234.tmp");
  EXPECT_EQ(second, folder + "tkt1235.tmp");
  for (const std::string& n : names) DeleteFileA(n.c_str());
  DeleteFileA(first.c_str());
  DeleteFileA(second.c_str());
  // A folder that does not exist gives an empty name.
  EXPECT_TRUE(GetTempFileName("Q:\\no\\such\\folder\\", "sae").empty());
}

TEST(LibraryTest, LoadsFromAFileAndFindsItsFunctions) {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  std::string kernel;
  // Narrowing one character at a time keeps the path intact only while it is plain ASCII. The
  // count n leaves out the terminating null.
  for (UINT i = 0; i < n; ++i) kernel += static_cast<char>(system[i]);
  kernel += "\\kernel32.dll";
  HMODULE module = LoadLibrary(kernel);
  ASSERT_NE(module, nullptr) << LibraryError();
  EXPECT_NE(GetProcAddress(module, "GetTickCount"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
  // The failed lookup just above must leave an error text behind.
  EXPECT_FALSE(LibraryError().empty());
  EXPECT_TRUE(FreeLibrary(module));
  // A full path, a bare name and an empty name all report failure as null, and the error text is
  // there afterwards.
  EXPECT_EQ(LoadLibrary("Q:\\missing.dll"), nullptr);
  EXPECT_EQ(LoadLibrary("no_such_library_here.dll"), nullptr);
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_FALSE(LibraryError().empty());
}

}  // namespace
