// Codes must come out exactly as the decoder derives them from the transmitted lengths.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/acelib/writer/Huffman.h"

namespace ace::writer {
namespace {

std::string Bits(const Code& c) {
  std::string s;
  for (int k = c.length - 1; k >= 0; --k) s += ((c.bits >> k) & 1) ? '1' : '0';
  return s;
}

struct OrderCase {
  std::vector<uint8_t> lengths;
  std::vector<uint16_t> order;
  std::vector<std::string> codes;  // per symbol, "" when unused
};

TEST(Huffman, OrderAndCodesFollowTheDecodersProcedure) {
  const std::vector<OrderCase> cases = {
      {{3, 2, 0, 3, 2, 3, 0, 3, 0, 0},
       {3, 5, 7, 0, 4, 1, 9, 2, 6, 8},
       {"100", "00", "", "111", "01", "110", "", "101", "", ""}},
      {{2, 2, 2, 2}, {3, 2, 1, 0}, {"00", "01", "10", "11"}},
      {{1, 0, 0, 0, 1}, {4, 0, 1, 3, 2}, {"0", "", "", "", "1"}},
      // A lone used symbol always gets the one-bit code 0, whatever length was sent.
      {{0, 0, 5, 0}, {2, 3, 1, 0}, {"", "", "0", ""}},
  };
  for (const OrderCase& c : cases) {
    EXPECT_EQ(OrderByLength(c.lengths), c.order);
    const std::vector<Code> codes = AssignCodes(c.lengths, 7);
    ASSERT_EQ(codes.size(), c.codes.size());
    for (size_t s = 0; s < codes.size(); ++s) EXPECT_EQ(Bits(codes[s]), c.codes[s]) << "symbol " << s;
  }
}

TEST(Huffman, RejectsLengthsNoDecoderAccepts) {
  EXPECT_TRUE(AssignCodes(std::vector<uint8_t>{1, 1, 1}, 7).empty());  // over-full
  EXPECT_TRUE(AssignCodes(std::vector<uint8_t>{8, 8}, 7).empty());     // too long
}

double KraftSum(const std::vector<uint8_t>& lengths) {
  double sum = 0;
  for (uint8_t l : lengths)
    if (l) sum += 1.0 / double(1u << l);
  return sum;
}

uint64_t Cost(const std::vector<uint32_t>& counts, const std::vector<uint8_t>& lengths) {
  uint64_t c = 0;
  for (size_t s = 0; s < counts.size(); ++s) c += uint64_t{counts[s]} * lengths[s];
  return c;
}

TEST(Huffman, LimitedLengthsAreCompleteAndWithinTheLimit) {
  // Fibonacci counts push an unlimited code to one bit more per symbol.
  std::vector<uint32_t> fib = {1, 1};
  while (fib.size() < 30) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
  for (unsigned limit : {7u, 11u}) {
    const std::vector<uint8_t> lengths = LimitedCodeLengths(fib, limit);
    EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), limit);
    EXPECT_DOUBLE_EQ(KraftSum(lengths), 1.0);
    EXPECT_FALSE(AssignCodes(lengths, limit).empty());
  }
}

TEST(Huffman, LimitedLengthsAreOptimalWhenTheLimitDoesNotBind) {
  // Known optimal costs: counts 1,1,2,4 -> lengths 3,3,2,1 (cost 14); equal counts -> flat.
  EXPECT_EQ(Cost({1, 1, 2, 4}, LimitedCodeLengths(std::vector<uint32_t>{1, 1, 2, 4}, 11)), 14u);
  EXPECT_EQ(LimitedCodeLengths(std::vector<uint32_t>{5, 5, 5, 5}, 11), (std::vector<uint8_t>{2, 2, 2, 2}));
  // Unused symbols stay at 0; a single used symbol gets one bit.
  EXPECT_EQ(LimitedCodeLengths(std::vector<uint32_t>{0, 9, 0}, 11), (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_EQ(LimitedCodeLengths(std::vector<uint32_t>{0, 0}, 11), (std::vector<uint8_t>{0, 0}));
}

TEST(Huffman, TablesDropTrailingUnusedSymbols) {
  std::vector<uint32_t> counts(284, 0);
  counts[97] = 3;
  counts[260] = 1;
  const CodeTable t = BuildCodeTable(counts, 11);
  EXPECT_EQ(t.lengths.size(), 261u);
  const CodeTable empty = BuildCodeTable(std::vector<uint32_t>(256, 0), 11);
  EXPECT_EQ(empty.lengths, std::vector<uint8_t>{0});
}

}  // namespace
}  // namespace ace::writer
