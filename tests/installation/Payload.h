// Archives beside a stand-in executable folder, written by the archive writer, and the window
// fixture extended for installation runs: boxes recorded, clicks posted for the run to handle.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "platform/acelib/writer/AceWriter.h"
#include "tests/support/Archives.h"

namespace installtest {

namespace fs = std::filesystem;

using testsupport::File;
using testsupport::Noise;
using testsupport::ReadFile;
using testsupport::Tree;
using testsupport::WriteFile;
// Writes stored entries in exactly `volumes` volumes (1: a single file).
void WriteVolumes(const fs::path& archive, const std::vector<ace::writer::Entry>& entries, unsigned volumes);

// The names the build gives the archives.
std::string PrimaryName();
std::string SecondName();

// Closes every message box with its default button as soon as it shows, recording it with the title the
// application had at that moment.
class Boxes {
 public:
  struct Box {
    std::string caption;
    std::string text;
    unsigned icon;  // MB_ICON*
    std::string title;
  };
  std::vector<Box> seen;
  std::vector<std::string> Texts() const;

 private:
  testsupport::DialogAnswers answers_{{}, [this](const drive::Dialog& d) {
                                        seen.push_back({d.caption, d.text, d.icon, Application->Title()});
                                        testsupport::DialogAnswers::AnswerDefault()(d);
                                      }};
};

class InstallRun : public apptest::WindowTest {
 protected:
  // The window on its folder screen, the folder list on `target`, the executable's folder
  // standing in as `payload`.
  void SetUp() override;
  // Presses the folder screen's "install" and returns when the run is over.
  void Install();
  // Posts a press and release at (x, y): the window handles them when it next processes its
  // messages, which during a run is inside a progress event.
  void PostClick(int x, int y) { drive::PostClick(*form, x, y); }
  // Calls step(n) after the window's own handler for the n-th progress event of the run (from 0).
  void OnEveryProgress(std::function<void(int)> step);
  // Calls step(n) after the window's own handler for the n-th volume event of the run (from 0),
  // and records the title then.
  void OnEveryVolume(std::function<void(int)> step = {});

  apptest::ScratchFolder payload;
  apptest::ScratchFolder target;
  Boxes boxes;
  std::vector<std::string> titles;
};

}  // namespace installtest
