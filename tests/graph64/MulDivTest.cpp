// a * b / d over 128-bit products, with and without a 128-bit integer type: the ellipse outline,
// the progress percentages and the tools' progress lines rest on it on 32-bit targets too.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "platform/common/MulDiv.h"

namespace {

constexpr uint64_t Most = std::numeric_limits<uint64_t>::max();

TEST(MulDiv, BothFormsRoundDownAndSaturateAlike) {
  struct Case {
    uint64_t a, b, d, expected;
  } cases[] = {
      {0, 0, 1, 0},
      {7, 3, 2, 10},
      {Most, 100, 100, Most},             // exactly representable after the division
      {Most, 100, 101, Most / 101 * 100 + (Most % 101) * 100 / 101},
      {Most, Most, Most, Most},
      {Most, Most, 1, Most},              // saturates
      {uint64_t{1} << 63, 2, 1, Most},    // 2^64: just too big
      {(uint64_t{1} << 63) - 1, 2, 1, Most - 1},
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {123456789012345, 100, 987654321, 12499999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " / " << c.d);
    EXPECT_EQ(muldiv::MulDivSaturated(c.a, c.b, c.d), c.expected);
    EXPECT_EQ(muldiv::MulDivSaturatedPortable(c.a, c.b, c.d), c.expected);
  }
}

#ifdef __SIZEOF_INT128__
TEST(MulDiv, PortableFormMatchesTheWideProductOnRandomOperands) {
  __extension__ using Wide = unsigned __int128;
  std::mt19937_64 random(42);
  for (int i = 0; i < 200000; ++i) {
    // Operands of every size, so that the quotient fits about half the time.
    const uint64_t a = random() >> (random() % 64), b = random() >> (random() % 64);
    const uint64_t d = (random() >> (random() % 64)) | 1;
    const Wide q = static_cast<Wide>(a) * b / d;
    const uint64_t expected = q > Most ? Most : static_cast<uint64_t>(q);
    ASSERT_EQ(muldiv::MulDivSaturatedPortable(a, b, d), expected) << a << " * " << b << " / " << d;
  }
}
#endif

}  // namespace
