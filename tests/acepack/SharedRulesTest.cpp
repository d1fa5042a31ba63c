// Rules the writer and the reader must agree on: which names an archive may carry, what
// its later volumes are called and how timestamps are stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acelib/core/EntryName.h"
#include "platform/acelib/core/Volumes.h"
#include "platform/acelib/format/DosTime.h"
#include "platform/acelib/format/SafeName.h"
#include "platform/acelib/writer/AceWriter.h"
#include "platform/acelib/writer/MemberName.h"

namespace {

// What an extractor does with a stored name: the path checks everywhere, then the file
// name rule of the archive's home platform for each component.
bool ReaderExtracts(const std::string& stored) {
  ace::NameProblem problem = ace::NameProblem::kNone;
  const std::vector<std::string> parts = ace::SplitEntryName(stored, &problem);
  if (problem != ace::NameProblem::kNone || parts.empty()) return false;
  for (const std::string& part : parts) {
    const std::wstring wide(part.begin(), part.end());
    if (!ace::format::IsPlainComponent<wchar_t>(wide)) return false;
  }
  return true;
}

std::string AsStored(std::string name) {
  for (char& c : name)
    if (c == '/') c = ace::format::kStoredSeparator;
  return name;
}

struct NameCase {
  const char* name;
  bool writerStores;
  bool readerExtracts;
};

TEST(SharedRules, WriterAndReaderAgreeOnNames) {
  const NameCase cases[] = {
      {"a.txt", true, true},
      {"dir/sub/file.bin", true, true},
      {"x/.hidden", true, true},
      {"CONSOLE", true, true},
      {"COM0", true, true},
      {"COM10", true, true},
      {"NUL.txt.bak", false, false},
      {"NUL", false, false},
      {"nul.txt", false, false},
      {"NUL .txt", false, false},
      {"dir/aux", false, false},
      {"CONIN$", false, false},
      {"conout$.log", false, false},
      {"COM1", false, false},
      {"lpt9.x", false, false},
      {"name.", false, false},
      {"name ", false, false},
      {"dir./x", false, false},
      {"dir /x", false, false},
      {"...", false, false},
      {"a:b", false, false},
      {"C:/x", false, false},
      {"file.txt:stream", false, false},
      {"../x", false, false},
      {"a/../b", false, false},
      {"..", false, false},
      {"a|b", false, false},
      {"a?b", false, false},
      // Refused by the writer alone: the reader takes a backslash as a separator.
      {"a\\b", false, true},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool stores = ace::writer::NameProblem(c.name).empty();
    const bool extracts = ReaderExtracts(AsStored(c.name));
    EXPECT_EQ(stores, c.writerStores);
    EXPECT_EQ(extracts, c.readerExtracts);
    if (stores) {
      EXPECT_TRUE(extracts) << "the writer stores a name no extractor can write";
    }
  }
}

struct VolumeCase {
  const char* archive;
  unsigned index;
  const char* expected;
};

TEST(SharedRules, WriterAndReaderNameTheSameVolumes) {
  const VolumeCase cases[] = {
      {"x.ace", 0, "x.ace"},     {"x.ace", 1, "x.c00"},         {"x.ace", 10, "x.c09"},
      {"x.ace", 100, "x.c99"},   {"x.ace", 101, "x.100"},       {"x.ace", 255, "x.254"},
      {"x/.ace", 1, "x/.ace.c00"}, {"dir.v/name", 1, "dir.v/name.c00"}, {"a.b.ace", 2, "a.b.c01"},
      {"name", 3, "name.c02"},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " #" + std::to_string(c.index));
    EXPECT_EQ(ace::writer::VolumeName(c.archive, c.index).generic_string(), c.expected);
    EXPECT_EQ(ace::VolumeName(c.archive, c.index, false), c.expected);
  }
}

struct TimeCase {
  ace::format::CivilTime given;
  ace::format::CivilTime read;  // what comes back after storing
};

bool Same(const ace::format::CivilTime& a, const ace::format::CivilTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

TEST(SharedRules, DosTimeRoundTrip) {
  const TimeCase cases[] = {
      {{1980, 1, 1, 0, 0, 0}, {1980, 1, 1, 0, 0, 0}},
      {{2107, 12, 31, 23, 59, 58}, {2107, 12, 31, 23, 59, 58}},
      {{2107, 12, 31, 23, 59, 59}, {2107, 12, 31, 23, 59, 58}},  // odd seconds round down
      {{2024, 2, 29, 12, 34, 57}, {2024, 2, 29, 12, 34, 56}},
      {{1999, 10, 15, 7, 8, 10}, {1999, 10, 15, 7, 8, 10}},
      {{1979, 12, 31, 23, 59, 59}, {1980, 1, 1, 0, 0, 0}},       // before the format's first day
      {{2108, 1, 1, 0, 0, 0}, {2107, 12, 31, 23, 59, 58}},       // past its last
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.given.year) + "-" + std::to_string(c.given.month) + "-" +
                 std::to_string(c.given.day) + " " + std::to_string(c.given.second));
    const uint32_t stored = ace::format::DosTime(c.given);
    EXPECT_TRUE(Same(ace::format::CivilFromDosTime(stored), c.read));
    EXPECT_EQ(ace::format::DosTime(ace::format::CivilFromDosTime(stored)), stored);
  }
  EXPECT_EQ(ace::format::DosTime({1980, 1, 1, 0, 0, 0}), ace::format::kDosTimeMin);
}

// Fields no writer produces still decode to a real date and time.
TEST(SharedRules, DosTimeOutOfRangeFieldsAreClamped) {
  const struct {
    uint32_t stored;
    ace::format::CivilTime read;
  } cases[] = {
      {0x00000000u, {1980, 1, 1, 0, 0, 0}},                  // month and day 0
      {0xFFFFFFFFu, {2107, 12, 31, 23, 59, 59}},             // every field at its bit maximum
      {(1u << 25) | (13u << 21) | (1u << 16) | (24u << 11) | (60u << 5) | 30u, {1981, 12, 1, 23, 59, 59}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_TRUE(Same(ace::format::CivilFromDosTime(c.stored), c.read));
  }
}

}  // namespace
