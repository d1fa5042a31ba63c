/*
 * Makes test payloads and inspects the results on disk. Entries go through the archive writer at
 * level 0, replacing any existing archive, with a volume size either given or searched for to
 * reach a wanted volume count.
 */
#include "tests/support/Archives.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

std::string Noise(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  // A xorshift generator: the multiplication spreads neighbouring seeds far apart, and each byte
  // is the top eight bits of the state.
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

unsigned WriteArchive(const fs::path& archive, const std::vector<ace::writer::Entry>& entries, uint64_t volumeSize) {
  ace::writer::Options options;
  options.level = 0;
  options.volumeSize = volumeSize;
  options.overwrite = true;
  return ace::writer::WriteArchive(archive, entries, options).volumes;
}

bool WriteVolumes(const fs::path& archive, const std::vector<ace::writer::Entry>& entries, unsigned volumes) {
  ace::writer::Options options;
  options.level = 0;
  options.overwrite = true;
  if (volumes > 1) {
    // The smallest volume size that needs no more than `volumes` volumes.
    uint64_t low = 64, high = 1 << 24;
    // Larger volumes should mean fewer of them, so the range is halved: the first probe is (64 +
    // 16777216) / 2 = 8388640. If no probe fits, low ends at 16777216, which was never probed.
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
  // The size found may still give fewer volumes than asked, so the count written decides.
  return ace::writer::WriteArchive(archive, entries, options).volumes == volumes;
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
  // Directory iteration has no fixed order; sorting makes listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
