// One vocabulary of error kinds: the number each takes at the C interface and the text
// acetool shows for it are pinned here, so that neither drifts when kinds are added.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "platform/acelib/api/ErrorCodes.h"
#include "tools/acetool/ErrorText.h"

namespace {

using acelib::ErrorKind;

struct KindCase {
  ErrorKind kind;
  std::optional<int32_t> code;  // none: the kind never crosses the interface
  const char* text;
  bool archiveFault;  // acetool: the archive cannot be read on, exit status 2
};

const KindCase kCases[] = {
    {ErrorKind::kNoMemory, 512, "not enough memory", false},
    {ErrorKind::kSpaceUnknown, 518, "could not detect the space available on the network drive", false},
    {ErrorKind::kCancelled, 255, "stopped on request", false},
    {ErrorKind::kAuthenticity, 546, "the archive's authenticity stamp is invalid", true},
    {ErrorKind::kOpenArchive, 550, "could not open archive", true},
    {ErrorKind::kReadArchive, 552, "error reading from archive (damaged, cut short or a volume missing)", true},
    {ErrorKind::kBrokenArchive, 556, "archive is broken", true},
    {ErrorKind::kNoMatch, 558, "no entry matches", false},
    {ErrorKind::kNotAnArchive, 559, "not an ACE archive", true},
    {ErrorKind::kNewerFormat, 561, "archive needs a newer version", true},
    {ErrorKind::kNameInUse, 576, "name used by a folder", false},
    {ErrorKind::kWrite, 580, "error writing to disk", false},
    {ErrorKind::kOpenWrite, 582, "could not open for writing", false},
    {ErrorKind::kUnknownMethod, 586, "unknown compression method", false},
    {ErrorKind::kNoSpace, 587, "not enough space to extract", false},
    {ErrorKind::kCreation, 588, "refused or could not be created (unsafe name, link or write protection)", false},
    {ErrorKind::kBadOption, std::nullopt, "an option is out of range", false},
    {ErrorKind::kReadInput, std::nullopt, "could not read an input file", false},
    {ErrorKind::kInputChanged, std::nullopt, "an input file changed while being packed", false},
    {ErrorKind::kUnstorableName, std::nullopt, "a name cannot be stored in an archive", false},
    {ErrorKind::kExists, std::nullopt, "exists already", false},
};

TEST(ErrorCodes, EveryKindHasItsNumberAndText) {
  std::set<int> kinds;
  for (const KindCase& c : kCases) {
    const int k = static_cast<int>(c.kind);
    SCOPED_TRACE("kind #" + std::to_string(k) + ": " + c.text);
    kinds.insert(k);
    EXPECT_EQ(acelib::CodeOf(c.kind), c.code);
    if (c.code) {
      EXPECT_EQ(acelib::KindOf(*c.code), c.kind);
    }
    EXPECT_STREQ(acetool::ErrorText(c.kind), c.text);
    EXPECT_EQ(acetool::IsArchiveFault(c.kind), c.archiveFault);
  }
  // Every kind from the first to the last, once each.
  EXPECT_EQ(kinds.size(), std::size(kCases));
  EXPECT_EQ(*kinds.begin(), 0);
  EXPECT_EQ(*kinds.rbegin(), static_cast<int>(ErrorKind::kExists));
  EXPECT_EQ(std::size(acelib::kErrorCodes), 16u);
}

TEST(ErrorCodes, NumbersTheInterfaceDoesNotDefineHaveNoKind) {
  // 0 and 1 are results, not errors; the others lie between or beyond the defined codes.
  for (const int32_t code : {0, 1, 281, 511, 513, 557, 560, 589, 832, 1024, -550})
    EXPECT_EQ(acelib::KindOf(code), std::nullopt) << code;
}

}  // namespace
