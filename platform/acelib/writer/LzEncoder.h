// LZ77 compression of members (ACE 1.0, and the LZ layer of the ACE 2.0 blocked method):
// parsing into literals, new matches and repeats of recent distances, coded by BlockCoder.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/acelib/writer/BlockCoder.h"
#include "platform/acelib/writer/MatchFinder.h"

namespace ace::writer {

using ByteReader = std::function<size_t(std::span<uint8_t>)>;

// Reads the bytes in order; they must outlive the reader.
ByteReader SpanReader(std::span<const uint8_t> bytes);

// A switch of the blocked method at a member offset: the mode id and the parameter bits
// that follow it.
struct ModeSection {
  size_t start;
  unsigned mode;
  uint32_t parameters = 0;
  unsigned parameterBits = 0;
};

enum class LzParse {
  kGreedy,   // take the best match at each position
  kLazy,     // unless the next position has a better one
  kOptimal,  // the cheapest path through a few thousand positions at a time
};

// How hard the parser looks for matches. The optimal parse takes a match of the search's
// nice length as it is.
struct LzSettings {
  LzParse parse;
  MatchSearch search;
  unsigned lazyLimit;     // lazy: a match this long is taken without trying the next position
  MatchIndex index;
  unsigned insertLimit;   // greedy: positions inside a longer match stay out of the index
};

// The settings of levels 1 (fastest) to 5 (best).
LzSettings LevelSettings(int level);

class LzEncoder {
 public:
  // The window is 2^windowBits bytes.
  LzEncoder(unsigned windowBits, const LzSettings& settings);
  ~LzEncoder();

  // Compresses one member into a word-padded stream. With `shareHistory` (solid
  // archives) matches may reach back into the bytes of earlier members. `sections`
  // switches the blocked method's mode at the given offsets (increasing, each inside
  // the member); no match crosses one. The data are the bytes the decoder's LZ layer
  // produces, that is, after any EXE or DELTA transform.
  std::vector<uint8_t> Encode(std::span<const uint8_t> data, bool shareHistory,
                              std::span<const ModeSection> sections = {});

  // The same for a member of `size` bytes that `read` supplies in pieces (filling each
  // span it is given), the stream going to `write` block by block as it is made.
  void Encode(uint64_t size, const ByteReader& read, bool shareHistory, std::span<const ModeSection> sections,
              const ByteWriter& write);

 private:
  MatchFinder finder_;
  LzSettings settings_;
  std::unique_ptr<class Prices> prices_;  // of the symbols coded lately, kept across members
};

}  // namespace ace::writer
