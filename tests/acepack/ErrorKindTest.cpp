// Every way the writer fails carries the kind of failure, besides the message that names
// the file or option, so that callers can tell a bad option from a full disk.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/acepack/TestSupport.h"

namespace acepack_test {
namespace {

namespace aw = ace::writer;
using ace::format::ErrorKind;

// One way to fail: a label for messages, the kind expected, and the call that must throw, given an
// empty folder of its own to work in.
struct KindCase {
  const char* what;
  ErrorKind kind;
  std::function<void(const fs::path& folder)> write;
};

// A valid entry, so that in the cases using it the failure must come from the options or the
// target path.
const std::vector<aw::Entry> kOne = {File("one.txt", Text(100, 1))};

// Starts from the defaults and lets the caller change what the case is about, so no second bad
// option can hide the first.
aw::Options With(const std::function<void(aw::Options&)>& set) {
  aw::Options o;
  set(o);
  return o;
}

TEST(WriterErrors, EachFailureCarriesItsKind) {
  const KindCase cases[] = {
      {"level out of range", ErrorKind::kBadOption,
       [](const fs::path&) { aw::BuildArchive(kOne, With([](aw::Options& o) { o.level = 6; })); }},
      {"dictionary out of range", ErrorKind::kBadOption,
       [](const fs::path&) { aw::BuildArchive(kOne, With([](aw::Options& o) { o.dictionaryBits = 23; })); }},
      {"password of 51 bytes", ErrorKind::kBadOption,
       [](const fs::path&) { aw::BuildArchive(kOne, With([](aw::Options& o) { o.password.assign(51, 'p'); })); }},
      {"comment too long", ErrorKind::kBadOption,
       [](const fs::path&) { aw::BuildArchive(kOne, With([](aw::Options& o) { o.comment.assign(32768, 'c'); })); }},
      {"volume smaller than its header", ErrorKind::kBadOption,
       [](const fs::path&) { aw::BuildArchive(kOne, With([](aw::Options& o) { o.volumeSize = 10; })); }},
      {"name leaving its folder", ErrorKind::kUnstorableName,
       [](const fs::path&) { aw::BuildArchive(std::vector<aw::Entry>{File("a/../b", {1})}, {}); }},
      {"input that does not exist", ErrorKind::kReadInput,
       [](const fs::path& folder) {
         const std::vector<fs::path> inputs = {folder / "nope"};
         aw::CollectEntries(inputs);
       }},
      {"source file gone before packing", ErrorKind::kReadInput,
       [](const fs::path& folder) {
         // Built by hand because CollectEntries would already refuse the missing file; this way
         // the writer itself meets it when it reads the source.
         aw::Entry e;
         e.name = "gone";
         e.source = folder / "gone";
         aw::BuildArchive(std::vector<aw::Entry>{e}, {});
       }},
      {"source file growing while packed", ErrorKind::kInputChanged,
       [](const fs::path& folder) {
         const fs::path source = folder / "growing";
         WriteFile(source, Noise(4 << 20, 2));
         aw::Entry e;
         e.name = "growing";
         e.source = source;
         aw::Options o;
         o.level = 0;
         // Appends to the source while the writer is still packing it, so the file no longer
         // matches the size it had at the start. The captured reference stays valid, as packing
         // ends before this scope does.
         o.onProgress = [&source](uint64_t, uint64_t) { std::ofstream(source, std::ios::app) << "more"; };
         aw::BuildArchive(std::vector<aw::Entry>{e}, o);
       }},
      {"archive exists", ErrorKind::kExists,
       [](const fs::path& folder) {
         WriteFile(folder / "old.ace", {1});
         // Default options leave overwrite off, which makes the existing file an error.
         aw::WriteArchive(folder / "old.ace", kOne, {});
       }},
      {"archive in a folder that does not exist", ErrorKind::kCreation,
       [](const fs::path& folder) { aw::WriteArchive(folder / "none" / "a.ace", kOne, {}); }},
  };
  for (const KindCase& c : cases) {
    TempDir dir;
    try {
      c.write(dir.path());
      // Does not leave the function, unlike FAIL, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const aw::Error& e) {
      // An exception of a type not derived from aw::Error is not caught here and fails the whole
      // test.
      EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace acepack_test
