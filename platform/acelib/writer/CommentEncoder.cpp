#include "platform/acelib/writer/CommentEncoder.h"

#include <algorithm>
#include <array>

#include "platform/acelib/writer/BitWriter.h"
#include "platform/acelib/writer/Huffman.h"
#include "platform/acelib/writer/TableWriter.h"

namespace ace::writer {
namespace {

constexpr unsigned kSymbols = 285;  // 256 literals and copies of 2..30 bytes
constexpr unsigned kMinCopy = 2;
constexpr unsigned kMaxCopy = 30;
constexpr unsigned kMaxLength = 11;

}  // namespace

std::vector<uint8_t> EncodeComment(std::string_view text) {
  const auto* t = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = std::min(text.size(), kMaxCommentLength);

  // The decoder looks up a source position once per symbol, from the two bytes before
  // it; a copy from there is worth it when at least two bytes agree.
  std::array<uint32_t, 511> table{};
  std::vector<uint16_t> symbols;
  for (size_t out = 0; out < n;) {
    size_t copy = 0;
    if (out >= 2) {
      const unsigned h = t[out - 1] + t[out - 2];
      const size_t source = table[h];
      table[h] = static_cast<uint32_t>(out);
      const size_t most = std::min<size_t>(kMaxCopy, n - out);
      while (copy < most && t[source + copy] == t[out + copy]) ++copy;
    }
    if (copy >= kMinCopy) {
      symbols.push_back(static_cast<uint16_t>(254 + copy));
      out += copy;
    } else {
      symbols.push_back(t[out]);
      ++out;
    }
  }

  std::array<uint32_t, kSymbols> counts{};
  for (uint16_t s : symbols) ++counts[s];
  const CodeTable codes = BuildCodeTable(counts, kMaxLength);
  BitWriter bits;
  bits.Put(static_cast<uint32_t>(n), 15);
  WriteCodeLengths(bits, codes.lengths);
  for (uint16_t s : symbols) bits.Put(codes.codes[s].bits, codes.codes[s].length);
  return bits.Finish();
}

}  // namespace ace::writer
