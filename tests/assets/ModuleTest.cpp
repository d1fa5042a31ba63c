// The soundtrack: a four-channel ProTracker module that both an independent strict loader and
// the renderer behind the playback library accept, with the song's exact shape.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "AssetFiles.h"

using namespace assets_test;

namespace {

// Each test reads MODULE.mod again and looks at the same bytes in one of two ways: by parsing them
// by hand, or by loading and playing them through libxmp and libopenmpt. The hand parsing rests on
// one fixed map: 31 sample headers of 30 bytes from 20, the song length at 950, 128 orders from
// 952, the tag at 1080, patterns from 1084, and then the sample data in header order. The two
// players must agree with that parsing on channels, positions and patterns, and must also give
// audible sound.
constexpr size_t kModuleSize = 11066;
// One octave to a row, each about half of the row above (856, 428, 214), since halving the period
// doubles the pitch. Notes are matched exactly, so a period even one off an entry fails.
constexpr int kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                              428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                              214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// High byte first, giving 0 to 65535. Sample lengths and loop fields count 16-bit words, so
// callers double the result to get bytes. The caller must make sure that at + 1 lies inside b.
int BigEndian16(const std::vector<uint8_t>& b, size_t at) { return (b[at] << 8) | b[at + 1]; }

class Module : public ::testing::Test {
 protected:
  void SetUp() override { bytes = ReadBytes(AssetPath("MODULE.mod")); }
  std::vector<uint8_t> bytes;
};

TEST_F(Module, HasTheProTrackerLayoutAndItsExactSize) {
  // Fatal, because the fixed offsets below index the vector without a bounds check.
  ASSERT_EQ(bytes.size(), kModuleSize);
  EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
  const int songLength = bytes[950];
  EXPECT_EQ(songLength, 9);
  std::set<int> used;
  int highest = 0;
  for (int i = 0; i < songLength; ++i) {
    used.insert(bytes[952 + static_cast<size_t>(i)]);
    highest = std::max(highest, static_cast<int>(bytes[952 + static_cast<size_t>(i)]));
  }
  // A highest number of 7 and eight distinct numbers together mean exactly patterns 0 to 7; over
  // nine positions, one of them is played twice.
  EXPECT_EQ(highest, 7) << "8 patterns";
  EXPECT_EQ(used.size(), 8u) << "every stored pattern is played";
  // Loaders commonly take the pattern count from all 128 orders, so a stray number here could move
  // where they expect the sample data.
  for (int i = songLength; i < 128; ++i) EXPECT_EQ(bytes[952 + static_cast<size_t>(i)], 0) << "unused order " << i;

  size_t sampleBytes = 0;
  for (int s = 0; s < 31; ++s) {
    const size_t at = 20 + static_cast<size_t>(s) * 30;
    const int length = BigEndian16(bytes, at + 22) * 2;
    const int loopStart = BigEndian16(bytes, at + 26) * 2, loopLength = BigEndian16(bytes, at + 28) * 2;
    EXPECT_LE(bytes[at + 24], 15) << "finetune of sample " << s + 1;
    EXPECT_LE(bytes[at + 25], 64) << "volume of sample " << s + 1;
    // An unused slot may still hold a loop length of one word, and 0 + 2 would exceed its length
    // of 0.
    if (length > 0) {
      EXPECT_LE(loopStart + loopLength, length) << "loop of sample " << s + 1;
    }
    sampleBytes += static_cast<size_t>(length);
  }
  // 1084 + 8192 is 9276, which leaves 1790 of the 11066 bytes for samples.
  EXPECT_EQ(1084 + 8 * 1024 + sampleBytes, bytes.size()) << "header, 8 patterns and the sample data";
}

TEST_F(Module, NotesUseProTrackerPeriodsAndDefinedSamples) {
  for (size_t cell = 0; cell < 8 * 64 * 4; ++cell) {
    const size_t at = 1084 + cell * 4;
    // The sample number is split around the 12-bit period. The cell 01 AC 2C 20, for example,
    // gives period 0x1AC = 428, sample 2 and effect 0x0C.
    const int period = ((bytes[at] & 0x0F) << 8) | bytes[at + 1];
    const int sample = (bytes[at] & 0xF0) | (bytes[at + 2] >> 4);
    if (period != 0) {
      EXPECT_NE(std::find(std::begin(kPeriods), std::end(kPeriods), period), std::end(kPeriods)) << "cell " << cell;
    }
    if (sample != 0) {
      // Eight bits reach 255 but there are 31 headers; a larger number would make the next check
      // read orders or pattern bytes as a header.
      ASSERT_LE(sample, 31);
      EXPECT_GT(BigEndian16(bytes, 20 + static_cast<size_t>(sample - 1) * 30 + 22), 0) << "cell " << cell << " uses an empty sample";
    }
    // A jump or a break would cut the song short of its nine positions and break the loop.
    const int effect = bytes[at + 2] & 0x0F;
    EXPECT_NE(effect, 0x0B) << "cell " << cell;
    EXPECT_NE(effect, 0x0D) << "cell " << cell;
  }
}

// Clicks and thumps: a looped single cycle must swing around zero, and a one-shot must start with
// the silent word the player keeps repeating after it and fade out before it ends.
TEST_F(Module, SamplesStartAndEndQuietly) {
  // Samples have no stored offset: each starts where the one before it ended, so this must advance
  // by every length in header order. Empty slots take no bytes and can be skipped.
  size_t data = 1084 + 8 * 1024;
  int samples = 0;
  for (int s = 0; s < 31; ++s) {
    const size_t at = 20 + static_cast<size_t>(s) * 30;
    const size_t length = static_cast<size_t>(BigEndian16(bytes, at + 22)) * 2;
    if (length == 0) continue;
    ++samples;
    ASSERT_LE(data + length, bytes.size());
    const auto value = [&](size_t i) { return static_cast<int>(static_cast<int8_t>(bytes[data + i])); };
    const int loopLength = BigEndian16(bytes, at + 28) * 2;
    // A loop length of one word, 2 bytes, is how ProTracker marks a sample that does not loop.
    if (loopLength > 2) {
      double mean = 0;
      for (size_t i = 0; i < length; ++i) mean += value(i);
      EXPECT_LT(std::abs(mean / static_cast<double>(length)), 4.0) << "sample " << s + 1 << " is off centre";
    } else {
      EXPECT_EQ(value(0), 0) << "sample " << s + 1;
      EXPECT_EQ(value(1), 0) << "sample " << s + 1;
      for (size_t i = length - 8; i < length; ++i) EXPECT_LT(std::abs(value(i)), 8) << "sample " << s + 1 << " ends loud";
    }
    data += length;
  }
  EXPECT_GE(samples, 4) << "drums, bass, chords and melody";
}

TEST_F(Module, LoadsStrictlyInLibxmp) {
  xmp_context ctx = xmp_create_context();
  ASSERT_NE(ctx, nullptr);
  xmp_test_info test{};
  ASSERT_EQ(xmp_test_module_from_memory(bytes.data(), static_cast<long>(bytes.size()), &test), 0);
  EXPECT_NE(std::string(test.type).find("Protracker"), std::string::npos) << test.type;
  ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())), 0);
  xmp_module_info info{};
  xmp_get_module_info(ctx, &info);
  ASSERT_NE(info.mod, nullptr);
  EXPECT_EQ(info.mod->chn, 4);
  EXPECT_EQ(info.mod->len, 9);
  EXPECT_EQ(info.mod->pat, 8);
  // The loader tells trackers apart by what a module uses; this one reads as plain ProTracker.
  EXPECT_NE(std::string(info.mod->type).find("Protracker M.K."), std::string::npos) << info.mod->type;

  // Play a few seconds: the module must make sound.
  ASSERT_EQ(xmp_start_player(ctx, 44100, 0), 0);
  // One second of interleaved stereo; the play call below wants its size in bytes, 176400.
  std::vector<int16_t> pcm(44100 * 2);
  double energy = 0;
  for (int second = 0; second < 4; ++second) {
    ASSERT_EQ(xmp_play_buffer(ctx, pcm.data(), static_cast<int>(pcm.size() * sizeof(int16_t)), 0), 0);
    for (int16_t s : pcm) energy += static_cast<double>(s) * s;
  }
  // Root mean square over all four buffers; the 4.0 must match the number of seconds played.
  EXPECT_GT(std::sqrt(energy / (4.0 * pcm.size())), 500.0);
  // Torn down in reverse: the player runs on the loaded module, and the context holds both.
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
}

// The user pointer is the address of the test's log vector, which must outlive the module. Each
// message is copied into a string.
void CollectLog(const char* message, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(message); }

TEST_F(Module, LoadsInLibopenmptWithoutComplaint) {
  std::vector<std::string> log;
  int error = 0;
  openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), CollectLog, &log, nullptr,
                                                           nullptr, &error, nullptr, nullptr);
  ASSERT_NE(mod, nullptr) << "error " << error;
  EXPECT_EQ(openmpt_module_get_num_channels(mod), 4);
  EXPECT_EQ(openmpt_module_get_num_orders(mod), 9);
  EXPECT_EQ(openmpt_module_get_num_patterns(mod), 8);
  EXPECT_EQ(openmpt_module_get_num_subsongs(mod), 1) << "one song through all nine positions";
  const double duration = openmpt_module_get_duration_seconds(mod);
  EXPECT_GT(duration, 30.0);
  EXPECT_LT(duration, 120.0);
  const char* type = openmpt_module_get_metadata(mod, "type");
  EXPECT_STREQ(type, "mod");
  // The library allocated this string, so it goes back through the library's own call, after its
  // last use.
  openmpt_free_string(type);
  // Leaving off the first letter matches both "Warning" and "warning".
  for (const std::string& line : log) EXPECT_EQ(line.find("arning"), std::string::npos) << line;

  // Rendered audio is loud enough to hear and does not clip.
  std::vector<int16_t> pcm(48000 * 2 * 4);
  // The count is in frames, not values: 384000 values are 192000 frames, or four seconds, well
  // within the 30 seconds required above.
  const size_t frames = openmpt_module_read_interleaved_stereo(mod, 48000, pcm.size() / 2, pcm.data());
  ASSERT_EQ(frames, pcm.size() / 2);
  double energy = 0;
  size_t clipped = 0;
  for (int16_t s : pcm) {
    energy += static_cast<double>(s) * s;
    clipped += (s == 32767 || s == -32768);
  }
  EXPECT_GT(std::sqrt(energy / pcm.size()), 500.0);
  EXPECT_LT(clipped, pcm.size() / 1000);
  openmpt_module_destroy(mod);
}

}  // namespace
