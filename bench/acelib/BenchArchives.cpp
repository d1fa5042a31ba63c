#include "BenchArchives.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "TestArchive.h"
#include "platform/acelib/core/ArchiveReader.h"
#include "platform/acelib/core/Bytes.h"
#include "platform/acelib/writer/AceWriter.h"

namespace fs = std::filesystem;

namespace {

struct Source {
  std::string name;
  std::vector<uint8_t> data;
  bool code;
};

std::vector<Source> Pick(const fs::path& root, bool code, uint64_t budget) {
  std::vector<fs::path> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const std::string name = it->path().filename().string();
    const uint64_t size = it->file_size(ec);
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

// The encoder side of the EXE mode: call and jump operands made absolute.
std::vector<uint8_t> ExeForward(std::vector<uint8_t> s) {
  size_t i = 0;
  while (i + 4 < s.size()) {
    const uint32_t at = static_cast<uint32_t>(i);
    if (s[i] == 0xE8) {
      ace::PutLe32(s.data() + i + 1, ace::Le32(s.data() + i + 1) + at);
      i += 5;
    } else if (s[i] == 0xE9) {
      ace::PutLe16(s.data() + i + 1, static_cast<uint16_t>(ace::Le16(s.data() + i + 1) + at));
      i += 3;
    } else {
      ++i;
    }
  }
  return s;
}

// An LZ block holding only the switch into EXE mode, then the packed LZ77 stream.
std::vector<uint8_t> IntoExeMode(const std::vector<uint8_t>& packed) {
  acetest::StreamWriter prefix;
  prefix.Switch(2, {{1, 8}});
  prefix.EndBlock();
  std::vector<bool> bits = prefix.FinishBits();
  std::vector<uint8_t> out;
  uint64_t acc = 0;
  int n = 0;
  auto put = [&](uint32_t v, int count) {
    acc = (acc << count) | v;
    n += count;
    while (n >= 32) {
      const uint32_t word = static_cast<uint32_t>(acc >> (n - 32));
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(word >> (8 * k)));
      n -= 32;
    }
  };
  for (bool b : bits) put(b ? 1 : 0, 1);
  for (size_t i = 0; i + 4 <= packed.size(); i += 4) put(ace::Le32(packed.data() + i), 32);
  if (n > 0) put(0, 32 - n);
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

  std::vector<ace::writer::Entry> plain, transformed;
  for (const Source& s : sources) {
    ace::writer::Entry e;
    e.name = s.name;
    e.data = s.data;
    plain.push_back(e);
    if (s.code) e.data = ExeForward(s.data);
    transformed.push_back(std::move(e));
    lz77->originalBytes += s.data.size();
  }
  lz77->files = blocked->files = static_cast<int>(sources.size());
  blocked->originalBytes = lz77->originalBytes;

  ace::writer::Options options;
  options.level = 3;
  options.dictionaryBits = 20;
  const auto lzVolumes = ace::writer::BuildArchive(plain, options);
  lz77->path = folder + "/lz77.ace";
  Save(lz77->path, lzVolumes[0]);
  lz77->archiveBytes = lzVolumes[0].size();

  // Re-frame every member as an ACE 2.0 blocked stream.
  const auto packedVolumes = ace::writer::BuildArchive(transformed, options);
  ace::ArchiveReader reader(ace::MemoryVolume(packedVolumes[0].data(), packedVolumes[0].size(), "t.ace"), nullptr);
  reader.Open();
  std::vector<acetest::Entry> entries;
  ace::FileHeader h;
  size_t index = 0;
  while (reader.Next(h)) {
    std::vector<uint8_t> packed(static_cast<size_t>(h.packSize));
    size_t got = 0;
    while (got < packed.size()) got += reader.ReadPacked(packed.data() + got, packed.size() - got);
    while (index < sources.size() && sources[index].data.size() != h.size) ++index;
    acetest::Entry e;
    e.name = h.name;
    e.data = sources.at(index).data;
    e.dictCode = h.DictCode();
    e.method = h.method == 0 ? 0 : 2;
    e.packed = sources[index].code && h.method != 0 ? IntoExeMode(packed) : packed;
    entries.push_back(std::move(e));
    ++index;
  }
  const auto blockedVolumes = acetest::BuildArchive(entries);
  blocked->path = folder + "/ace20.ace";
  Save(blocked->path, blockedVolumes[0]);
  blocked->archiveBytes = blockedVolumes[0].size();
}
