// Time spent setting up Huffman tables, on the tables of real streams: the code-order step
// alone, a table built from its lengths (order and lookup entries), and the two tables at
// the start of a block read from the stream. Each figure is ns of CPU time per call (so
// that other load on the machine disturbs it little), the best of several rounds over all
// tables.
//
// The tables are those of the first block of up to 3000 files, packed one by one at the
// default level: headers and shared libraries of this machine, or the files and folders
// named on the command line. An archive of many small files has one block per file.
// --rounds=N sets the number of rounds (1 under callgrind, whose counts per call are
// steadier than times on a busy machine).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <system_error>
#include <vector>

#include "platform/acelib/core/BitReader.h"
#include "platform/acelib/core/ByteInput.h"
#include "platform/acelib/core/Huffman.h"
#include "platform/acelib/format/CodeOrder.h"
#include "platform/acelib/writer/LzEncoder.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMostFiles = 3000;
constexpr size_t kMostBytes = 1 << 20;  // of each file; the first block ends well before
int g_rounds = 20;
constexpr int kMainCap = 285, kLengthCap = 256, kMaxLen = 11;

// An even spread over each root's files in name order, so that one crowded folder does
// not fill the sample.
std::vector<fs::path> Inputs(const std::vector<std::string>& roots) {
  std::vector<fs::path> chosen;
  const size_t share = kMostFiles / roots.size();
  for (const std::string& root : roots) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_regular_file(root, ec)) {
      files.push_back(root);
    } else if (fs::is_directory(root, ec)) {
      for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
           !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_regular_file(fileEc) && !it->is_symlink(fileEc) && it->file_size(fileEc) > 0)
          files.push_back(it->path());
      }
    }
    std::sort(files.begin(), files.end());
    const size_t step = std::max<size_t>(1, files.size() / share);
    for (size_t k = 0; k < files.size() && k / step < share; k += step) chosen.push_back(files[k]);
  }
  return chosen;
}

std::vector<uint8_t> Head(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data(kMostBytes);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<size_t>(in.gcount()));
  return data;
}

template <class Run>
double BestNsPerCall(size_t calls, Run&& run) {
  double best = 1e300;
  for (int r = 0; r < g_rounds; ++r) {
    const std::clock_t start = std::clock();
    run();
    const double took = 1e9 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    best = std::min(best, took / static_cast<double>(calls));
  }
  return best;
}

double AverageSize(const std::vector<std::vector<uint8_t>>& lists) {
  size_t sum = 0;
  for (const auto& l : lists) sum += l.size();
  return lists.empty() ? 0 : static_cast<double>(sum) / static_cast<double>(lists.size());
}

volatile unsigned g_sink;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> roots;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg.rfind("--rounds=", 0) == 0)
      g_rounds = std::max(1, std::atoi(arg.c_str() + 9));
    else
      roots.push_back(arg);
  }
  if (roots.empty()) roots = {"/usr/include", "/usr/lib/x86_64-linux-gnu"};
  const std::vector<fs::path> files = Inputs(roots);

  ace::writer::LzEncoder encoder(22, ace::writer::LevelSettings(3));
  std::vector<std::vector<uint8_t>> streams, mains, lengths;
  for (const fs::path& f : files) {
    const std::vector<uint8_t> data = Head(f);
    if (data.empty()) continue;
    std::vector<uint8_t> stream = encoder.Encode(data, false);
    try {
      ace::MemoryInput in(stream.data(), stream.size());
      ace::BitReader bits(in);
      uint8_t buf[512];
      int n = ace::ReadCodeLengths(bits, kMainCap, buf);
      mains.emplace_back(buf, buf + n);
      n = ace::ReadCodeLengths(bits, kLengthCap, buf);
      lengths.emplace_back(buf, buf + n);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", f.string().c_str(), e.what());
      return 1;
    }
    streams.push_back(std::move(stream));
  }
  if (streams.empty()) {
    std::fprintf(stderr, "no input files\n");
    return 1;
  }
  std::printf("%zu blocks; main tables of %.1f entries on average, length tables of %.1f\n", streams.size(),
              AverageSize(mains), AverageSize(lengths));

  uint8_t len[512];
  uint16_t sym[512];
  auto copyOnly = [&](const std::vector<std::vector<uint8_t>>& lists) {
    return BestNsPerCall(lists.size(), [&] {
      for (const auto& l : lists) {
        std::copy(l.begin(), l.end(), len);
        std::iota(sym, sym + l.size(), uint16_t{0});
        g_sink = g_sink + sym[l.size() - 1] + len[0];
      }
    });
  };
  auto order = [&](const std::vector<std::vector<uint8_t>>& lists) {
    return BestNsPerCall(lists.size(), [&] {
      for (const auto& l : lists) {
        std::copy(l.begin(), l.end(), len);
        std::iota(sym, sym + l.size(), uint16_t{0});
        ace::format::OrderByLength(len, sym, static_cast<int>(l.size()));
        g_sink = g_sink + sym[l.size() - 1] + len[0];
      }
    });
  };
  ace::HuffmanTable table, second;
  auto build = [&](const std::vector<std::vector<uint8_t>>& lists) {
    return BestNsPerCall(lists.size(), [&] {
      for (const auto& l : lists) table.Build(l.data(), static_cast<int>(l.size()), kMaxLen);
    });
  };
  const double read = BestNsPerCall(streams.size(), [&] {
    for (const auto& s : streams) {
      ace::MemoryInput in(s.data(), s.size());
      ace::BitReader bits(in);
      table.Read(bits, kMaxLen, kMainCap);
      second.Read(bits, kMaxLen, kLengthCap);
    }
  });

  std::printf("ordering, main table:        %8.1f ns per call\n", order(mains));
  std::printf("ordering, length table:      %8.1f ns per call\n", order(lengths));
  std::printf("  of which copying the input: %7.1f and %.1f ns\n", copyOnly(mains), copyOnly(lengths));
  std::printf("building, main table:        %8.1f ns per call\n", build(mains));
  std::printf("building, length table:      %8.1f ns per call\n", build(lengths));
  std::printf("reading a block's two tables: %7.1f ns per block\n", read);
  return 0;
}
