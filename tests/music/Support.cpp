#include "Support.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/toolkit/Resources.h"

namespace musictest {

namespace {

// A folder of this process under the system's temporary folder as it was before any test pointed
// TMPDIR elsewhere; removed when the process ends.
struct Base {
  fs::path path = fs::temp_directory_path() / ("music_tests." + std::to_string(::getpid()));
  Base() { fs::create_directories(path); }
  ~Base() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& BaseFolder() {
  static const Base base;
  return base.path;
}

std::atomic<int> scratchCount{0};

}  // namespace

ScratchFolder::ScratchFolder() : path_(BaseFolder() / std::to_string(++scratchCount)) {
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> FilesUnder(const fs::path& Folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(Folder, error); it != fs::recursive_directory_iterator();
       it.increment(error))
    if (!it->is_directory()) names.push_back(fs::relative(it->path(), Folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

bool IsLibraryName(const std::string& Name) {
  if (Name.size() != 11 || Name.compare(0, 3, "sae") != 0 || Name.compare(7, 4, ".tmp") != 0) return false;
  return std::all_of(Name.begin() + 3, Name.begin() + 7,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

}  // namespace

std::vector<fs::path> LibraryFiles(const fs::path& Folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(Folder, error))
    if (IsLibraryName(entry.path().filename().string())) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> MusicResource() {
  const auto bytes = FindResource(RT_RCDATA, "MUSIC");
  if (!bytes) throw std::runtime_error("this executable carries no MUSIC resource");
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

bool IsMapped(const fs::path& File) {
  std::ifstream maps("/proc/self/maps");
  const std::string name = File.string();
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) return true;
  return false;
}

void UseDiskAudio(const fs::path& Output) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", Output.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);  // milliseconds between buffers of 1024 frames
}

void UseAudioDriver(const char* Driver) { setenv("SDL_AUDIODRIVER", Driver, 1); }

std::size_t WrittenFrames(const fs::path& Output) {
  std::error_code error;
  const auto size = fs::file_size(Output, error);
  return error ? 0 : static_cast<std::size_t>(size / 4);
}

bool WaitForFrames(const fs::path& Output, std::size_t Frames) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (WrittenFrames(Output) < Frames) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::size_t Pcm::FirstSound(std::size_t From) const {
  for (std::size_t f = From; f < frames(); ++f)
    if (!SilentFrame(f)) return f;
  return frames();
}

bool Pcm::Silent(std::size_t From, std::size_t To) const {
  for (std::size_t f = From; f < To && f < frames(); ++f)
    if (!SilentFrame(f)) return false;
  return true;
}

bool Pcm::Same(std::size_t A, std::size_t B, std::size_t Count) const {
  if (A + Count > frames() || B + Count > frames()) return false;
  return std::equal(samples.begin() + static_cast<std::ptrdiff_t>(A * 2),
                    samples.begin() + static_cast<std::ptrdiff_t>((A + Count) * 2),
                    samples.begin() + static_cast<std::ptrdiff_t>(B * 2));
}

std::size_t Pcm::Find(std::size_t From, std::size_t B, std::size_t Count) const {
  for (std::size_t p = From; p + Count <= frames(); ++p)
    if (Same(p, B, Count)) return p;
  return frames();
}

Pcm ReadPcm(const fs::path& Output) {
  const std::vector<std::uint8_t> raw = ReadBytes(Output);
  if (raw.size() % 4 != 0) throw std::runtime_error("the output is not whole 16-bit stereo frames");
  Pcm pcm;
  pcm.samples.resize(raw.size() / 2);
  for (std::size_t i = 0; i < pcm.samples.size(); ++i)
    pcm.samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw[i * 2] | raw[i * 2 + 1] << 8));
  return pcm;
}

BoxWatcher::BoxWatcher() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

BoxWatcher::~BoxWatcher() { timer_.stop(); }

void BoxWatcher::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  seen_.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                   static_cast<int>(box->standardButtons().toInt()), box->parentWidget() != nullptr});
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
  else box->reject();
}

}  // namespace musictest
