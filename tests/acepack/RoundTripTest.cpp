// What acepack writes, extracted again by our reader (in process) and by Debian's unace
// 2.5 (the original archiver's reader), must give back every entry byte for byte.
#include <gtest/gtest.h>

#include "tests/acepack/TestSupport.h"

namespace acepack_test {
namespace {

namespace aw = ace::writer;

// Packs the case's entries in memory before each test, so no test depends on what another left
// behind.
class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {
 protected:
  void SetUp() override {
    entries_ = GetParam().entries();
    volumes_ = aw::BuildArchive(entries_, GetParam().options);
    // Zero means the case fixes no volume count. On a mismatch the fatal assertion in SetUp keeps
    // GoogleTest from running the test body.
    if (GetParam().volumes != 0) {
      ASSERT_EQ(volumes_.size(), GetParam().volumes);
    }
  }

  std::vector<aw::Entry> entries_;
  std::vector<Bytes> volumes_;
};

TEST_P(RoundTrip, OurReaderTestsAndExtractsIdenticalFiles) {
  const std::string& password = GetParam().options.password;
  EXPECT_EQ(TestWithReader(volumes_, password), "");
  TempDir out;
  EXPECT_EQ(ExtractWithReader(volumes_, out.path(), password), "");
  EXPECT_EQ(CompareTree(out.path(), entries_), "");
}

TEST_P(RoundTrip, UnaceTestsAndExtractsIdenticalFiles) {
  if (!UnaceAvailable()) GTEST_SKIP() << "unace is not installed";
  TempDir dir;
  const fs::path archive = WriteVolumes(dir.path(), "test.ace", volumes_);
  const std::string& password = GetParam().options.password;
  const ProcessResult test = RunUnace("t", archive, dir.path(), password);
  EXPECT_EQ(test.status, 0) << test.output;
  // Looks for the message as well as the exit status, so damage that is only printed fails the
  // test too.
  EXPECT_EQ(test.output.find("CRC error"), std::string::npos) << test.output;

  // Extraction gets a folder of its own: the volumes lie in dir, and CompareTree reports any path
  // that is neither an entry nor its parent.
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  const ProcessResult extract = RunUnace("x", archive, out, password);
  EXPECT_EQ(extract.status, 0) << extract.output;
  EXPECT_EQ(CompareTree(out, entries_), "") << extract.output;
}

// Packs the same entries a second time, so output that depended on the clock or on leftover state
// would differ from SetUp's volumes.
TEST_P(RoundTrip, SameInputGivesSameBytes) {
  EXPECT_EQ(aw::BuildArchive(entries_, GetParam().options), volumes_);
}

TEST(RoundTripComment, BothReadersShowTheMainComment) {
  for (const RoundTripCase& c : RoundTripCases()) {
    const std::string& comment = c.options.comment;
    if (comment.empty()) continue;
    SCOPED_TRACE(c.name);
    const std::vector<Bytes> volumes = aw::BuildArchive(c.entries(), c.options);
    EXPECT_EQ(MainCommentWithReader(volumes), comment);
    if (!UnaceAvailable()) continue;
    TempDir dir;
    const ProcessResult list = RunUnace("l", WriteVolumes(dir.path(), "test.ace", volumes), dir.path());
    EXPECT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("Main comment"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find(comment), std::string::npos) << list.output;
  }
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& c) { return c.param.name; });

}  // namespace
}  // namespace acepack_test
