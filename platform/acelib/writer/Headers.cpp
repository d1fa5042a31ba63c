/*
 * Serialises main and file headers into little-endian byte vectors. Both encoders append their
 * fields in stored order to a Bytes buffer, whose Close then fills the reserved prefix with the
 * body's size and checksum. The two size functions work out the length without encoding, so a
 * field added to an encoder must be added there too. Wide picks the layout for both the file
 * header's encoder and its size function, which keeps them in agreement.
 */
#include "platform/acelib/writer/Headers.h"

#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/format/LittleEndian.h"

namespace ace::writer {
namespace {

// The buffer starts with kHeaderPrefix zero bytes, so fields can be appended before the size and
// checksum are known.
class Bytes {
 public:
  void U8(uint8_t v) { b_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  void Raw(const void* p, size_t n) {
    const auto* c = static_cast<const uint8_t*>(p);
    b_.insert(b_.end(), c, c + n);
  }

  // Fills in the size and checksum of a header whose body starts at offset 4.
  std::vector<uint8_t> Close() {
    // The body must fit the 16-bit size field. The checksum covers the body alone, and the move
    // leaves the buffer spent, so this is the last call on the object.
    const size_t body = b_.size() - format::kHeaderPrefix;
    format::PutLe16(b_.data() + format::kHeaderSize, static_cast<uint16_t>(body));
    format::PutLe16(b_.data() + format::kHeaderCrc, Crc16(b_.data() + format::kHeaderPrefix, body));
    return std::move(b_);
  }

 private:
  std::vector<uint8_t> b_ = std::vector<uint8_t>(format::kHeaderPrefix, 0);
};

// One large size widens both fields: originalSize 0x100000000 with packedSize 10 still takes the
// 64-bit layout.
bool Wide(const FileHeader& h) { return h.wide || h.originalSize > 0xFFFFFFFFu || h.packedSize > 0xFFFFFFFFu; }

}  // namespace

// The fields up to AV_SIZE, and AV_SIZE itself.
constexpr size_t kMainFixed = format::kHeaderPrefix + format::mainfield::kAvSize + 1;

size_t MainHeaderSize(const MainHeader& h) { return kMainFixed + (h.comment.empty() ? 0 : 2 + h.comment.size()); }

std::vector<uint8_t> EncodeMainHeader(const MainHeader& h) {
  Bytes b;
  uint16_t f = h.flags;
  // A comment follows the authenticity string, which is always present as its length
  // byte; flagging it as present (empty) keeps readers that trust the flag in step.
  if (!h.comment.empty()) f |= format::mainflag::kComment | format::mainflag::kAv;
  b.U8(format::kMainHeader);
  b.U16(f);
  b.Raw(format::kSignature, sizeof format::kSignature);
  b.U8(h.versionToExtract);
  b.U8(kVersionCreated);
  b.U8(kHostWin32);
  b.U8(h.volume);
  b.U32(h.time);
  // Offsets in mainfield count from the end of the prefix; the fields above must end at kReserved
  // for the zeros to reach kAvSize.
  for (size_t k = format::mainfield::kReserved; k < format::mainfield::kAvSize; ++k) b.U8(0);
  b.U8(0);  // authenticity string length
  if (!h.comment.empty()) {
    b.U16(static_cast<uint16_t>(h.comment.size()));
    b.Raw(h.comment.data(), h.comment.size());
  }
  return b.Close();
}

size_t FileHeaderSize(const FileHeader& h) {
  return format::kHeaderPrefix + format::filefield::Fixed(Wide(h)) + h.name.size();
}

std::vector<uint8_t> EncodeFileHeader(const FileHeader& h) {
  Bytes b;
  const bool wide = Wide(h);
  b.U8(wide ? format::kFileHeader64 : format::kFileHeader32);
  b.U16(static_cast<uint16_t>((h.flags | format::fileflag::kAddSize | (wide ? format::fileflag::kSize64 : 0))));
  if (wide) {
    b.U64(h.packedSize);
    b.U64(h.originalSize);
  } else {
    b.U32(static_cast<uint32_t>(h.packedSize));
    b.U32(static_cast<uint32_t>(h.originalSize));
  }
  b.U32(h.time);
  b.U32(h.attributes);
  b.U32(h.crc);
  b.U8(h.compression);
  b.U8(h.quality);
  b.U16(h.parameters);
  b.U16(0);
  b.U16(static_cast<uint16_t>(h.name.size()));
  b.Raw(h.name.data(), h.name.size());
  return b.Close();
}

}  // namespace ace::writer
