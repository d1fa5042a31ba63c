// Decodes every entry of an archive from memory into nothing, a few times over, and prints
// the best time and the output rate: what decoding costs before any file is written.
//
// usage: decode_bench ARCHIVE [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/acelib/core/ArchiveReader.h"
#include "platform/acelib/core/Decoder.h"

namespace {

// One entry held in memory with its packed bytes, so the timed runs never go back to the archive
// reader.
struct Member {
  ace::MemberInfo info;
  std::vector<uint8_t> packed;
};

class NullSink final : public ace::OutputSink {
 public:
  // Ignores the data pointer and only adds up sizes, so the sum is the unpacked output of one run.
  void Write(const uint8_t*, size_t size) override { bytes += size; }
  uint64_t bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: decode_bench ARCHIVE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> archive{std::istreambuf_iterator<char>(in), {}};

  std::vector<Member> members;
  ace::ArchiveReader reader(ace::MemoryVolume(archive.data(), archive.size(), argv[1]), nullptr);
  reader.Open();
  ace::FileHeader h;
  uint64_t packed = 0;
  while (reader.Next(h)) {
    if (h.IsDirectory() || h.Encrypted()) continue;
    Member m{{h.method, h.DictCode(), h.size, (h.flags & ace::fileflag::kSolid) != 0}, {}};
    m.packed.resize(h.packSize);
    size_t got = 0;
    // A read may return fewer bytes than asked for, so this repeats until the entry is full or a
    // read gives 0; the resize below then drops the unfilled tail.
    while (got < m.packed.size()) {
      const size_t n = reader.ReadPacked(m.packed.data() + got, m.packed.size() - got);
      if (n == 0) break;
      got += n;
    }
    m.packed.resize(got);
    packed += got;
    members.push_back(std::move(m));
  }

  double best = 1e9;
  uint64_t bytes = 0;
  for (int r = 0; r < runs; ++r) {
    // One decoder serves all members of a run, in archive order, since a solid member builds on
    // the data before it. A new one per run keeps state from carrying over.
    ace::Decoder decoder;
    NullSink sink;
    const auto t0 = std::chrono::steady_clock::now();
    for (const Member& m : members) {
      ace::MemoryInput input(m.packed.data(), m.packed.size());
      decoder.DecodeMember(m.info, input, sink);
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The time is already taken here, so printing does not count towards it.
    if (std::getenv("DECODE_BENCH_EACH")) std::printf("run %d: %.1f ms\n", r + 1, t * 1e3);
    best = std::min(best, t);
    bytes = sink.bytes;
  }
  // Rates use decimal megabytes of output: 50,000,000 bytes in 0.25 s print as 250.0 ms and 200
  // MB/s.
  std::printf("%zu entries, %.1f MB packed, %.1f MB out: best of %d %.1f ms, %.0f MB/s\n", members.size(),
              packed / 1e6, bytes / 1e6, runs, best * 1e3, bytes / best / 1e6);
  return 0;
}
