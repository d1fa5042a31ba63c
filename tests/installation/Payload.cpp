#include "Payload.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "ace/TarnAce.h"
#include "assets/Content.h"
#include "platform/toolkit/DirectoryListBox.h"

namespace installtest {

std::string Noise(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

ace::writer::Entry File(const std::string& name, const std::string& content) {
  ace::writer::Entry e;
  e.name = name;
  e.data.assign(content.begin(), content.end());
  return e;
}

void WriteVolumes(const fs::path& archive, const std::vector<ace::writer::Entry>& entries, unsigned volumes) {
  ace::writer::Options options;
  options.level = 0;
  options.overwrite = true;
  if (volumes > 1) {
    // The smallest volume size that needs no more than `volumes` volumes.
    uint64_t low = 64, high = 1 << 24;
    while (low < high) {
      options.volumeSize = (low + high) / 2;
      size_t count = 0;
      try {
        count = ace::writer::BuildArchive(entries, options).size();
      } catch (const ace::writer::Error&) {
        count = volumes + 1;  // too small for some header: a larger size is needed
      }
      if (count > volumes) low = options.volumeSize + 1;
      else high = options.volumeSize;
    }
    options.volumeSize = low;
  }
  const unsigned written = ace::writer::WriteArchive(archive, entries, options).volumes;
  ASSERT_EQ(written, volumes) << "the entries do not split into " << volumes << " volumes";
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string name = fs::relative(e.path(), root).string();
    if (e.is_directory()) name += '/';
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string PrimaryName() {
  std::string name(content::ArchiveName);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string SecondName() { return std::string(content::SecondArchiveName); }

Boxes::Boxes() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

Boxes::~Boxes() { timer_.stop(); }

void Boxes::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible() || box == last_) return;
  last_ = box;
  seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(), Application->Title()});
  QTest::keyClick(box, Qt::Key_Return);
}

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
  ASSERT_EQ(ScreenState, FolderScreen);
  Click(260, 75);
}

void InstallRun::PostClick(int x, int y) {
  QWidget* w = Window();
  const QPointF local(x, y), global(w->mapToGlobal(QPoint(x, y)));
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

void InstallRun::OnEveryProgress(std::function<void(int)> step) {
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
    titles.push_back(Application->Title());
    if (step) step((*count)++);
  };
}

}  // namespace installtest
