// Archives written by the project's own archive writer extract byte-identical.
#ifdef ACELIB_HAVE_WRITER

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "ModuleHarness.h"
#include "TestArchive.h"
#include "platform/acelib/writer/AceWriter.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
namespace writer = ace::writer;
using acetest::Bytes;

namespace {

// Members of very different kinds, so that one archive takes the writer through many sorts of
// data. The generator has a fixed seed, so each call returns the same bytes and a failure can be
// repeated. Changing the number or order of its draws changes the members that follow.
std::vector<writer::Entry> MixedEntries() {
  std::mt19937 rng(7);
  auto entry = [](std::string name, Bytes data) {
    writer::Entry e;
    e.name = std::move(name);
    e.data = std::move(data);
    return e;
  };
  std::vector<writer::Entry> out;
  writer::Entry folder;
  folder.name = "docs/empty";
  folder.folder = true;
  out.push_back(folder);
  std::string text;
  while (text.size() < 150000) text += "line " + std::to_string(text.size() % 977) + " of some repetitive text\n";
  out.push_back(entry("docs/text.txt", Bytes(text.begin(), text.end())));
  Bytes noise(70000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  out.push_back(entry("bin/noise.bin", noise));
  out.push_back(entry("bin/zeros.bin", Bytes(90000, 0)));
  Bytes mixed;
  for (int i = 0; i < 4000; ++i) {
    // One piece in three comes from the text, the others from the noise. Both branches yield a
    // temporary vector, which the reference keeps alive for the two iterators below.
    const Bytes& from = (i % 3) ? noise : Bytes(text.begin(), text.begin() + 2000);
    const size_t at = rng() % (from.size() - 40);
    // Pieces are 1 to 39 bytes long. The start is at most size - 41, so the end stays inside the
    // source.
    mixed.insert(mixed.end(), from.begin() + static_cast<ptrdiff_t>(at), from.begin() + static_cast<ptrdiff_t>(at + 1 + rng() % 39));
  }
  out.push_back(entry("bin/mixed.dat", mixed));
  out.push_back(entry("empty.txt", {}));
  // Machine-code-like bytes: calls and jumps to nearby targets between random opcodes.
  Bytes code;
  while (code.size() < 120000) {
    const uint32_t r = rng();
    if (r % 7 == 0) {
      // The field is relative to the call's own position, so calls to one target hold different
      // bytes. At position 100 a target of 160 gives 60; at 200 it gives -40, which wraps to
      // 0xFFFFFFD8.
      const uint32_t target = static_cast<uint32_t>(rng() % 4096 * 16) - static_cast<uint32_t>(code.size());
      code.push_back(0xE8);
      for (int k = 0; k < 4; ++k) code.push_back(static_cast<uint8_t>(target >> (8 * k)));
    } else if (r % 11 == 0) {
      code.push_back(0xE9);
      code.push_back(static_cast<uint8_t>(rng()));
      code.push_back(static_cast<uint8_t>(rng() % 4));
    } else {
      static const uint8_t kOps[] = {0x55, 0x89, 0xE5, 0x8B, 0x45, 0x08, 0x83, 0xC4, 0x5D, 0xC3, 0x90, 0x31, 0xC0};
      code.push_back(kOps[rng() % sizeof kOps]);
    }
  }
  out.push_back(entry("bin/program.exe", code));
  // 16-bit stereo samples: a slow wave in each channel.
  Bytes sound;
  for (int i = 0; i < 60000; ++i) {
    // Climbs from 0 to 8000 in 200 samples and falls back in the next 200: 4000 at i = 100, 8000
    // at 200, 4000 at 300.
    const int left = static_cast<int>(8000 * ((i % 400) < 200 ? (i % 200) : 200 - (i % 200)) / 200);
    const int right = left / 2 + static_cast<int>(rng() % 16);
    for (int v : {left, right}) {
      // Low byte first: 8000 is 0x1F40 and is written as 40 1F.
      sound.push_back(static_cast<uint8_t>(v));
      sound.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  out.push_back(entry("media/sound.raw", sound));
  return out;
}

class WriterRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns before dir is set, which is why TearDown looks for an empty path.
    if (!lib.Loaded()) GTEST_SKIP();
    dir = testsupport::MakeTempFolder("acelib-writer").generic_string();
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  // Packs the members with the given options, writes the volumes under the names the writer
  // chooses, extracts from the first one and compares each file with its source. Each call works
  // in a numbered folder of its own, so files of an earlier call can't stand in for missing ones.
  void Check(const writer::Options& options, const std::string& what) {
    SCOPED_TRACE(what);
    const auto entries = MixedEntries();
    const auto volumes = writer::BuildArchive(entries, options);
    const std::string sub = dir + "/" + std::to_string(++run);
    fs::create_directories(sub);
    for (size_t i = 0; i < volumes.size(); ++i)
      acetest::WriteFile(writer::VolumeName(sub + "/w.ace", static_cast<unsigned>(i)).string(), volumes[i]);
    ASSERT_EQ(lib.Extract(sub + "/w.ace", sub + "/out"), 0);
    // As many archive records as volumes: the module has to report each volume of the set, not
    // only the first.
    EXPECT_EQ(lib.Of('s', ACE_RECORD_ARCHIVE).size(), volumes.size());
    for (const auto& e : entries) {
      if (e.folder) {
        EXPECT_TRUE(fs::is_directory(sub + "/out/" + e.name)) << e.name;
        continue;
      }
      EXPECT_EQ(acetest::ReadFile(sub + "/out/" + e.name), e.data) << e.name;
    }
    for (const auto& c : lib.Of('s', ACE_RECORD_CRC_CHECK)) EXPECT_EQ(c.done, 1u) << c.name;
  }
  acetest::ModuleHarness lib;
  std::string dir;
  int run = 0;
};

}  // namespace

TEST_F(WriterRoundTrip, EveryLevelSolidOrNot) {
  for (int level : {0, 1, 3, 5}) {
    for (bool solid : {false, true}) {
      writer::Options o;
      o.level = level;
      o.solid = solid;
      Check(o, "level " + std::to_string(level) + (solid ? " solid" : ""));
    }
  }
}

TEST_F(WriterRoundTrip, BlockedMethodWithFilters) {
  for (int level : {1, 3, 5}) {
    for (bool solid : {false, true}) {
      writer::Options o;
      o.level = level;
      o.solid = solid;
      o.blocked = true;
      Check(o, "blocked, level " + std::to_string(level) + (solid ? " solid" : ""));
    }
  }
  writer::Options volumes;
  volumes.blocked = true;
  volumes.solid = true;
  volumes.volumeSize = 40000;
  Check(volumes, "blocked, volumes");
}

TEST_F(WriterRoundTrip, DictionariesCommentsAndVolumes) {
  writer::Options small;
  // The size is given as a power of two: 2^15 bytes are 32 KiB, and the 10 and 22 below give 1 KiB
  // and 4 MiB.
  small.dictionaryBits = 15;
  Check(small, "32 KiB dictionary");
  // The best level's match trees across many slides of a 1 KiB window, within a member
  // and, solid, back into the members before it.
  for (bool solid : {false, true}) {
    writer::Options tiny;
    tiny.level = 5;
    tiny.dictionaryBits = 10;
    tiny.solid = solid;
    Check(tiny, std::string("1 KiB dictionary, level 5") + (solid ? " solid" : ""));
  }
  writer::Options large;
  // The members together are well under 1 MiB, so this window never slides and solid matches may
  // reach back to the first one.
  large.dictionaryBits = 22;
  large.solid = true;
  large.comment = "a main comment\r\nof two lines";
  Check(large, "4 MiB dictionary, comment");
  writer::Options volumes;
  volumes.solid = true;
  volumes.volumeSize = 30000;
  Check(volumes, "volumes");
  // Past .c99 the volumes are named .100, .101, ...
  writer::Options many;
  many.level = 0;
  many.volumeSize = 4000;
  Check(many, "more than a hundred volumes");
}

#endif
