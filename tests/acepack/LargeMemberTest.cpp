// Members of any size: the writer reads, packs and writes a buffer at a time, so memory
// stays bounded whatever a file's size, and the 64-bit header layout (needed from 4 GiB)
// is read back by both readers and survives a volume that ends inside its member. The
// proof with a real member of more than 4 GiB is bench/acelarge, too slow for a test.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <fstream>

#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/writer/Volumes.h"
#include "tests/acepack/TestSupport.h"

namespace acepack_test {
namespace {

namespace aw = ace::writer;

long PeakKiB() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
#endif
}

TEST(LargeMembers, MemoryStaysBoundedWhateverTheFileSize) {
  constexpr uint64_t kSize = uint64_t{96} << 20;
  const struct {
    int level;
    bool solid;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path big = dir.path() / "big.bin";
    {
      std::ofstream f(big, std::ios::binary);
      const Bytes text = Text(1 << 20, 3);
      f.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
    }
    fs::resize_file(big, kSize);
    aw::Options o;
    o.level = c.level;
    o.solid = c.solid;
    const long before = PeakKiB();
    const aw::Summary s = aw::WriteArchive(dir.path() / "big.ace", aw::CollectEntries(std::vector{big}), o);
    const long grown = PeakKiB() - before;
    EXPECT_EQ(s.originalBytes, kSize);
    // The dictionary and the buffers, far less than the file.
    EXPECT_LT(grown, 40 * 1024) << "level " << c.level << ": the peak grew by " << grown << " KiB";
  }
}

class Volumes : public aw::VolumeSink {
 public:
  void Begin(unsigned) override { volumes.emplace_back(); }
  void Write(std::span<const uint8_t> bytes) override {
    volumes.back().insert(volumes.back().end(), bytes.begin(), bytes.end());
  }
  void Rewrite(uint64_t offset, std::span<const uint8_t> bytes) override {
    std::copy(bytes.begin(), bytes.end(), volumes.back().begin() + static_cast<std::ptrdiff_t>(offset));
  }
  void End() override {}

  std::vector<Bytes> volumes;
};

TEST(LargeMembers, WideHeadersReadBackAndSurviveAVolumeCut) {
  const Bytes data = Text(100, 4);
  aw::FileHeader wide;
  wide.name = "w.bin";
  wide.wide = true;
  wide.originalSize = data.size();
  wide.crc = ace::Crc32(data.data(), data.size());
  wide.attributes = 0x20;
  wide.time = kTime;
  aw::FileHeader folder;
  folder.attributes = 0x10;
  folder.time = kTime;

  // One volume, and volumes of 230 bytes: after the main header (31), w.bin (48 + 100)
  // and folder d (36) the header of folder e no longer fits, so the first volume must
  // end inside w.bin, whose header is rewritten with one byte less.
  for (const uint64_t volumeSize : {uint64_t{0}, uint64_t{230}}) {
    aw::MainHeader main;
    main.versionToExtract = 20;
    main.flags = volumeSize != 0 ? ace::format::mainflag::kMultiVolume : 0;
    Volumes sink;
    aw::VolumeLayout layout(sink, volumeSize, [&](unsigned index) {
      aw::MainHeader h = main;
      h.volume = static_cast<uint8_t>(index);
      return aw::EncodeMainHeader(h);
    });
    layout.Add(wide, data);
    folder.name = "d";
    layout.Add(folder, {});
    folder.name = "e";
    layout.Add(folder, {});
    const unsigned count = layout.Finish();
    ASSERT_EQ(count, volumeSize == 0 ? 1u : 2u);

    const std::vector<Header> h = Walk(sink.volumes);
    uint64_t joined = 0;
    for (const Header& s : h) {
      if (s.name != "w.bin") continue;
      EXPECT_EQ(s.type, 3);
      EXPECT_EQ(s.flags & 0x0004, 0x0004);
      EXPECT_EQ(s.originalSize, data.size());
      joined += s.packedSize;
    }
    EXPECT_EQ(joined, data.size());
    if (volumeSize != 0) {
      EXPECT_EQ(h[1].packedSize, data.size() - 1);
      EXPECT_EQ(h[1].flags & 0x2000, 0x2000);
      EXPECT_EQ(h[3].volume, 1u);
    }

    const std::vector<aw::Entry> entries = {File("w.bin", data), Folder("d"), Folder("e")};
    EXPECT_EQ(TestWithReader(sink.volumes), "");
    TempDir out;
    EXPECT_EQ(ExtractWithReader(sink.volumes, out.path()), "");
    EXPECT_EQ(CompareTree(out.path(), entries), "");
    if (!UnaceAvailable()) continue;
    TempDir dir;
    const fs::path archive = WriteVolumes(dir.path(), "wide.ace", sink.volumes);
    const fs::path unpacked = dir.path() / "out";
    fs::create_directory(unpacked);
    const ProcessResult r = RunUnace("x", archive, unpacked);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(CompareTree(unpacked, entries), "") << r.output;
  }
}

}  // namespace
}  // namespace acepack_test
