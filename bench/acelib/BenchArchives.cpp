/*
 * Collects headers and shared libraries from the system and packs the same set twice, so that the
 * two archives differ only in method. Pick chooses and loads the files, MakeBenchArchives turns
 * them into writer entries, and Save writes each result to disk. Both archives are built anew on
 * each call, and the sizes and counts go into the caller's records.
 */
#include "BenchArchives.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/acelib/writer/AceWriter.h"

namespace fs = std::filesystem;

namespace {

struct Source {
  std::string name;
  std::vector<uint8_t> data;
  bool code;
};

// Sorting makes the choice independent of directory order. The budget is tested before a file is
// read, so the last one may overshoot: at 23 of 24 MiB, an 8 MiB library still goes in and gives
// 31.
std::vector<Source> Pick(const fs::path& root, bool code, uint64_t budget) {
  std::vector<fs::path> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Libraries are often reachable through several symbolic links, and following them would pack
    // the same bytes repeatedly.
    if (ec || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const std::string name = it->path().filename().string();
    const uint64_t size = it->file_size(ec);
    // The name is searched for ".so" because a versioned library such as libx.so.6 has the
    // extension ".6".
    if (code ? (name.find(".so") != std::string::npos && size >= 64 * 1024 && size <= 8 * 1024 * 1024)
             : (it->path().extension() == ".h" && size >= 1024))
      paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<Source> out;
  uint64_t total = 0;
  for (const fs::path& p : paths) {
    if (total >= budget) break;
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    total += data.size();
    out.push_back({(code ? "code/" : "text/") + fs::relative(p, root).string(), std::move(data), code});
  }
  return out;
}

void Save(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                               static_cast<std::streamsize>(data.size()));
}

}  // namespace

void MakeBenchArchives(const std::string& folder, uint64_t budget, BenchArchive* lz77, BenchArchive* blocked) {
  fs::create_directories(folder);
  std::vector<Source> sources = Pick("/usr/include", false, budget);
  for (auto& s : Pick("/usr/lib/x86_64-linux-gnu", true, budget)) sources.push_back(std::move(s));

  std::vector<ace::writer::Entry> entries;
  for (Source& s : sources) {
    ace::writer::Entry e;
    e.name = s.name;
    e.data = std::move(s.data);
    // Adds to the caller's value, so the record must start at zero. The size is read from the
    // entry because the source was just emptied by the move.
    lz77->originalBytes += e.data.size();
    entries.push_back(std::move(e));
  }
  lz77->files = blocked->files = static_cast<int>(entries.size());
  blocked->originalBytes = lz77->originalBytes;

  ace::writer::Options options;
  options.level = 3;
  options.dictionaryBits = 20;
  const auto lzVolumes = ace::writer::BuildArchive(entries, options);
  lz77->path = folder + "/lz77.ace";
  Save(lz77->path, lzVolumes[0]);
  lz77->archiveBytes = lzVolumes[0].size();

  // The same files with the ACE 2.0 blocked method: the writer runs machine code through
  // the EXE filter and sampled data through DELTA where that pays.
  options.blocked = true;
  // Only the method changes; the entries and the other options stay as they were for the first
  // archive.
  const auto blockedVolumes = ace::writer::BuildArchive(entries, options);
  blocked->path = folder + "/ace20.ace";
  Save(blocked->path, blockedVolumes[0]);
  blocked->archiveBytes = blockedVolumes[0].size();
}
