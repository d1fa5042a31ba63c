// The encoder's history: a sliding buffer over everything the archive's members have
// fed it, indexed by short prefixes. One finder lives for the whole archive so that solid
// members can refer back into earlier members; a non-solid member simply sets its own
// start as the lowest position a match may use.
//
// Three indexes: hash chains link every position to the previous one with the same prefix
// and allow deep searches, but each step is a dependent load from a large table. Rows
// keep the newest sixteen positions per hash together with an eight-bit check of the
// prefix, so a search touches one row and only the history bytes that likely match; the
// row table is kept small enough to stay in the cache, which matters more for speed than
// the matches a larger one would keep. Rows serve the fast levels.
//
// A binary tree per hash orders the earlier positions by the bytes that follow them, so
// that a search descends towards the longest matches instead of visiting every position
// with the same prefix; entering a position and searching from it are one descent. It
// serves the best level, where a chain walk spends most of its time waiting for memory.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace ace::writer {

constexpr unsigned kMaxMatch = 259;

struct MatchSearch {
  unsigned depth;       // candidates examined at most
  unsigned niceLength;  // stop searching once a match this long is found
};

enum class MatchIndex {
  kChains3,  // chains over three-byte prefixes: finds short matches too
  kChains4,  // chains over four-byte prefixes
  kRows4,    // rows over four-byte prefixes
  kTree3,    // binary trees over three-byte prefixes
};

class MatchFinder {
 public:
  // The tree index searches (and so enters positions) with `search` whatever is asked.
  MatchFinder(unsigned windowBits, MatchIndex index, const MatchSearch& search = {0, 0});

  size_t WindowSize() const { return window_; }

  // Positions are offsets into Data(); Slide() moves them down.
  const uint8_t* Data() const { return buffer_.data(); }
  size_t Size() const { return size_; }

  // Appends as many of the bytes as fit and returns how many were taken.
  size_t Append(std::span<const uint8_t> bytes);
  // The same without a copy: up to `most` bytes go straight into Room(most), then Commit
  // says how many were put there.
  std::span<uint8_t> Room(uint64_t most) {
    const size_t n = capacity_ - size_ < most ? capacity_ - size_ : static_cast<size_t>(most);
    return {buffer_.data() + size_, n};
  }
  void Commit(size_t n) { size_ += n; }

  // Discards history no longer reachable from `position` if the buffer is full; returns
  // the amount every position moved down (0 if nothing moved).
  size_t Slide(size_t position);

  // Enters every position below `end` (that has enough bytes to hash) into the index.
  void InsertUpTo(size_t end);

  // Enters the positions up to `position`, then calls visit as Candidates does.
  template <typename Visit>
  void Search(size_t position, size_t lowest, unsigned limit, const MatchSearch& search, Visit&& visit);

  // Leaves the positions below `end` out of the index (inside a long match, where
  // entering them costs more than they are likely to be worth).
  void SkipTo(size_t end) {
    if (end > inserted_) inserted_ = end;
  }

  // Length of the common prefix of `a` and `b`, at most `limit`.
  unsigned MatchLength(size_t a, size_t b, unsigned limit, unsigned known = 0) const {
    const uint8_t* pa = buffer_.data() + a;
    const uint8_t* pb = buffer_.data() + b;
    unsigned n = known;
    while (n < limit) {
      uint64_t x;
      uint64_t y;
      std::memcpy(&x, pa + n, 8);
      std::memcpy(&y, pb + n, 8);
      if (x != y) {
        if constexpr (std::endian::native == std::endian::little) {
          n += static_cast<unsigned>(std::countr_zero(x ^ y)) / 8;
        } else {
          while (pa[n] == pb[n]) ++n;
        }
        return n < limit ? n : limit;
      }
      n += 8;
    }
    return limit;
  }

  // Whether the two bytes at `a` and `b` agree (a cheap test before MatchLength).
  bool SameTwo(size_t a, size_t b) const {
    return buffer_[a] == buffer_[b] && buffer_[a + 1] == buffer_[b + 1];
  }

  // Calls visit(distance, length) for indexed earlier positions within the window and
  // not below `lowest` whose match is longer than that of every candidate before,
  // nearest first; visit returns false to stop. `position` must be inserted already.
  template <typename Visit>
  void Candidates(size_t position, size_t lowest, unsigned limit, const MatchSearch& search, Visit&& visit) const;

 private:
  static constexpr size_t kSlack = 16;  // lets comparisons load whole words near the end
  static constexpr unsigned kRowSize = 16;

  struct Row {
    uint8_t checks[kRowSize];
    uint32_t links[kRowSize];  // position + 1, 0 for none
  };

  static uint32_t Load32(const uint8_t* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  }
  uint32_t Hash(size_t position) const {
    const uint8_t* p = buffer_.data() + position;
    const uint64_t v = prefix_ == 4 ? Load32(p) : (Load32(p) & 0xFFFFFFu);
    return static_cast<uint32_t>((v * 0x9E3779B97F4A7C15ull) >> 32);
  }

  // Enters `position` into its tree, not searching below `lowest`; with `record`, the
  // matches longer than any before go to found_, nearest first.
  void Descend(size_t position, size_t lowest, bool record);

  // Tracks the best length so far and rejects most shorter candidates by comparing the
  // four bytes that end where a longer match would have to go on.
  class Gate;

  size_t window_;
  size_t capacity_;
  unsigned prefix_;
  bool rows_;
  unsigned hashBits_;
  std::vector<uint8_t> buffer_;
  size_t size_ = 0;
  size_t inserted_ = 0;
  std::vector<uint32_t> head_;  // chains: position + 1 of the newest entry per hash, 0 for none
  std::vector<uint32_t> prev_;  // chains: the previous entry, indexed by position mod window
  std::vector<Row> table_;      // rows
  std::vector<uint8_t> next_;   // rows: where each row's next entry goes
  // trees: two links per position mod window, to the subtrees of smaller and of larger
  // byte strings; the roots are in head_
  std::vector<uint32_t> tree_;
  MatchSearch treeSearch_;
  struct Found {
    uint32_t distance;
    uint32_t length;
  };
  std::vector<Found> found_;
};

class MatchFinder::Gate {
 public:
  Gate(const uint8_t* data, size_t position, unsigned best) : data_(data), position_(position) { Set(best); }

  unsigned best() const { return best_; }
  bool MayBeat(size_t candidate) const { return (Load32(data_ + candidate + at_) & mask_) == tail_; }
  void Set(unsigned best) {
    best_ = best;
    at_ = best >= 3 ? best - 3 : 0;
    mask_ = best >= 3 ? 0xFFFFFFFFu : 0xFFFFFFu;
    tail_ = Load32(data_ + position_ + at_) & mask_;
  }

 private:
  const uint8_t* data_;
  size_t position_;
  unsigned best_ = 0;
  size_t at_ = 0;
  uint32_t mask_ = 0;
  uint32_t tail_ = 0;
};

template <typename Visit>
void MatchFinder::Search(size_t position, size_t lowest, unsigned limit, const MatchSearch& search, Visit&& visit) {
  if (tree_.empty()) {
    InsertUpTo(position + 1);
    Candidates(position, lowest, limit, search, visit);
    return;
  }
  for (size_t p = inserted_; p < position; ++p) Descend(p, lowest, false);
  found_.clear();
  if (position >= inserted_) {
    Descend(position, lowest, true);
    inserted_ = position + 1;
  }
  unsigned best = prefix_ - 1;
  for (const Found& f : found_) {
    const unsigned length = f.length < limit ? f.length : limit;
    if (length <= best) continue;
    if (!visit(size_t{f.distance}, length) || length >= search.niceLength || length >= limit) return;
    best = length;
  }
}

template <typename Visit>
void MatchFinder::Candidates(size_t position, size_t lowest, unsigned limit, const MatchSearch& search,
                             Visit&& visit) const {
  if (limit < prefix_ || position + prefix_ > size_) return;
  const uint8_t* data = buffer_.data();
  size_t floor = position > window_ ? position - window_ : 0;
  if (lowest > floor) floor = lowest;
  Gate gate(data, position, prefix_ - 1);
  unsigned depth = search.depth;

  if (rows_) {
    const uint32_t h = Hash(position);
    const Row& row = table_[h >> (32 - hashBits_)];
    const auto check = static_cast<uint8_t>(h >> (24 - hashBits_));
    // One bit per slot whose check byte matches, found eight bytes at a time.
    uint32_t hits = 0;
    for (unsigned half = 0; half < 2; ++half) {
      uint64_t v = 0;
      for (unsigned b = 0; b < 8; ++b) v |= static_cast<uint64_t>(row.checks[half * 8 + b]) << (8 * b);
      const uint64_t t = v ^ (0x0101010101010101ull * check);
      const uint64_t zero = ~(((t & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | t | 0x7F7F7F7F7F7F7F7Full);
      for (unsigned b = 0; b < 8; ++b) hits |= static_cast<uint32_t>((zero >> (8 * b + 7)) & 1) << (half * 8 + b);
    }
    // Rotate so that the newest slot is the highest bit, then gather newest first and
    // request every candidate's bytes before comparing any, so that their cache misses
    // overlap instead of queueing.
    const unsigned newest = next_[h >> (32 - hashBits_)];
    hits = ((hits >> newest) | (hits << (kRowSize - newest))) & 0xFFFFu;
    size_t candidates[kRowSize];
    unsigned count = 0;
    while (hits != 0 && count < depth) {
      const unsigned j = 31u - static_cast<unsigned>(__builtin_clz(hits));
      hits &= ~(1u << j);
      const uint32_t link = row.links[(newest + j) & (kRowSize - 1)];
      if (link == 0 || link - 1 >= position) continue;
      if (link - 1 < floor) break;
      candidates[count++] = link - 1;
      __builtin_prefetch(data + link - 1);
    }
    for (unsigned k = 0; k < count; ++k) {
      const size_t candidate = candidates[k];
      if (!gate.MayBeat(candidate)) continue;
      const unsigned length = MatchLength(candidate, position, limit);
      if (length <= gate.best()) continue;
      if (!visit(position - candidate, length) || length >= search.niceLength || length >= limit) return;
      gate.Set(length);
    }
    return;
  }

  const size_t ring = window_ - 1;
  uint32_t link = prev_[position & ring];
  for (; depth > 0 && link != 0; --depth) {
    const size_t candidate = link - 1;
    if (candidate < floor) break;
    // At exactly one window back the chain slot already belongs to `position`.
    link = candidate + window_ > position ? prev_[candidate & ring] : 0;
    if (!gate.MayBeat(candidate)) continue;
    const unsigned length = MatchLength(candidate, position, limit);
    if (length <= gate.best()) continue;
    if (!visit(position - candidate, length) || length >= search.niceLength || length >= limit) return;
    gate.Set(length);
  }
}

}  // namespace ace::writer
