// Encrypted members as the writer lays them out, against the published cipher vectors,
// and as both readers take them: the right password gives the files back, a wrong one
// does not.
#include <gtest/gtest.h>

#include "tests/acepack/TestSupport.h"

namespace acepack_test {
namespace {

namespace aw = ace::writer;

Bytes Hex(const std::string& text) {
  Bytes b;
  for (size_t k = 0; k + 1 < text.size(); k += 2) b.push_back(static_cast<uint8_t>(std::stoi(text.substr(k, 2), nullptr, 16)));
  return b;
}

TEST(Encryption, StoredMembersCarryThePublishedCiphertext) {
  const struct {
    const char* password;
    std::string plain;
    const char* cipher;
  } cases[] = {
      {"1234", std::string(16, '\0'), "061d035b6ca6bf3233381177ecff68df"},
      {"1234", "ABCDEFGHIJKLMNOP", "bd6f8cb2793ce231b17a63504fc113bd"},
      {"secret", std::string(16, '\0'), "3ed789416a1ce76bd6a407df949188a9"},
      {"secret", "ABCDEFGHIJKLMNOP", "8ce37c8f73743d7de0991d14c0407ef1"},
      // Padded with zeros to the block: the same ciphertext as the zero-filled block.
      {"secret", std::string(11, '\0'), "3ed789416a1ce76bd6a407df949188a9"},
  };
  for (const auto& c : cases) {
    aw::Options o;
    o.level = 0;
    o.password = c.password;
    // Every member starts a fresh chain: the second gives the same bytes as the first.
    const Bytes plain(c.plain.begin(), c.plain.end());
    const std::vector<aw::Entry> entries = {File("a", plain), File("b", plain), File("empty", {})};
    const std::vector<Header> h = Walk(aw::BuildArchive(entries, o));
    ASSERT_EQ(h.size(), 4u);
    for (size_t k : {1u, 2u}) {
      EXPECT_EQ(h[k].flags & 0x4000, 0x4000) << c.plain;
      EXPECT_EQ(h[k].originalSize, plain.size());
      EXPECT_EQ(h[k].data, Hex(c.cipher)) << c.password << " " << h[k].name;
    }
    EXPECT_EQ(h[3].flags & 0x4000, 0) << "an empty file has no data to encrypt";
  }
}

TEST(Encryption, OnlyTheRightPasswordGivesTheFilesBack) {
  aw::Options o;
  o.level = 3;
  o.solid = true;
  o.password = "right";
  const std::vector<aw::Entry> entries = MixedTree();
  const std::vector<Bytes> volumes = aw::BuildArchive(entries, o);
  EXPECT_EQ(TestWithReader(volumes, "right"), "");
  EXPECT_NE(TestWithReader(volumes, "wrong"), "");
  if (!UnaceAvailable()) GTEST_SKIP() << "unace is not installed";
  TempDir dir;
  const fs::path archive = WriteVolumes(dir.path(), "secret.ace", volumes);
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  const ProcessResult wrong = RunUnace("x", archive, out, "wrong");
  EXPECT_NE(CompareTree(out, entries), "") << wrong.output;
  fs::remove_all(out);
  fs::create_directory(out);
  const ProcessResult right = RunUnace("x", archive, out, "right");
  EXPECT_EQ(right.status, 0) << right.output;
  EXPECT_EQ(CompareTree(out, entries), "") << right.output;
}

TEST(Encryption, PasswordsLongerThanTheKeyTakesAreRefused) {
  // Readers cut longer passwords differently: one made with 51 bytes opens in ours with
  // the same 51 bytes but in the original reader only with the first 50.
  aw::Options o;
  o.password = std::string(50, 'p');
  EXPECT_NO_THROW(aw::BuildArchive(MixedTree(), o));
  o.password += 'q';
  EXPECT_THROW(aw::BuildArchive(MixedTree(), o), aw::Error);
}

}  // namespace
}  // namespace acepack_test
