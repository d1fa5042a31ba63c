// The blocked method's filters on the encoder side: x86 call and jump translation (EXE)
// and byte-plane differencing (DELTA), and the choice of where to use them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/acelib/writer/LzEncoder.h"

namespace ace::writer {

namespace mode {
constexpr unsigned kLz77 = 0;
constexpr unsigned kDelta = 1;
constexpr unsigned kExe = 2;
}  // namespace mode

// The most bytes one DELTA section may carry. The length field has 17 bits, but the
// original reader hangs on blocks longer than 64 KiB.
constexpr size_t kMaxDeltaSection = size_t{1} << 16;

// What the LZ layer codes for a member, and where the mode switches go. No sections
// means a plain LZ77 stream.
struct FilterPlan {
  std::vector<uint8_t> bytes;
  std::vector<ModeSection> sections;
};

// Replaces the operands of E8 (32 bits) and E9 (16 bits) opcodes in data[0, end) by
// operand + position, scanning exactly as the decoder does (an opcode needs four bytes
// after it inside the range). The decoder's inverse is applied to the same range.
void ExeTranslate(std::span<uint8_t> data, size_t end);

// The LZ-layer bytes of one DELTA block: planes of `distance` interleaved bytes, each
// byte replaced by its difference to the one before, starting from *running, which is
// left at the last byte for the next block of the member.
void DeltaEncode(std::span<const uint8_t> block, unsigned distance, uint8_t* running, std::span<uint8_t> out);

// Decides whether filters help a member and plans them. An empty plan.sections means
// the member is best coded as a plain LZ77 stream.
FilterPlan PlanFilters(std::span<const uint8_t> data);

}  // namespace ace::writer
