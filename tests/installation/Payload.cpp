/*
 * Splits archives into volumes and drives a window through an installation. SetUp leaves the form
 * on its folder screen and Install clicks there. OnEveryProgress and OnEveryVolume have to be
 * called before Install, because they put wrappers in place of the component's handlers, and each
 * wrapper runs the window's own handler first and the test's step after it.
 */
#include "Payload.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ace/TarnAce.h"
#include "assets/Content.h"
#include "platform/toolkit/DirectoryListBox.h"

namespace installtest {

void WriteVolumes(const fs::path& archive, const std::vector<ace::writer::Entry>& entries, unsigned volumes) {
  ASSERT_TRUE(testsupport::WriteVolumes(archive, entries, volumes))
      << "the entries do not split into " << volumes << " volumes";
}

std::string PrimaryName() {
  // Trailing blanks are cut off; a name made only of blanks ends up empty.
  std::string name(content::ArchiveName);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string SecondName() { return std::string(content::SecondArchiveName); }

std::vector<std::string> Boxes::Texts() const {
  std::vector<std::string> out;
  for (const Box& b : seen) out.push_back(b.text);
  return out;
}

void InstallRun::SetUp() {
  WindowTest::SetUp();
  ShowStill();
  ExeFolder = WithBackslash(payload.str());
  form->EnterFolderScreen();
  form->DirectoryListBox1->SetDirectory(target.str());
}

void InstallRun::Install() {
  // A failed ASSERT leaves only this function: the click is skipped, but the calling test goes on.
  ASSERT_EQ(ScreenState, FolderScreen);
  Click(260, 75);
}

void InstallRun::OnEveryProgress(std::function<void(int)> step) {
  // Shared, so copies of the handler go on with one count.
  auto count = std::make_shared<int>(0);
  form->kxUnace1->OnProgress = [this, step, count](TObject* sender, int32_t percent, int32_t extracted,
                                                   int32_t size, const std::string& name) {
    form->kxUnace1Progress(sender, percent, extracted, size, name);
    step((*count)++);
  };
}

void InstallRun::OnEveryVolume(std::function<void(int)> step) {
  auto count = std::make_shared<int>(0);
  form->kxUnace1->OnChangeDisk = [this, step, count](TObject* sender, int32_t disk, int32_t total,
                                                     const std::string& volume) {
    form->kxUnace1ChangeDisk(sender, disk, total, volume);
    // Read after the window's handler, which sets the title for this volume.
    titles.push_back(Application->Title());
    if (step) step((*count)++);
  };
}

}  // namespace installtest
