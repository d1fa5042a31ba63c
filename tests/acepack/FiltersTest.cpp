// The blocked method's transforms against the format's vectors; streams using them are
// checked end to end by the round trips (BlockedFilters, BlockedSolid, BlockedVolumes).
#include <gtest/gtest.h>

#include "platform/acelib/writer/Filters.h"

namespace ace::writer {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Filters, ExeTranslationMatchesThePublishedExample) {
  Bytes b = {0x90, 0xe8, 0x10, 0x00, 0x00, 0x00, 0x90, 0xe9, 0x00, 0x01, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};
  ExeTranslate(b, b.size());
  EXPECT_EQ(b, (Bytes{0x90, 0xe8, 0x11, 0x00, 0x00, 0x00, 0x90, 0xe9, 0x07, 0x01, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90}));
}

TEST(Filters, ExeTranslationSkipsOperandsAndTheLastFourBytes) {
  // The E8 inside the first operand is not an opcode; the one four bytes before the
  // end has no whole operand in range.
  Bytes b = {0xe8, 0xe8, 0x00, 0x00, 0x00, 0x90, 0xe8, 0x01, 0x02, 0x03};
  ExeTranslate(b, b.size());
  EXPECT_EQ(b, (Bytes{0xe8, 0xe8, 0x00, 0x00, 0x00, 0x90, 0xe8, 0x01, 0x02, 0x03}));
  Bytes c = {0x90, 0x90, 0xe8, 0xff, 0xff, 0xff, 0xff};
  ExeTranslate(c, c.size());
  EXPECT_EQ(c, (Bytes{0x90, 0x90, 0xe8, 0x01, 0x00, 0x00, 0x00}));
}

TEST(Filters, DeltaMatchesThePublishedExampleAndCarriesTheRunningByte) {
  const Bytes block = {0x10, 0x20, 0x11, 0x21, 0x12, 0x22, 0x13, 0x23};
  Bytes out(block.size());
  uint8_t running = 0;
  DeltaEncode(block, 2, &running, out);
  EXPECT_EQ(out, (Bytes{0x10, 0x01, 0x01, 0x01, 0x0d, 0x01, 0x01, 0x01}));
  EXPECT_EQ(running, 0x23);
  DeltaEncode(block, 2, &running, out);
  EXPECT_EQ(out[0], static_cast<uint8_t>(0x10 - 0x23));
}

TEST(Filters, PlansDeltaBlocksTheOriginalReaderAccepts) {
  // Sampled data in blocks of at most 64 KiB, each a whole number of records, the tail
  // in a plain section.
  Bytes sound;
  for (int k = 0; k < 100001; ++k) sound.push_back(static_cast<uint8_t>((k % 2 ? k / 2 : k / 97) + (k * 7919) % 3));
  const FilterPlan plan = PlanFilters(sound);
  ASSERT_FALSE(plan.sections.empty());
  size_t covered = 0;
  for (size_t k = 0; k < plan.sections.size(); ++k) {
    const ModeSection& s = plan.sections[k];
    const size_t end = k + 1 < plan.sections.size() ? plan.sections[k + 1].start : sound.size();
    EXPECT_LT(s.start, end);
    if (s.mode == 1) {
      const unsigned distance = s.parameters >> 17;
      const size_t length = s.parameters & 0x1FFFF;
      EXPECT_EQ(length, end - s.start);
      EXPECT_LE(length, kMaxDeltaSection);
      EXPECT_EQ(length % distance, 0u);
      covered += length;
    }
  }
  EXPECT_GT(covered, sound.size() / 2);
  EXPECT_TRUE(PlanFilters(Bytes(100, 1)).sections.empty());
}

}  // namespace
}  // namespace ace::writer
