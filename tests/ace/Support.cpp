#include "Support.h"

#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "platform/toolkit/Paths.h"

namespace unacetest {

namespace {

std::atomic<int> tempCount{0};

}  // namespace

TempDir::TempDir()
    : path_(fs::temp_directory_path() /
            ("ace_tests." + std::to_string(::getpid()) + "." + std::to_string(++tempCount))) {
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code error;
  fs::remove_all(path_, error);
}

std::string LibraryFolder() { return ExtractFilePath(UNACE_MODULE); }
std::string LibraryName() { return ExtractFileName(UNACE_MODULE); }

void EventLog::Attach(TkxUnace& unace) {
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

BoxWatcher::BoxWatcher() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

BoxWatcher::~BoxWatcher() { timer_.stop(); }

void BoxWatcher::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible() || box == last_) return;
  last_ = box;
  boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon()});
  QTest::keyClick(box, Qt::Key_Return);
}

std::vector<std::string> BoxWatcher::Texts() const {
  std::vector<std::string> out;
  for (const Box& b : boxes) out.push_back(b.text);
  return out;
}

}  // namespace unacetest
