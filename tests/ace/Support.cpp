/*
 * Scratch folders, the location of the built module and a text record of events, for the
 * component's tests. Each event a component raises goes through a handler set by Attach and
 * becomes one line, in order of arrival; Starting then picks lines by kind. Tests compare those
 * lines as plain text.
 */
#include "Support.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "platform/toolkit/Paths.h"

namespace unacetest {

namespace {

// Numbers the folders within one process, while the process id keeps parallel runs apart.
std::atomic<int> tempCount{0};

}  // namespace

TempDir::TempDir()
    : path_(fs::temp_directory_path() /
            ("ace_tests." + std::to_string(::getpid()) + "." + std::to_string(++tempCount))) {
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code the removal reports failure instead of throwing out of a destructor.
  std::error_code error;
  fs::remove_all(path_, error);
}

std::string LibraryFolder() { return ExtractFilePath(UNACE_MODULE); }
std::string LibraryName() { return ExtractFileName(UNACE_MODULE); }

void EventLog::Attach(TkxUnace& unace) {
  // The handlers keep this log's address, so it must not move or end while events can come.
  unace.OnStart = [this](TObject*) { lines.push_back("start"); };
  unace.OnCompleted = [this](TObject*) { lines.push_back("completed"); };
  unace.OnChangeDisk = [this](TObject*, int32_t disk, int32_t total, const std::string& volume) {
    lines.push_back("disk " + std::to_string(disk) + "/" + std::to_string(total) + " " + volume);
  };
  unace.OnProgress = [this](TObject*, int32_t percent, int32_t extracted, int32_t size, const std::string& name) {
    lines.push_back("progress " + std::to_string(percent) + " " + std::to_string(extracted) + "/" +
                    std::to_string(size) + " " + name);
  };
  unace.OnError = [this](TObject*, int32_t code, const std::string& name, const std::string& event,
                         const std::string& command, const std::string& status) {
    lines.push_back("error " + std::to_string(code) + "|" + name + "|" + event + "|" + command + "|" + status);
  };
}

std::vector<std::string> EventLog::Starting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

}  // namespace unacetest
