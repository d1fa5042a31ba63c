// The blocked method's filters on the encoder side: x86 call and jump translation (EXE)
// and byte-plane differencing (DELTA), and the choice of where to use them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/acelib/format/Layout.h"
#include "platform/acelib/writer/LzEncoder.h"

namespace ace::writer {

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

// The same plan from one pass over a member of `size` bytes that `read` supplies, so
// that the member need not be held: the sections alone.
std::vector<ModeSection> PlanFilterSections(uint64_t size, const ByteReader& read);

// Applies planned sections to a member's bytes as the encoder asks for them.
class FilterStream {
 public:
  FilterStream(uint64_t size, const ByteReader& read, std::span<const ModeSection> sections);
  // Fills `out` whole unless the member ends first.
  size_t Read(std::span<uint8_t> out);

 private:
  void Refill();

  uint64_t size_;
  const ByteReader& read_;
  std::span<const ModeSection> sections_;
  bool exe_ = false;
  uint64_t exeEnd_ = 0;
  uint64_t scan_ = 0;     // EXE: the next position the translation looks at
  size_t next_ = 0;       // DELTA: the next section
  uint8_t running_ = 0;   // DELTA: carried from block to block
  uint64_t fed_ = 0;      // bytes read from the member
  uint64_t base_ = 0;     // member offset of buffer_[0]
  size_t taken_ = 0;      // of buffer_, handed out already
  size_t ready_ = 0;      // of buffer_, final
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> raw_;
};

}  // namespace ace::writer
