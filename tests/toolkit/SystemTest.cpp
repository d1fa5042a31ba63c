// Resources, temporary files, shared libraries and the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/toolkit/Clock.h"
#include "platform/toolkit/Library.h"
#include "platform/toolkit/Paths.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TempFiles.h"

namespace fs = std::filesystem;

namespace {

// Exercises the toolkit's system services against real files, environment variables and a real
// shared library. ScratchFolder and EnvVar undo their changes when they leave scope, so a test
// that stops early still cleans up after them. ReadFile and AsText bring file contents and
// resource bytes into the same string form for comparison. One test joins the parts: a library
// embedded as a resource is written to a temporary file, loaded from there and called.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string AsText(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// A scratch folder of its own for each test.
struct ScratchFolder {
  // The process id keeps test programs running at the same time apart. Within one process the path
  // is the same each time, so two of these must not be alive together: the second would empty the
  // first's folder.
  fs::path path = fs::temp_directory_path() / ("toolkit-tmp-" + std::to_string(::getpid()));
  ScratchFolder() {
    // Clears what an earlier process with the same id may have left, so file names start out free.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchFolder() { fs::remove_all(path); }
};

// Sets or clears an environment variable for one scope.
struct EnvVar {
  std::string name;
  // Empty when the variable was not set, which differs from being set to an empty string. It holds
  // a copy, because the pointer from getenv may not survive the setenv that follows.
  std::optional<std::string> saved;
  EnvVar(std::string n, const char* value) : name(std::move(n)) {
    if (const char* old = std::getenv(name.c_str())) saved = old;
    // A null value unsets the variable, while "" sets it to an empty string; the TMPDIR cases need
    // both.
    if (value) setenv(name.c_str(), value, 1);
    else unsetenv(name.c_str());
  }
  ~EnvVar() {
    if (saved) setenv(name.c_str(), saved->c_str(), 1);
    else unsetenv(name.c_str());
  }
};

using Triple = int (*)(int);

}  // namespace

TEST(Resources, FoundByTypeAndNameWithTheirExactBytes) {
  const auto source = FindResource("TESTDATA", "SOURCE");
  ASSERT_TRUE(source);
  EXPECT_EQ(AsText(*source), ReadFile(fs::path(TOOLKIT_TEST_SOURCE_DIR) / "CMakeLists.txt"));
  const auto library = FindResource(RT_RCDATA, "TESTLIB");
  ASSERT_TRUE(library);
  EXPECT_EQ(AsText(*library), ReadFile(TOOLKIT_TEST_LIBRARY));

  const auto lower = FindResource("testdata", "Source");
  ASSERT_TRUE(lower);
  // Comparing addresses, not contents, shows that the lookup ignores case and arrives at the very
  // same bytes.
  EXPECT_EQ(lower->data(), source->data());

  const auto empty = FindResource("TESTDATA", "EMPTY");
  // Tests the optional, not the size: an empty resource gives a value holding zero bytes, a
  // missing one gives no value.
  ASSERT_TRUE(empty) << "an empty resource still exists";
  EXPECT_EQ(empty->size(), 0u);

  EXPECT_FALSE(FindResource("TESTDATA", "MISSING"));
  EXPECT_FALSE(FindResource(RT_RCDATA, "SOURCE")) << "a name is looked up within its type";
  EXPECT_FALSE(FindResource("TESTDATA", "SOURC"));
}

TEST(TempFiles, TheTemporaryFolderComesFromTmpdirOrIsTmp) {
  struct Case {
    const char* tmpdir;
    const char* expected;
  } cases[] = {{"/var/scratch", "/var/scratch/"}, {"/var/scratch/", "/var/scratch/"}, {"", "/tmp/"}, {nullptr, "/tmp/"}};
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so TMPDIR is restored before the next case changes it.
    EnvVar env("TMPDIR", c.tmpdir);
    EXPECT_EQ(GetTempPath(), c.expected) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
}

TEST(TempFiles, EachNameIsAFreshEmptyFileWithThePrefix) {
  ScratchFolder folder;
  const std::string a = GetTempFileName(folder.path.string(), "sae");
  // Differs from the first call in two ways that must not show in the name: the folder already
  // ends in a slash, and only the first three characters of the prefix are used.
  const std::string b = GetTempFileName(folder.path.string() + "/", "saexyz");
  for (const std::string& name : {a, b}) {
    const std::string prefix = folder.path.string() + "/sae";
    // After the prefix come four digits and ".tmp", eight characters in all.
    ASSERT_EQ(name.size(), prefix.size() + 8) << name;
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    EXPECT_EQ(name.substr(prefix.size() + 4), ".tmp");
    // The first character that is no upper-case hexadecimal digit must be the dot, right after the
    // four digits.
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", prefix.size()), prefix.size() + 4) << name;
    EXPECT_TRUE(fs::is_regular_file(name));
    EXPECT_EQ(fs::file_size(name), 0u);
  }
  EXPECT_NE(a, b);
}

TEST(TempFiles, ALeftoverFileMakesTheNextNumberBeTaken) {
  ScratchFolder folder;
  const std::string dir = folder.path.string();
  std::ofstream(folder.path / "sae1234.tmp") << "left by an earlier run";
  // 1234 is taken, so 1235 is created. That file then stays, which is why the same call below
  // moves on to 1236.
  EXPECT_EQ(toolkit::CreateTempFile(dir, "sae", 0x1234), dir + "/sae1235.tmp");
  EXPECT_EQ(ReadFile(folder.path / "sae1234.tmp"), "left by an earlier run");
  EXPECT_EQ(toolkit::CreateTempFile(dir, "sae", 0x1234), dir + "/sae1236.tmp");

  // Past the last number the count wraps to 1; 0 is never used.
  std::ofstream(folder.path / "sayFFFF.tmp") << "";
  EXPECT_EQ(toolkit::CreateTempFile(dir, "say", 0xFFFF), dir + "/say0001.tmp");
  EXPECT_EQ(toolkit::CreateTempFile(dir, "saz", 0), dir + "/saz0001.tmp");
}

TEST(TempFiles, AFolderThatCannotTakeTheFileGivesNoName) {
  ScratchFolder folder;
  EXPECT_EQ(GetTempFileName((folder.path / "missing").string(), "sae"), "");
  EXPECT_EQ(GetTempFileName("", "sae"), "") << "no folder is not the root folder";
}

TEST(Library, LoadsFindsCallsAndUnloads) {
  HMODULE module = LoadLibrary(TOOLKIT_TEST_LIBRARY);
  ASSERT_NE(module, nullptr) << LibraryError();
  // The symbol comes back untyped, so the cast must match the library function's real signature.
  // The pointer is valid only until FreeLibrary.
  auto triple = reinterpret_cast<Triple>(GetProcAddress(module, "toolkit_test_triple_plus_one"));
  ASSERT_NE(triple, nullptr);
  // 3 * 7 + 1 = 22.
  EXPECT_EQ(triple(7), 22);
  EXPECT_EQ(GetProcAddress(module, "ACEInitDll"), nullptr);
  EXPECT_FALSE(LibraryError().empty());
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetProcAddress(nullptr, "toolkit_test_triple_plus_one"), nullptr);
}

TEST(Library, MissingOrBrokenFilesLoadNothing) {
  ScratchFolder folder;
  EXPECT_EQ(LoadLibrary((folder.path / "absent.so").string()), nullptr);
  EXPECT_FALSE(LibraryError().empty());
  // The file exists but is plain text, so loading gets past opening it and must fail on its
  // contents.
  std::ofstream(folder.path / "broken.so") << "not a library";
  EXPECT_EQ(LoadLibrary((folder.path / "broken.so").string()), nullptr);
  // A bare name is a file in the working folder, never a system library.
  EXPECT_EQ(LoadLibrary("libc.so.6"), nullptr);
}

TEST(Library, AnEmbeddedLibraryRunsFromItsTemporaryFile) {
  const auto bytes = FindResource(RT_RCDATA, "TESTLIB");
  ASSERT_TRUE(bytes);
  const std::string file = GetTempFileName(GetTempPath(), "sae");
  ASSERT_FALSE(file.empty());
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file. A named stream still open at LoadLibrary could leave part of the bytes
  // unwritten.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                               static_cast<std::streamsize>(bytes->size()));
  HMODULE module = LoadLibrary(file);
  ASSERT_NE(module, nullptr) << LibraryError();
  auto triple = reinterpret_cast<Triple>(GetProcAddress(module, "toolkit_test_triple_plus_one"));
  ASSERT_NE(triple, nullptr);
  // 3 * -3 + 1 = -8; a negative argument also shows that the sign survives the call.
  EXPECT_EQ(triple(-3), -8);
  EXPECT_TRUE(FreeLibrary(module));
  fs::remove(file);
}

TEST(Clock, CountsMilliseconds) {
  const std::uint32_t before = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // Unsigned subtraction stays right if the counter wraps in between: from 0xFFFFFFF0 to
  // 0x00000009 gives 25.
  const std::uint32_t elapsed = GetTickCount() - before;
  EXPECT_GE(elapsed, 25u);
  // The wide upper bound allows for a busy machine, yet still fails a clock that counts in
  // microseconds.
  EXPECT_LT(elapsed, 25u + 10000u);
}

TEST(Paths, SplitAtTheLastSeparator) {
  // The separator stays with the path, so path and name joined give back the input. Without a
  // separator the path is empty; with one at the end the name is.
  EXPECT_EQ(ExtractFilePath("/tmp/~fs370.tmp"), "/tmp/");
  EXPECT_EQ(ExtractFileName("/tmp/~fs370.tmp"), "~fs370.tmp");
  EXPECT_EQ(ExtractFilePath("plain"), "");
  EXPECT_EQ(ExtractFileName("plain"), "plain");
  EXPECT_EQ(ExtractFilePath("/"), "/");
  EXPECT_EQ(ExtractFileName("/dir/"), "");
}
