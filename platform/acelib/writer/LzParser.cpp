/*
 * Chooses literals and matches and passes them to the block coder. Best scores candidates with
 * fixed bit costs for the greedy and lazy parses, while Optimal finds the cheapest path through a
 * segment using adaptive Prices and then emits it. Both routes code through Literal and Match,
 * which also update the symbol counts, and Match updates the repeat history. The coded order
 * therefore matters: the history must move in step with the decoder's.
 */
#include "platform/acelib/writer/LzParser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace ace::writer {
namespace {

// Rough bit costs for the greedy and lazy parsers.
constexpr int kLiteralBits = 7;
constexpr int kSymbolBits = 8;
constexpr int kLengthBits = 4;

// Positions the optimal parser plans at once; its prices follow the coded symbols from
// one segment to the next.
constexpr size_t kSegment = 4096;

constexpr uint32_t kUnreached = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kBit = 16;  // prices are in sixteenths of a bit
constexpr uint32_t kAgeAt = 1 << 16;

// An unseen symbol is priced as if seen once, plus two bits: in a total of 1024, a count of 1
// costs 10 bits (160) and a count of 0 costs 12 bits (192). The clamp keeps costs between 1 and 15
// bits.
uint32_t PriceOf(uint32_t count, uint32_t total) {
  const double p = std::max(count, 1u) / static_cast<double>(total);
  const double bits = std::min(15.0, std::max(1.0, -std::log2(p) + (count == 0 ? 2.0 : 0.0)));
  return static_cast<uint32_t>(bits * kBit);
}

// The top set bit is implied by the symbol, so it is not sent: x = 1000 has width 10 and 9 extra
// bits; x of 0 or 1 has none.
unsigned ExtraBits(uint32_t x) {
  const auto b = static_cast<unsigned>(std::bit_width(x));
  return b >= 2 ? b - 1 : 0;
}

}  // namespace

Prices::Prices() {
  // Before anything is coded: every byte about as likely, repeats and short lengths
  // more likely than the rest.
  main_.fill(0);
  for (unsigned s = 0; s < 256; ++s) main_[s] = 4;
  for (unsigned s = 256; s < 260; ++s) main_[s] = 24;
  for (unsigned s = 260; s < 283; ++s) main_[s] = 8;
  for (unsigned s = 0; s < kLengthSymbols; ++s) length_[s] = s < 16 ? 32 - 2 * s : 1;
  Update();
}

void Prices::Update() {
  uint32_t mainTotal = 0;
  uint32_t lengthTotal = 0;
  for (uint32_t c : main_) mainTotal += c;
  for (uint32_t c : length_) lengthTotal += c;
  for (unsigned s = 0; s < kMainSymbols; ++s) mainPrice_[s] = PriceOf(main_[s], mainTotal);
  for (unsigned s = 0; s < kLengthSymbols; ++s) lengthPrice_[s] = PriceOf(length_[s], lengthTotal);
  // Halving makes recent symbols count for more. Rounding up keeps a seen symbol from falling back
  // to 0. The main total alone triggers it for both tables.
  if (mainTotal > kAgeAt) {
    for (uint32_t& c : main_) c = (c + 1) / 2;
    for (uint32_t& c : length_) c = (c + 1) / 2;
  }
}

Parser::Parser(MatchFinder& finder, const LzSettings& settings, Prices& prices, size_t lowest, size_t end,
               ByteWriter output)
    : finder_(finder), settings_(settings), prices_(prices), lowest_(lowest), end_(end), coder_(std::move(output)) {}

// The score is the literal bits a match saves less its estimated cost. A length of 6 at x = 1000
// scores 42 - (8 + 4 + 9) = 21. Replacement needs a strictly higher score, so the repeats, tried
// first, win ties.
Choice Parser::Best(size_t pos) {
  Choice best;
  // Ending at end_ keeps a match inside the current section, and reach keeps its source at or
  // above lowest_.
  const unsigned limit = static_cast<unsigned>(std::min<size_t>(kMaxMatch, end_ - pos));
  const size_t reach = std::min(pos - lowest_, finder_.WindowSize());
  for (unsigned k = 0; k < 4; ++k) {
    const size_t distance = size_t{history_.x[k]} + 1;
    if (distance > reach) continue;
    // The length symbol runs from 0 to 255 above the shortest length, which gives the tops 257 and
    // 258.
    const unsigned shortest = k < 2 ? 2 : 3;
    const unsigned longest = std::min(limit, k < 2 ? 257u : 258u);
    if (longest < shortest || !finder_.SameTwo(pos - distance, pos)) continue;
    const unsigned length = finder_.MatchLength(pos - distance, pos, longest);
    if (length < shortest) continue;
    const int score = static_cast<int>(length) * kLiteralBits - (kSymbolBits + kLengthBits - (k == 0 ? 2 : 0));
    if (score > best.score) best = {length, static_cast<uint32_t>(distance), score};
  }
  finder_.Search(pos, lowest_, limit, settings_.search, [&](size_t distance, unsigned length) {
    const auto x = static_cast<uint32_t>(distance - 1);
    const unsigned base = NewMatchBase(x);
    // A new match has a minimum length that depends on its distance; shorter ones cannot be coded.
    if (length < base) return true;
    length = std::min(length, base + 255);
    const int score = static_cast<int>(length) * kLiteralBits -
                      static_cast<int>(kSymbolBits + kLengthBits + ExtraBits(x));
    if (score > best.score) best = {length, static_cast<uint32_t>(distance), score};
    return true;
  });
  return best;
}

void Parser::Literal(uint8_t byte) {
  coder_.Literal(byte);
  prices_.CountMain(byte);
}

void Parser::Match(unsigned length, uint32_t distance) {
  const uint32_t x = distance - 1;
  // A result of 4 means that no repeat slot can code this distance at this length.
  const unsigned k = history_.RepeatOf(x, length);
  if (k < 4) {
    const unsigned symbol = length - (k < 2 ? 2 : 3);
    coder_.Match(256 + k, 0, 0, symbol);
    prices_.CountMain(256 + k);
    prices_.CountLength(symbol);
  } else {
    const auto bits = static_cast<unsigned>(std::bit_width(x));
    const unsigned extraBits = ExtraBits(x);
    const unsigned symbol = length - NewMatchBase(x);
    // For distance 1001, x is 1000: the symbol is 260 + 10 and the nine extra bits hold 1000 - 512
    // = 488.
    coder_.Match(260 + bits, extraBits > 0 ? x - (1u << extraBits) : 0, extraBits, symbol);
    prices_.CountMain(260 + bits);
    prices_.CountLength(symbol);
  }
  // Applied after coding, because RepeatOf must see the history as it stood before this match.
  history_.Apply(x, length);
}

// Offers relax the prices of match lengths at pos, repeats first, and returns the longest one
// offered. It uses the history of the path being planned, not history_, which is still at the
// segment's start.
template <typename Relax>
Parser::Longest Parser::Matches(size_t pos, unsigned limit, const DistanceHistory& history, Relax&& relax) {
  Longest longest;  // the first source of the longest length relaxed
  const auto reached = [&](unsigned length, size_t distance) {
    if (length > longest.length) longest = {length, static_cast<uint32_t>(distance)};
  };
  const size_t reach = std::min(pos - lowest_, finder_.WindowSize());
  for (unsigned k = 0; k < 4; ++k) {
    const size_t distance = size_t{history.x[k]} + 1;
    if (distance > reach) continue;
    const unsigned shortest = k < 2 ? 2 : 3;
    const unsigned top = std::min(limit, shortest + 255);
    if (top < shortest || !finder_.SameTwo(pos - distance, pos)) continue;
    const unsigned length = finder_.MatchLength(pos - distance, pos, top);
    if (length < shortest) continue;
    const uint32_t symbol = prices_.Main(256 + k);
    for (unsigned l = shortest; l <= length; ++l)
      relax(l, static_cast<uint32_t>(distance), symbol + prices_.Length(l - shortest));
    reached(length, distance);
  }
  unsigned priced = 1;  // shorter lengths have a nearer, cheaper candidate
  finder_.Search(pos, lowest_, limit, settings_.search, [&](size_t distance, unsigned length) {
    const auto x = static_cast<uint32_t>(distance - 1);
    const unsigned base = NewMatchBase(x);
    const unsigned top = std::min(length, base + 255);
    // Only lengths beyond those already handled are priced: after a candidate of length 5, one of
    // length 9 adds 6 to 9, provided its base allows them.
    const unsigned from = std::max(priced + 1, base);
    if (from <= top && history.RepeatOf(x, top) == 4) {
      const uint32_t symbol = prices_.Main(260 + std::bit_width(x)) + ExtraBits(x) * kBit;
      for (unsigned l = from; l <= top; ++l)
        relax(l, static_cast<uint32_t>(distance), symbol + prices_.Length(l - base));
      reached(top, distance);
    }
    priced = std::max(priced, top);
    return true;
  });
  return longest;
}

// A forward shortest-path search: nodes_[j] holds the cheapest known way to reach pos + j, with
// the last step taken and the repeat history it leaves. Needs pos below stop. The result is at
// most pos + kSegment, unless a long match ends the segment early; that match may pass stop but
// not end_.
size_t Parser::Optimal(size_t pos, size_t stop) {
  const uint8_t* bytes = finder_.Data();
  const size_t n = std::min(stop - pos, kSegment);
  // A match from the last planned position can reach up to kMaxMatch beyond it, so those nodes
  // must exist and be reset too.
  nodes_.resize(kSegment + kMaxMatch + 1);
  for (size_t j = 0; j <= n + kMaxMatch; ++j) nodes_[j].price = kUnreached;
  nodes_[0] = {0, 0, 0, history_};

  for (size_t i = 0; i < n; ++i) {
    const Node here = nodes_[i];
    const size_t p = pos + i;
    const auto relax = [&](unsigned length, uint32_t distance, uint32_t price) {
      Node& there = nodes_[i + length];
      const uint32_t total = here.price + price;
      if (total >= there.price) return;
      there.price = total;
      there.length = static_cast<uint16_t>(length);
      there.distance = distance;
      // Each path has its own repeats, and they decide what later matches cost. Only the cheapest
      // path's history survives at a node.
      there.history = here.history;
      there.history.Apply(distance - 1, length);
    };
    Node& next = nodes_[i + 1];
    // The literal step reaches every next node, so no node is expanded while its price is still
    // kUnreached and the sums cannot wrap.
    const uint32_t literal = here.price + prices_.Main(bytes[p]);
    if (literal < next.price) next = {literal, 0, 0, here.history};

    const unsigned limit = static_cast<unsigned>(std::min<size_t>(kMaxMatch, end_ - p));
    const auto [longestLength, longestDistance] = Matches(p, limit, here.history, relax);
    // A long match is taken as it is: planning through it gains next to nothing and
    // costs a price for every length it covers.
    if (longestLength >= settings_.search.niceLength) {
      // The path up to i goes out first, which brings history_ to the state that the long match
      // was chosen under.
      EmitPath(pos, i);
      Match(longestLength, longestDistance);
      prices_.Update();
      return p + longestLength;
    }
  }
  // Paths that overshoot n are dropped; the one emitted ends exactly at pos + n, where the next
  // segment starts with fresh prices.
  EmitPath(pos, n);
  prices_.Update();
  return pos + n;
}

// Nodes record only the step that led to them, so the path is collected backwards from end and
// then coded in reverse. A length of 0 marks a literal, which steps back one byte.
void Parser::EmitPath(size_t pos, size_t end) {
  path_.clear();
  for (size_t j = end; j > 0;) {
    const Node& node = nodes_[j];
    path_.push_back({node.distance, node.length});
    j -= node.length == 0 ? 1 : node.length;
  }
  const uint8_t* bytes = finder_.Data();
  for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
    if (it->second == 0) {
      Literal(bytes[pos]);
      ++pos;
    } else {
      Match(it->second, it->first);
      pos += it->second;
    }
  }
}

}  // namespace ace::writer
