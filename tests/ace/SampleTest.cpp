// The component on archives written by the original archiver: an entry refused for its name,
// and encrypted entries. Skipped where the samples are not beside the project.
#include "Support.h"

using namespace unacetest;

namespace {

const fs::path Samples = ACE_SAMPLES_DIR;

class Samples_ : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(Samples)) GTEST_SKIP() << "no samples at " << Samples;
    unace = new TkxUnace(&owner);
    unace->DllPath = LibraryFolder();
    unace->DllName = LibraryName();
    owner.Load();
    log.Attach(*unace);
  }

  TempDir dir;
  Owner owner;
  TkxUnace* unace = nullptr;
  EventLog log;
  BoxWatcher watcher;
};

}  // namespace

TEST_F(Samples_, AnEntryRefusedForItsNameIsReportedAndTheRestExtracts) {
  unace->Filename = (Samples / "hostile/ridter_cve-2018-20250_1.rar.ace").string();
  unace->Extractpath = (dir / "out").string();
  EXPECT_TRUE(unace->Extract());
  EXPECT_EQ(log.Starting("error"), std::vector<std::string>{"error 588|c:\\c:\\c2\\demo123\\demo2.txt|Extract|"
                                                            "ACE_CALLBACK_ERROR_CREATION|Unsafe name refused: drive or "
                                                            "stream name"});
  EXPECT_EQ(Tree(dir / "out"), (std::vector<std::string>{"Users/", "Users/vs/", "Users/vs/Desktop/",
                                                         "Users/vs/Desktop/demo1.txt"}));
  EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(Samples_, EncryptedEntriesWithThePasswordOrSkipped) {
  const fs::path archive = Samples / "sc_Ace.encrypted_pw=test.ace";
  unace->Filename = archive.string();
  // The right password: everything extracts without a CRC complaint.
  unace->Password = "test";
  unace->Extractpath = (dir / "right").string();
  EXPECT_TRUE(unace->Extract());
  EXPECT_TRUE(watcher.Seen().empty());
  EXPECT_FALSE(Tree(dir / "right").empty());
  // Never overwriting also means never opening an encrypted entry, password or not.
  unace->Overwrite = AceNever;
  unace->Extractpath = (dir / "never").string();
  EXPECT_TRUE(unace->Extract());
  EXPECT_TRUE(watcher.Seen().empty());
  for (const std::string& name : fs::exists(dir / "never") ? Tree(dir / "never") : std::vector<std::string>{})
    EXPECT_EQ(name.back(), '/') << name << " was extracted";
  EXPECT_TRUE(log.Starting("error").empty());
}
