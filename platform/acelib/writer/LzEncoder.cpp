#include "platform/acelib/writer/LzEncoder.h"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/acelib/writer/BlockCoder.h"

namespace ace::writer {
namespace {

// Rough bit costs that steer the parser; the block coder decides the real ones.
constexpr int kLiteralBits = 7;
constexpr int kSymbolBits = 8;
constexpr int kLengthBits = 4;

// Shortest and longest length a new match with distance value x can carry.
unsigned NewMatchBase(uint32_t x) { return x <= 255 ? 2 : x <= 8191 ? 3 : 4; }

// The decoder's four most recent distance values, most recent first.
struct DistanceHistory {
  std::array<uint32_t, 4> x{};

  void Push(uint32_t value) {
    x = {value, x[0], x[1], x[2]};
  }
  void MoveToFront(unsigned k) {
    const uint32_t value = x[k];
    for (unsigned i = k; i > 0; --i) x[i] = x[i - 1];
    x[0] = value;
  }
};

struct Choice {
  unsigned length = 0;
  uint32_t distance = 0;
  int score = 0;  // estimated bits saved against literals
};

class Parser {
 public:
  Parser(MatchFinder& finder, const LzSettings& settings, size_t lowest, size_t end)
      : finder_(finder), settings_(settings), lowest_(lowest), end_(end) {}

  void Shift(size_t by) {
    lowest_ = lowest_ > by ? lowest_ - by : 0;
    end_ -= by;
  }

  // Matches end at `end` (the end of the current section).
  void SetEnd(size_t end) { end_ = end; }

  void Switch(const ModeSection& s) { coder_.Switch(s.mode, s.parameters, s.parameterBits); }

  Choice Best(size_t pos) {
    Choice best;
    const unsigned limit = static_cast<unsigned>(std::min<size_t>(kMaxMatch, end_ - pos));
    const size_t reach = std::min(pos - lowest_, finder_.WindowSize());
    for (unsigned k = 0; k < 4; ++k) {
      const size_t distance = size_t{history_.x[k]} + 1;
      if (distance > reach) continue;
      const unsigned shortest = k < 2 ? 2 : 3;
      const unsigned longest = std::min(limit, k < 2 ? 257u : 258u);
      if (longest < shortest || !finder_.SameTwo(pos - distance, pos)) continue;
      const unsigned length = finder_.MatchLength(pos - distance, pos, longest);
      if (length < shortest) continue;
      const int score = static_cast<int>(length) * kLiteralBits - (kSymbolBits + kLengthBits - (k == 0 ? 2 : 0));
      if (score > best.score) best = {length, static_cast<uint32_t>(distance), score};
    }
    finder_.InsertUpTo(pos + 1);
    const MatchSearch& search = settings_.search;
    finder_.Candidates(pos, lowest_, limit, search, [&](size_t distance, unsigned length) {
      const auto x = static_cast<uint32_t>(distance - 1);
      const unsigned base = NewMatchBase(x);
      if (length < base) return true;
      length = std::min(length, base + 255);
      const int bits = static_cast<int>(std::bit_width(x));
      const int score = static_cast<int>(length) * kLiteralBits - (kSymbolBits + kLengthBits + std::max(bits - 1, 0));
      if (score > best.score) best = {length, static_cast<uint32_t>(distance), score};
      return true;
    });
    return best;
  }

  void Literal(uint8_t byte) { coder_.Literal(byte); }

  void Match(unsigned length, uint32_t distance) {
    const uint32_t x = distance - 1;
    for (unsigned k = 0; k < 4; ++k) {
      if (history_.x[k] != x) continue;
      const unsigned shortest = k < 2 ? 2 : 3;
      if (length < shortest || length > shortest + 255) continue;
      coder_.Match(256 + k, 0, 0, length - shortest);
      history_.MoveToFront(k);
      return;
    }
    const unsigned bits = static_cast<unsigned>(std::bit_width(x));
    const uint32_t extra = bits >= 2 ? x - (1u << (bits - 1)) : 0;
    coder_.Match(260 + bits, extra, bits >= 2 ? bits - 1 : 0, length - NewMatchBase(x));
    history_.Push(x);
  }

  std::vector<uint8_t> Finish() { return coder_.Finish(); }

 private:
  MatchFinder& finder_;
  const LzSettings& settings_;
  size_t lowest_;
  size_t end_;
  DistanceHistory history_;
  BlockCoder coder_;
};

}  // namespace

LzSettings LevelSettings(int level) {
  switch (level) {
    case 1: return {false, {4, 32}, 0, MatchIndex::kRows4, 16};
    case 2: return {false, {16, 64}, 0, MatchIndex::kRows4, 32};
    case 3: return {true, {8, 128}, 32, MatchIndex::kRows4, kMaxMatch};
    case 4: return {true, {48, kMaxMatch}, kMaxMatch, MatchIndex::kChains4, kMaxMatch};
    default: return {true, {256, kMaxMatch}, kMaxMatch, MatchIndex::kChains3, kMaxMatch};
  }
}

LzEncoder::LzEncoder(unsigned windowBits, const LzSettings& settings)
    : finder_(windowBits, settings.index), settings_(settings) {}

std::vector<uint8_t> LzEncoder::Encode(std::span<const uint8_t> data, bool shareHistory,
                                      std::span<const ModeSection> sections) {
  const LzSettings& settings = settings_;
  size_t pos = finder_.Size();
  // Member offsets become buffer positions by adding `start`, which slides with them.
  int64_t start = static_cast<int64_t>(pos);
  const auto at = [&](size_t offset) { return static_cast<size_t>(start + static_cast<int64_t>(offset)); };
  size_t next = 0;  // the next section to switch to
  const auto sectionEnd = [&] { return at(next < sections.size() ? sections[next].start : data.size()); };
  Parser parser(finder_, settings, shareHistory ? 0 : pos, sectionEnd());
  const uint8_t* bytes = finder_.Data();

  bool pending = false;  // the byte before pos is not coded yet
  Choice previous;       // a match starting at that byte, if any
  const auto flush = [&] {
    if (!pending) return;
    if (previous.length > 0)
      parser.Match(previous.length, previous.distance);
    else
      parser.Literal(bytes[pos - 1]);
    pending = false;
    previous = {};
  };

  size_t fed = 0;
  while (true) {
    fed += finder_.Append(data.subspan(fed));
    const bool complete = fed == data.size();
    const size_t limit = complete ? finder_.Size() : finder_.Size() - kMaxMatch - 8;
    while (true) {
      while (next < sections.size() && pos == at(sections[next].start)) {
        flush();
        parser.Switch(sections[next]);
        ++next;
        parser.SetEnd(sectionEnd());
      }
      const size_t stop = std::min(limit, sectionEnd());
      if (pos >= stop) break;
      if (settings.lazy) {
        while (pos < stop) {
          const Choice current = previous.length >= settings.lazyLimit ? Choice{} : parser.Best(pos);
          if (previous.length > 0 && previous.score >= current.score) {
            parser.Match(previous.length, previous.distance);
            pos += previous.length - 1;
            previous = {};
            pending = false;
            continue;
          }
          if (pending) parser.Literal(bytes[pos - 1]);
          previous = current;
          pending = true;
          ++pos;
        }
      } else {
        while (pos < stop) {
          const Choice c = parser.Best(pos);
          if (c.length > 0) {
            parser.Match(c.length, c.distance);
            pos += c.length;
            if (c.length > settings.insertLimit) finder_.SkipTo(pos);
          } else {
            parser.Literal(bytes[pos]);
            ++pos;
          }
        }
      }
    }
    if (complete) break;
    const size_t shift = finder_.Slide(pos);
    pos -= shift;
    start -= static_cast<int64_t>(shift);
    parser.Shift(shift);
  }
  flush();
  finder_.InsertUpTo(pos);
  return parser.Finish();
}

}  // namespace ace::writer
