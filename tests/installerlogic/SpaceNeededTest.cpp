/*
 * Checks how much free space an installation asks for, and how sizes are written for the reader.
 * Each case hands SpaceNeeded the planned files, a block size and a callback that looks names up
 * in a map standing for the target folder. The callback also records the names it was asked for,
 * so the test sees both the sum and how archived names are turned into target names.
 */
#include "app/SpaceNeeded.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* what;
  std::vector<TPlannedFile> files;
  std::map<std::string, uint64_t> existing;  // what the target holds, '/' between folders
  // 1 makes the sums exact bytes; 0 has to do the same and not divide by zero.
  uint64_t blockSize;
  uint64_t needed;
};

// The expected sums put growth first and the room for one replacement last. Writing 5000 bytes
// over 3000 grows the target by 2000, but the old 3000 stay until the new copy is complete, hence
// 2000 + 3000. That last part is the smaller of the old and new size, taken from the replaced file
// where it is largest. With blocks, both sizes are rounded up first: 9000 over 5000 is 12288 over
// 8192, so 4096 + 8192.
const Case Cases[] = {
    {"nothing to write", {}, {}, 4096, 0},
    {"new files, byte for byte", {{"a", 10}, {"b", 20}}, {}, 1, 30},
    {"new files take whole blocks", {{"a", 1}, {"b", 4096}, {"c", 4097}}, {}, 4096, 4096 + 4096 + 8192},
    {"an empty file takes no block", {{"empty", 0}}, {}, 4096, 0},
    // A replaced file: its growth, and room for the new copy beside the old until it replaces it.
    {"one replaced file", {{"a", 5000}}, {{"a", 3000}}, 1, 2000 + 3000},
    {"one replaced file of the same size", {{"a", 5000}}, {{"a", 5000}}, 1, 5000},
    {"one replaced file that shrinks", {{"a", 100}}, {{"a", 1000}}, 1, 100},
    {"replaced files count their growth, and the largest one its room", {{"a", 5000}, {"b", 1200}, {"c", 700}},
     {{"a", 3000}, {"b", 1000}, {"c", 900}}, 1, 2000 + 200 + 3000},
    {"many replaced files of one size need the room of one", {{"1", 100}, {"2", 100}, {"3", 100}, {"4", 100}},
     {{"1", 100}, {"2", 100}, {"3", 100}, {"4", 100}}, 1, 100},
    {"a smaller replacement frees nothing for the others", {{"big", 100}, {"new", 50}}, {{"big", 1000}}, 1, 50 + 100},
    {"growth in whole blocks", {{"a", 9000}, {"b", 10}}, {{"a", 5000}, {"b", 10}}, 4096, 4096 + 8192},
    {"growth within its last block is free", {{"a", 4000}, {"b", 1}}, {{"a", 100}, {"b", 1}}, 4096, 4096},
    {"folders in archived names meet the target's", {{"data\\sub\\f.bin", 800}}, {{"data/sub/f.bin", 300}}, 1,
     500 + 300},
    {"the other folder's file is another file", {{"data\\f.bin", 800}}, {{"f.bin", 800}}, 1, 800},
    {"a name written twice counts once, at its larger size", {{"x\\f", 700}, {"x/f", 900}, {"x\\f", 100}}, {}, 1,
     900},
    {"a name written twice over an existing file", {{"f", 700}, {"f", 900}}, {{"f", 800}}, 1, 100 + 800},
    {"a zero block size counts bytes", {{"a", 3}}, {}, 0, 3},
    {"sizes beyond 4 GiB", {{"huge", uint64_t{5} << 30}, {"new", uint64_t{2} << 30}}, {{"huge", uint64_t{1} << 30}},
     4096, (uint64_t{4} << 30) + (uint64_t{2} << 30) + (uint64_t{1} << 30)},
};

TEST(SpaceNeeded, EachCase) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> asked;
    const TExistingSize existing = [&](const std::string& name) -> std::optional<uint64_t> {
      asked.push_back(name);
      const auto found = c.existing.find(name);
      // No value means the target has no such file, which differs from a file of size 0.
      if (found == c.existing.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(SpaceNeeded(c.files, existing, c.blockSize), c.needed);
    // Names must arrive with '/' only, whatever the archive used, or existing files would be
    // missed.
    for (const std::string& name : asked) EXPECT_EQ(name.find('\\'), std::string::npos) << name;
  }
}

// Units step by 1024: 1536 bytes are 1.5 KiB. KiB and MiB show one decimal, GiB two.
TEST(SpaceNeeded, ReadableFigures) {
  EXPECT_EQ(ReadableSize(0), "0 bytes");
  EXPECT_EQ(ReadableSize(1023), "1023 bytes");
  EXPECT_EQ(ReadableSize(1536), "1.5 KiB");
  EXPECT_EQ(ReadableSize(2 * 1024 * 1024), "2.0 MiB");
  EXPECT_EQ(ReadableSize(uint64_t{3} << 30), "3.00 GiB");
}

}  // namespace
