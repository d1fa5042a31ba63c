/*
 * Gives each test a numbered folder under one folder for the whole process, and looks up what the
 * engine leaves there or maps from there. The shared folder is made on first use and outlasts the
 * numbered ones inside it. Both folder listings are sorted, because directory iteration has no
 * fixed order, and a folder that cannot be opened lists as empty.
 */
#include "Support.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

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
  // Built at the first call, so a later change of TMPDIR does not move it.
  static const Base base;
  return base.path;
}

std::atomic<int> scratchCount{0};

}  // namespace

ScratchFolder::ScratchFolder() : path_(BaseFolder() / std::to_string(++scratchCount)) {
  // Clears what a process with the same id may have left if it ended without cleaning up.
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

// The length test comes first, so the fixed offsets after it stay in range: "sae01AF.tmp" passes,
// "sae01af.tmp" fails on its lower-case digits.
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
  // A line of the map ends with the mapped file's path, so the path is compared with the line's
  // tail.
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) return true;
  return false;
}

}  // namespace musictest
