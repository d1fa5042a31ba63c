/*
 * Drives the compression of a member: it feeds input through the match finder's sliding buffer and
 * lets a Parser choose and code literals and matches. The in-memory Encode wraps the streaming one
 * with a SpanReader and a collecting writer. The streaming loop alternates between filling the
 * buffer, parsing up to a limit or section start, and sliding. The finder and the prices outlive a
 * call, which is how a later member can profit from earlier ones.
 */
#include "platform/acelib/writer/LzEncoder.h"

#include <algorithm>

#include "platform/acelib/writer/AceWriter.h"
#include "platform/acelib/writer/LzParser.h"

namespace ace::writer {

// The read position lives in the closure, so a copy of the reader advances on its own. At the end
// it returns fewer bytes than asked, then 0.
ByteReader SpanReader(std::span<const uint8_t> bytes) {
  return [bytes, at = size_t{0}](std::span<uint8_t> out) mutable {
    const size_t n = std::min(out.size(), bytes.size() - at);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, out.begin());
    at += n;
    return n;
  };
}

LzSettings LevelSettings(int level) {
  switch (level) {
    case 1: return {LzParse::kGreedy, {4, 32}, 0, MatchIndex::kRows4, 16};
    case 2: return {LzParse::kGreedy, {16, 64}, 0, MatchIndex::kRows4, 32};
    case 3: return {LzParse::kLazy, {8, 128}, 32, MatchIndex::kRows4, kMaxMatch};
    case 4: return {LzParse::kOptimal, {16, 64}, 0, MatchIndex::kRows4, kMaxMatch};
    // The tree finds the longer matches that deep chain walks found with less depth.
    default: return {LzParse::kOptimal, {32, 128}, 0, MatchIndex::kTree3, kMaxMatch};
  }
}

LzEncoder::LzEncoder(unsigned windowBits, const LzSettings& settings)
    : finder_(windowBits, settings.index, settings.search), settings_(settings), prices_(std::make_unique<Prices>()) {}

// Defined here because Prices is only forward-declared in the header and unique_ptr needs the full
// type to delete it.
LzEncoder::~LzEncoder() = default;

std::vector<uint8_t> LzEncoder::Encode(std::span<const uint8_t> data, bool shareHistory,
                                      std::span<const ModeSection> sections) {
  std::vector<uint8_t> out;
  Encode(data.size(), SpanReader(data), shareHistory, sections,
         [&](std::span<const uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); });
  return out;
}

void LzEncoder::Encode(uint64_t size, const ByteReader& read, bool shareHistory,
                       std::span<const ModeSection> sections, const ByteWriter& write) {
  const LzSettings& settings = settings_;
  size_t pos = finder_.Size();
  // Member offsets become buffer positions by adding `start`, which slides with them.
  int64_t start = static_cast<int64_t>(pos);
  const auto at = [&](size_t offset) { return static_cast<size_t>(start + static_cast<int64_t>(offset)); };
  size_t next = 0;  // the next section to switch to
  const auto sectionEnd = [&] { return at(next < sections.size() ? sections[next].start : static_cast<size_t>(size)); };
  Parser parser(finder_, settings, *prices_, shareHistory ? 0 : pos, sectionEnd(), write);
  const uint8_t* bytes = finder_.Data();

  bool pending = false;  // the byte before pos is not coded yet
  Choice previous;       // a match starting at that byte, if any
  // Codes the byte that the lazy parse holds back. It has to run before a mode switch, so that the
  // byte is coded ahead of the switch.
  const auto flush = [&] {
    if (!pending) return;
    if (previous.length > 0)
      parser.Match(previous.length, previous.distance);
    else
      parser.Literal(bytes[pos - 1]);
    pending = false;
    previous = {};
  };

  uint64_t fed = 0;
  while (true) {
    const std::span<uint8_t> room = finder_.Room(size - fed);
    if (read(room) != room.size()) throw Error(ErrorKind::kInputChanged, "the input ended early");
    finder_.Commit(room.size());
    fed += room.size();
    const bool complete = fed == size;
    // Until the input is complete, parsing stops short of the buffered end, so that a match of
    // full length can be compared within bytes already read.
    const size_t limit = complete ? finder_.Size() : finder_.Size() - kMaxMatch - 8;
    while (true) {
      // Equality is enough because the parser's end keeps matches from crossing a section start,
      // so pos lands on it. SetEnd must follow the increment, as sectionEnd looks at next.
      while (next < sections.size() && pos == at(sections[next].start)) {
        flush();
        parser.Switch(sections[next]);
        ++next;
        parser.SetEnd(sectionEnd());
      }
      const size_t stop = std::min(limit, sectionEnd());
      if (pos >= stop) break;
      if (settings.parse == LzParse::kOptimal) {
        while (pos < stop) pos = parser.Optimal(pos, stop);
      } else if (settings.parse == LzParse::kLazy) {
        while (pos < stop) {
          // A held match of lazyLimit or more skips the search; the empty choice lets it win.
          const Choice current = previous.length >= settings.lazyLimit ? Choice{} : parser.Best(pos);
          if (previous.length > 0 && previous.score >= current.score) {
            parser.Match(previous.length, previous.distance);
            // The held match began at pos - 1: with length 5 from 100, pos goes from 101 to 105.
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
    // pos, start and the parser's bounds are buffer positions and must all move by the same shift.
    const size_t shift = finder_.Slide(pos);
    pos -= shift;
    start -= static_cast<int64_t>(shift);
    parser.Shift(shift);
  }
  flush();
  // Indexes the positions up to the member's end, so that a later member sharing history can find
  // them.
  finder_.InsertUpTo(pos);
  parser.Finish();
}

}  // namespace ace::writer
