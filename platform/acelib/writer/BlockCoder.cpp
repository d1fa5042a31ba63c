/*
 * Codes the collected tokens as one block in two passes. The first counts symbols to build the
 * code tables, and the second writes each token with those codes. Add starts a block when the
 * token list is full, and Finish writes the remainder.
 */
#include "platform/acelib/writer/BlockCoder.h"

#include <array>

#include "platform/acelib/writer/Huffman.h"
#include "platform/acelib/writer/TableWriter.h"

namespace ace::writer {

void BlockCoder::WriteBlock() {
  if (tokens_.empty()) return;
  std::array<uint32_t, kMainSymbols> mainCounts{};
  std::array<uint32_t, kLengthSymbols> lengthCounts{};
  for (const Token& t : tokens_) {
    ++mainCounts[t.main];
    // Must match the tokens that write a length code below, or a needed symbol could lack a code.
    if (t.main >= 256 && t.main != kModeSwitch) ++lengthCounts[t.lengthSymbol];
  }
  const CodeTable main = BuildCodeTable(mainCounts, kMaxCodeLength);
  const CodeTable lengths = BuildCodeTable(lengthCounts, kMaxCodeLength);
  WriteCodeLengths(out_, main.lengths);
  WriteCodeLengths(out_, lengths.lengths);
  out_.Put(static_cast<uint32_t>(tokens_.size()), 15);
  for (const Token& t : tokens_) {
    const Code& c = main.codes[t.main];
    out_.Put(c.bits, c.length);
    if (t.main < 256) continue;
    if (t.main == kModeSwitch) {
      // For a mode switch, extra is an index into switches_, so both lists are cleared together.
      const ModeSwitch& m = switches_[t.extra];
      out_.Put(m.mode, 8);
      out_.Put(m.parameters, m.parameterBits);
      continue;
    }
    out_.Put(t.extra, t.extraBits);
    const Code& l = lengths.codes[t.lengthSymbol];
    out_.Put(l.bits, l.length);
  }
  tokens_.clear();
  switches_.clear();
  // Bits short of a whole word stay in out_, and the next block continues right after them.
  if (output_) out_.Drain(output_);
}

std::vector<uint8_t> BlockCoder::Finish() {
  WriteBlock();
  std::vector<uint8_t> rest = out_.Finish();
  if (!output_) return rest;
  if (!rest.empty()) output_(rest);
  return {};
}

}  // namespace ace::writer
