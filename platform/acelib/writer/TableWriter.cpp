/*
 * Turns code lengths into differences, folds long runs of zero differences into tokens, and writes
 * the tokens with a Huffman code built from their own counts. All tokens are collected before
 * output starts, because that code's lengths must precede them.
 */
#include "platform/acelib/writer/TableWriter.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/acelib/writer/Huffman.h"

namespace ace::writer {
namespace {

constexpr unsigned kWidthMaxLength = 7;
constexpr unsigned kShortestRun = 4;
constexpr unsigned kLongestRun = 19;

struct Token {
  uint8_t symbol;
  uint8_t run;  // run length - 4, for the run symbol
};

}  // namespace

void WriteCodeLengths(BitWriter& out, std::span<const uint8_t> lengths) {
  unsigned smallest = 0;
  unsigned largest = 0;
  for (uint8_t l : lengths) {
    if (l == 0) continue;
    smallest = smallest == 0 ? l : std::min<unsigned>(smallest, l);
    largest = std::max<unsigned>(largest, l);
  }
  // Shifts the used lengths down to start at 1 and leaves 0 for unused symbols. Lengths 3, 5, 0, 4
  // give lower 2, upper 4 and values 1, 3, 0, 2, whose differences are 1, 2, 1, 2.
  const unsigned lower = smallest == 0 ? 0 : smallest - 1;
  const unsigned upper = smallest == 0 ? 1 : largest - lower + 1;

  // Differences of successive values modulo `upper`; a zero repeats the previous length.
  std::vector<uint8_t> deltas(lengths.size());
  unsigned previous = 0;
  for (size_t k = 0; k < lengths.size(); ++k) {
    const unsigned value = lengths[k] == 0 ? 0 : lengths[k] - lower;
    deltas[k] = static_cast<uint8_t>((value + upper - previous) % upper);
    previous = value;
  }

  std::vector<Token> tokens;
  std::array<uint32_t, 16> counts{};
  for (size_t k = 0; k < deltas.size();) {
    size_t zeros = 0;
    while (k + zeros < deltas.size() && deltas[k + zeros] == 0) ++zeros;
    if (zeros >= kShortestRun) {
      while (zeros >= kShortestRun) {
        // The excess over four fits four bits, hence the cap of 19: 21 zeros become one run token
        // holding 15 and two single zeros.
        const size_t run = std::min<size_t>(zeros, kLongestRun);
        tokens.push_back({static_cast<uint8_t>(upper), static_cast<uint8_t>(run - kShortestRun)});
        ++counts[upper];
        zeros -= run;
        k += run;
      }
      continue;  // fewer than four zeros left over go out one by one below
    }
    if (zeros == 0) zeros = 1;
    for (size_t z = 0; z < zeros; ++z) {
      tokens.push_back({deltas[k], 0});
      ++counts[deltas[k]];
      ++k;
    }
  }

  // Differences stay below `upper`, so that value is free to be the run symbol and the table needs
  // upper + 1 entries.
  const std::span<const uint32_t> widthCounts(counts.data(), upper + 1);
  const std::vector<uint8_t> widthLengths = LimitedCodeLengths(widthCounts, kWidthMaxLength);
  const std::vector<Code> widthCodes = AssignCodes(widthLengths, kWidthMaxLength);

  out.Put(static_cast<uint32_t>(lengths.size() - 1), 9);
  out.Put(lower, 4);
  out.Put(upper, 4);
  for (uint8_t l : widthLengths) out.Put(l, 3);
  for (const Token& t : tokens) {
    out.Put(widthCodes[t.symbol].bits, widthCodes[t.symbol].length);
    if (t.symbol == upper) out.Put(t.run, 4);
  }
}

}  // namespace ace::writer
