#include "platform/acelib/core/Decoder.h"

#include <algorithm>

#include "platform/acelib/core/BitReader.h"
#include "platform/acelib/core/Bytes.h"
#include "platform/acelib/core/Errors.h"
#include "platform/acelib/format/Layout.h"

namespace ace {
namespace {

using namespace format::mode;

constexpr size_t kMaxDeltaSection = (1u << 17) - 1;
// A run of EXE sections is translated lazily, so that the run's last mode applies, but
// never holds more than this before translating what it has.
constexpr size_t kExeHold = size_t{1} << 20;
constexpr size_t kStoredChunk = 256 * 1024;
// LZ output is handed on in parts of this size, while it is still in the processor's cache.
constexpr uint64_t kHandOnStep = 256 * 1024;

}  // namespace

void Decoder::DecodeMember(const MemberInfo& info, ByteInput& input, OutputSink& out) {
  // Folders and empty files add nothing to a solid history, whatever their flags say,
  // so they must not reset it either.
  if (info.size == 0) return;
  const int code = std::clamp(info.dictCode, 0, kMaxDictCode);
  window_.Prepare(size_t{1} << (10 + code), info.solid);
  if (info.method == 0)
    DecodeStored(info, input, out);
  else
    DecodeCompressed(info, input, out);
}

void Decoder::DecodeStored(const MemberInfo& info, ByteInput& input, OutputSink& out) {
  // Kept from entry to entry: allocating and clearing it costs more than a small entry's copy.
  if (stored_.empty()) stored_.resize(kStoredChunk);
  std::vector<uint8_t>& buf = stored_;
  uint64_t left = info.size;
  while (left > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, buf.size()));
    size_t got = 0;
    while (got < want) {
      const size_t n = input.Read(buf.data() + got, want - got);
      if (n == 0) throw DataError("stored data ends too early");
      got += n;
    }
    // Later entries of a solid chain may refer to stored bytes too.
    window_.Append(buf.data(), got);
    out.Write(buf.data(), got);
    left -= got;
  }
}

void Decoder::HandOn(uint64_t to, OutputSink& out) {
  if (to == flushed_) return;
  switch (mode_) {
    case kDelta:
      window_.Pieces(flushed_, to, [&](const uint8_t* p, size_t n) { deltaIn_.insert(deltaIn_.end(), p, p + n); });
      break;
    case kExe:
      window_.Pieces(flushed_, to, [&](const uint8_t* p, size_t n) { exeBuf_.insert(exeBuf_.end(), p, p + n); });
      if (exeBuf_.size() >= kExeHold) TranslateExe(out, false);
      break;
    default:
      window_.Pieces(flushed_, to, [&](const uint8_t* p, size_t n) { out.Write(p, n); });
  }
  flushed_ = to;
}

void Decoder::HandOnPart(uint64_t to, OutputSink& out, bool ends) {
  // A write that ends on a step's boundary (a switch read at once) still has to say so.
  if (to == flushed_) {
    if (ends && writeStart_ != flushed_) out.WritePart(window_.Ring(), 0, true);
    return;
  }
  // The write's parts end where its pieces would have: at the ring's end, and at its own.
  uint64_t at = flushed_;
  window_.Pieces(flushed_, to, [&](const uint8_t* p, size_t n) {
    at += n;
    out.WritePart(p, n, (at & window_.Mask()) == 0 || (at == to && ends));
  });
  flushed_ = to;
}

void Decoder::DecodeCompressed(const MemberInfo& info, ByteInput& input, OutputSink& out) {
  if (info.size == 0) return;
  BitReader bits(input);
  lz_.ResetMember();
  start_ = flushed_ = writeStart_ = window_.Pos();
  const uint64_t end = start_ + info.size;
  const uint64_t chunk = window_.RingSize() / 2;
  mode_ = kLz;
  deltaRunning_ = 0;
  deltaIn_.clear();
  exeBuf_.clear();
  exeScan_ = 0;
  const bool blocked = info.method == 2;
  if (info.method != 1 && !blocked) throw DataError("unknown method");

  while (window_.Pos() < end) {
    const uint64_t limit = std::min(end, writeStart_ + chunk);
    bool switched = false;
    switch (mode_) {
      case kLz: {
        // One write of up to limit, as in the other modes, handed on in steps.
        const uint64_t step = std::min(limit, window_.Pos() + kHandOnStep);
        switched = lz_.Decode(bits, window_, step, end, blocked) == LzLayer::Stop::kSwitch;
        const bool ends = switched || window_.Pos() == limit;
        HandOnPart(window_.Pos(), out, ends);
        if (ends) writeStart_ = window_.Pos();
        if (switched) SwitchMode(bits, out);
        continue;
      }
      case kExe:
        switched = lz_.Decode(bits, window_, limit, end, blocked) == LzLayer::Stop::kSwitch;
        break;
      case kDelta: {
        const uint64_t cap = std::min(end, deltaStart_ + kMaxDeltaSection);
        if (window_.Pos() < cap) {
          switched = lz_.Decode(bits, window_, std::min(limit, cap), cap, true) == LzLayer::Stop::kSwitch;
        } else {
          // The section is as long as a section can be: only a switch may follow.
          switched = lz_.Decode(bits, window_, cap + 1, cap + 1, true) == LzLayer::Stop::kSwitch;
          if (!switched) throw DataError("DELTA section too long");
        }
        break;
      }
      case kPic:
        switched = pic_.Decode(bits, window_, limit);
        break;
      default:
        switched = sound_.Decode(bits, window_, limit);
    }
    HandOn(window_.Pos(), out);
    writeStart_ = flushed_;
    if (switched) SwitchMode(bits, out);
  }
  FinishSection(out, true, kLz);
}

void Decoder::FinishSection(OutputSink& out, bool memberEnd, int nextMode) {
  if (mode_ == kDelta) FinishDelta(out);
  if (mode_ == kExe && (memberEnd || nextMode != kExe)) TranslateExe(out, true);
}

void Decoder::SwitchMode(BitReader& bits, OutputSink& out) {
  const int next = static_cast<int>(bits.Read(8));
  if (next > kPic) throw DataError("unknown compression mode");
  FinishSection(out, false, next);
  switch (next) {
    case kDelta:
      deltaDist_ = static_cast<int>(bits.Read(8));
      deltaLen_ = bits.Read(17);
      if (deltaDist_ == 0 || deltaLen_ == 0) throw DataError("bad DELTA parameters");
      deltaStart_ = window_.Pos();
      deltaIn_.clear();
      break;
    case kExe:
      exeMode_ = static_cast<int>(bits.Read(8));
      if (mode_ != kExe) {
        exeBuf_.clear();
        exeScan_ = 0;
        exeBase_ = flushed_ - start_;
      }
      break;
    case kPic:
      if (mode_ != kPic) pic_.Start(bits);
      break;
    case kLz:
      break;
    default:
      if (next != mode_)
        sound_.Start(next);
      else
        sound_.NewSection();
  }
  bits.CheckOverrun();
  mode_ = next;
}

void Decoder::FinishDelta(OutputSink& out) {
  const size_t len = deltaIn_.size();
  const size_t dist = static_cast<size_t>(deltaDist_);
  if (len < deltaLen_ || len % dist != 0) throw DataError("bad DELTA block");
  deltaOut_.resize(len);
  const size_t rows = len / dist;
  uint8_t r = deltaRunning_;
  size_t k = 0;
  for (size_t plane = 0; plane < dist; ++plane) {
    for (size_t row = 0; row < rows; ++row, ++k) {
      r = static_cast<uint8_t>(r + deltaIn_[k]);
      deltaOut_[row * dist + plane] = r;
    }
  }
  deltaRunning_ = r;
  deltaIn_.clear();
  if (len) out.Write(deltaOut_.data(), len);
}

void Decoder::TranslateExe(OutputSink& out, bool runEnd) {
  uint8_t* s = exeBuf_.data();
  const size_t len = exeBuf_.size();
  size_t i = exeScan_;
  while (i + 4 < len) {
    const uint32_t at = static_cast<uint32_t>(exeBase_ + i);
    if (s[i] == 0xE8 && exeMode_ != 0) {
      PutLe32(s + i + 1, Le32(s + i + 1) - at);
      i += 5;
    } else if (s[i] == 0xE8 || s[i] == 0xE9) {
      PutLe16(s + i + 1, static_cast<uint16_t>(Le16(s + i + 1) - at));
      i += 3;
    } else {
      ++i;
    }
  }
  // At a run's end the bytes the scan could not reach stay as they are.
  const size_t done = runEnd ? len : i;
  if (done) out.Write(s, done);
  exeBuf_.erase(exeBuf_.begin(), exeBuf_.begin() + static_cast<ptrdiff_t>(done));
  exeBase_ += done;
  exeScan_ = 0;  // the scan resumes at the first byte kept
}

}  // namespace ace
