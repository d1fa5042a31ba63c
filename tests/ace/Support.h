// What the extraction component's tests share: scratch folders, archives from the archive
// writer, a component owner that can be loaded, an event log, and the component's modal dialogs
// answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ace/TarnAce.h"
#include "platform/acelib/writer/AceWriter.h"
#include "platform/toolkit/Component.h"
#include "tests/support/Archives.h"
#include "tests/support/DialogAnswers.h"

namespace unacetest {

namespace fs = std::filesystem;

// A fresh empty folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const fs::path& Path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  std::string Str() const { return path_.string(); }

 private:
  fs::path path_;
};

using testsupport::File;
using testsupport::Noise;
using testsupport::ReadFile;
using testsupport::Tree;
using testsupport::WriteArchive;
using testsupport::WriteFile;

// An owner whose components hear their loaded notification when the test says so, as a
// window's components do once the window has been read.
class Owner : public TComponent {
 public:
  Owner() : TComponent(nullptr) {}
  void Load() { NotifyLoaded(); }
};

// The extraction library built with the project.
std::string LibraryFolder();
std::string LibraryName();

// Every event of a component, one line each:
//   start | completed | disk D/T VOLUME | progress P E/S NAME | error CODE|NAME|EVENT|COMMAND|STATUS
struct EventLog {
  std::vector<std::string> lines;
  void Attach(TkxUnace& unace);
  std::vector<std::string> Starting(const std::string& prefix) const;
};

// Answers every modal message box with its default button as soon as it shows, and records it.
using BoxWatcher = testsupport::DialogAnswers;

// A component on a loaded owner, with its events logged and its dialogs answered.
class ComponentFixture : public ::testing::Test {
 protected:
  // A component as a window description leaves it: Disks and Filename as given, then loaded.
  void Load(int32_t disks, const std::string& filename = "") {
    unace = new TkxUnace(&owner);
    unace->Disks = disks;
    unace->Filename = filename;
    unace->DllPath = LibraryFolder();
    unace->DllName = LibraryName();
    owner.Load();
    log.Attach(*unace);
  }

  bool ExtractTo(const fs::path& archive, const fs::path& destination) {
    unace->Filename = archive.string();
    unace->Extractpath = destination.string();
    return unace->Extract();
  }

  TempDir dir;
  Owner owner;
  TkxUnace* unace = nullptr;
  EventLog log;
  BoxWatcher watcher;
};

}  // namespace unacetest
