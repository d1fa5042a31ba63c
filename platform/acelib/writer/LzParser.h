// Turns the bytes of a member into LZ77 tokens for BlockCoder: greedily, lazily (one
// position of look-ahead) or optimally (cheapest path through a segment of positions
// under the prices of recent symbols). Internal to LzEncoder.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/acelib/writer/BlockCoder.h"
#include "platform/acelib/writer/LzEncoder.h"
#include "platform/acelib/writer/MatchFinder.h"

namespace ace::writer {

// Shortest length of a new match with distance value x; it can be 255 longer.
inline unsigned NewMatchBase(uint32_t x) { return x <= 255 ? 2 : x <= 8191 ? 3 : 4; }

// The decoder's four most recent distance values, most recent first.
struct DistanceHistory {
  std::array<uint32_t, 4> x{};

  // The entry a match of this distance value and length is coded as a repeat of, or 4.
  unsigned RepeatOf(uint32_t value, unsigned length) const {
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned shortest = k < 2 ? 2 : 3;
      if (x[k] == value && length >= shortest && length <= shortest + 255) return k;
    }
    return 4;
  }
  // What coding such a match does to the history.
  void Apply(uint32_t value, unsigned length) {
    const unsigned k = RepeatOf(value, length);
    if (k == 4) {
      x = {value, x[0], x[1], x[2]};
      return;
    }
    for (unsigned i = k; i > 0; --i) x[i] = x[i - 1];
    x[0] = value;
  }
};

// Symbol prices in sixteenths of a bit, estimated from the symbols coded lately.
class Prices {
 public:
  Prices();
  void CountMain(unsigned symbol) { ++main_[symbol]; }
  void CountLength(unsigned symbol) { ++length_[symbol]; }
  // Recomputes the prices from the counts and ages the counts.
  void Update();

  uint32_t Main(unsigned symbol) const { return mainPrice_[symbol]; }
  uint32_t Length(unsigned symbol) const { return lengthPrice_[symbol]; }

 private:
  std::array<uint32_t, kMainSymbols> main_;
  std::array<uint32_t, kLengthSymbols> length_;
  std::array<uint32_t, kMainSymbols> mainPrice_;
  std::array<uint32_t, kLengthSymbols> lengthPrice_;
};

struct Choice {
  unsigned length = 0;
  uint32_t distance = 0;
  int score = 0;  // estimated bits saved against literals
};

class Parser {
 public:
  Parser(MatchFinder& finder, const LzSettings& settings, Prices& prices, size_t lowest, size_t end,
         ByteWriter output = {});

  void Shift(size_t by) {
    lowest_ = lowest_ > by ? lowest_ - by : 0;
    end_ -= by;
  }
  // Matches end at `end` (the end of the current section).
  void SetEnd(size_t end) { end_ = end; }

  // The most promising match at pos under rough fixed prices (greedy and lazy parsing).
  Choice Best(size_t pos);

  // Codes positions from pos on, optimally within segments; returns where it stopped,
  // at `stop` or past it when a long match reaches beyond.
  size_t Optimal(size_t pos, size_t stop);

  void Literal(uint8_t byte);
  void Match(unsigned length, uint32_t distance);
  void Switch(const ModeSection& s) { coder_.Switch(s.mode, s.parameters, s.parameterBits); }

  std::vector<uint8_t> Finish() { return coder_.Finish(); }

 private:
  struct Node {
    uint32_t price;
    uint16_t length;    // of the token arriving here; 0 for a literal
    uint32_t distance;  // of that token's match
    DistanceHistory history;  // after that token
  };

  // Lengths up to `limit` of the repeats and chain matches at pos, each length with the
  // cheapest distance found for it, handed to relax(length, distance, price); returns the
  // longest length relaxed and the distance that first reached it.
  struct Longest {
    unsigned length = 0;
    uint32_t distance = 0;
  };
  template <typename Relax>
  Longest Matches(size_t pos, unsigned limit, const DistanceHistory& history, Relax&& relax);
  // Codes the path that ends at node `end` of the current segment starting at pos.
  void EmitPath(size_t pos, size_t end);

  MatchFinder& finder_;
  const LzSettings& settings_;
  Prices& prices_;
  size_t lowest_;
  size_t end_;
  DistanceHistory history_;
  BlockCoder coder_;
  std::vector<Node> nodes_;
  std::vector<std::pair<uint32_t, uint16_t>> path_;
};

}  // namespace ace::writer
