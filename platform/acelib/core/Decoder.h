// Decodes entries of all three methods (stored, LZ77, blocked) into an output sink,
// keeping the LZ window across the entries of a solid chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/acelib/core/ByteInput.h"
#include "platform/acelib/core/LzLayer.h"
#include "platform/acelib/core/PicMode.h"
#include "platform/acelib/core/SoundMode.h"
#include "platform/acelib/core/Window.h"

namespace ace {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Receives the entry's bytes in order; throws OutputStopped to abandon the entry.
  virtual void Write(const uint8_t* data, size_t size) = 0;
  // One write handed on in parts as it is decoded, `ends` on its last part. A sink to
  // which it means nothing where a write ends may take each part as a write.
  virtual void WritePart(const uint8_t* data, size_t size, bool ends) {
    (void)ends;
    Write(data, size);
  }
};

struct MemberInfo {
  int method = 0;        // 0 stored, 1 LZ77, 2 blocked
  int dictCode = 0;      // dictionary of 2^(10 + dictCode) bytes
  uint64_t size = 0;     // original size
  bool solid = false;    // continues the history of the previous entries
};

class Decoder {
 public:
  // Throws DataError on damaged data, OutputStopped when the sink stops.
  void DecodeMember(const MemberInfo& info, ByteInput& input, OutputSink& out);

  // The largest dictionary code the format allows; larger codes are clamped to it.
  static constexpr int kMaxDictCode = 12;

 private:
  void DecodeStored(const MemberInfo& info, ByteInput& input, OutputSink& out);
  void DecodeCompressed(const MemberInfo& info, ByteInput& input, OutputSink& out);
  void SwitchMode(BitReader& bits, OutputSink& out);
  void FinishSection(OutputSink& out, bool memberEnd, int nextMode);
  void FinishDelta(OutputSink& out);
  void TranslateExe(OutputSink& out, bool runEnd);
  void HandOn(uint64_t to, OutputSink& out);
  void HandOnPart(uint64_t to, OutputSink& out, bool ends);

  Window window_;
  LzLayer lz_;
  SoundMode sound_;
  PicMode pic_;

  // Per-entry state of the blocked method.
  uint64_t start_ = 0;    // window position of the entry's first byte
  uint64_t flushed_ = 0;  // window bytes handed on so far
  uint64_t writeStart_ = 0;  // where the write being handed on in parts began
  int mode_ = 0;
  int deltaDist_ = 0;
  uint32_t deltaLen_ = 0;
  uint64_t deltaStart_ = 0;
  uint8_t deltaRunning_ = 0;
  std::vector<uint8_t> deltaIn_;
  std::vector<uint8_t> deltaOut_;
  int exeMode_ = 0;
  uint64_t exeBase_ = 0;  // entry offset of exeBuf_[0]
  size_t exeScan_ = 0;
  std::vector<uint8_t> exeBuf_;
  std::vector<uint8_t> stored_;  // the stored method's reading buffer
};

}  // namespace ace
