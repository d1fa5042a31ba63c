// The archive's byte layout: the signature, header types, flag bits, attributes,
// methods and the little-endian field offsets the reader parses and the writer emits.
// Offsets are relative to HEAD_TYPE, the first byte after the CRC16 and the size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ace::format {

// Every header starts with its CRC16 (over the body) and the body's 16-bit size.
constexpr size_t kHeaderCrc = 0;
constexpr size_t kHeaderSize = 2;
constexpr size_t kHeaderPrefix = 4;
// The most header bytes after the size field that the 16-bit size can describe.
constexpr size_t kMaxHeaderBody = 0xFFFF;

enum HeaderType : uint8_t { kMainHeader = 0, kFileHeader32 = 1, kFileHeader64 = 3 };

constexpr char kSignature[7] = {'*', '*', 'A', 'C', 'E', '*', '*'};

namespace mainflag {
constexpr uint16_t kComment = 0x0002;
constexpr uint16_t kSfx = 0x0200;
constexpr uint16_t kMultiVolume = 0x0800;
constexpr uint16_t kAv = 0x1000;
constexpr uint16_t kRecovery = 0x2000;
constexpr uint16_t kLocked = 0x4000;
constexpr uint16_t kSolid = 0x8000;
}  // namespace mainflag

namespace fileflag {
constexpr uint16_t kAddSize = 0x0001;
constexpr uint16_t kComment = 0x0002;
constexpr uint16_t kSize64 = 0x0004;
constexpr uint16_t kFromPrevious = 0x1000;
constexpr uint16_t kToNext = 0x2000;
constexpr uint16_t kEncrypted = 0x4000;
constexpr uint16_t kSolid = 0x8000;
}  // namespace fileflag

namespace attr {
constexpr uint32_t kReadOnly = 0x01;
constexpr uint32_t kHidden = 0x02;
constexpr uint32_t kSystem = 0x04;
constexpr uint32_t kDirectory = 0x10;
constexpr uint32_t kArchive = 0x20;
}  // namespace attr

// How a member is packed: stored, one LZ77 stream (ACE 1.0), or a stream of sections (ACE 2.0).
namespace method {
constexpr uint8_t kStored = 0;
constexpr uint8_t kLz77 = 1;
constexpr uint8_t kBlocked = 2;
}  // namespace method

// The sections of a blocked stream; a stream starts in kLz.
namespace mode {
constexpr int kLz = 0;
constexpr int kDelta = 1;
constexpr int kExe = 2;
constexpr int kSoundFirst = 3;  // four SOUND modes, 3 to 6
constexpr int kSoundLast = 6;
constexpr int kPic = 7;
}  // namespace mode

constexpr uint8_t kVersionCreated = 20;
constexpr uint8_t kHostWin32 = 2;
constexpr uint32_t kEmptyCrc = 0xFFFFFFFFu;

// Main header fields.
namespace mainfield {
constexpr size_t kType = 0;
constexpr size_t kFlags = 1;
constexpr size_t kSignature = 3;
constexpr size_t kVersionExtract = 10;
constexpr size_t kVersionCreated = 11;
constexpr size_t kHost = 12;
constexpr size_t kVolume = 13;
constexpr size_t kTime = 14;
constexpr size_t kReserved = 18;  // 8 bytes
constexpr size_t kAvSize = 26;    // then AV, then COMMENT_SIZE and the comment
}  // namespace mainfield

// File header fields. The two sizes are 32 bits each, or 64 with fileflag::kSize64
// (header type kFileHeader64); the fields after them move along.
namespace filefield {
constexpr size_t kType = 0;
constexpr size_t kFlags = 1;
constexpr size_t kPackSize = 3;
constexpr size_t SizeWidth(bool wide) { return wide ? 8 : 4; }
constexpr size_t kOrigSize(bool wide) { return kPackSize + SizeWidth(wide); }
constexpr size_t AfterSizes(bool wide) { return kPackSize + 2 * SizeWidth(wide); }
// Relative to AfterSizes().
constexpr size_t kTime = 0;
constexpr size_t kAttributes = 4;
constexpr size_t kCrc = 8;
constexpr size_t kMethod = 12;
constexpr size_t kQuality = 13;
constexpr size_t kParams = 14;
constexpr size_t kReserved = 16;
constexpr size_t kNameSize = 18;
constexpr size_t kName = 20;
// Bytes up to and including the name size.
constexpr size_t Fixed(bool wide) { return AfterSizes(wide) + kName; }
}  // namespace filefield

static_assert(filefield::Fixed(false) == 31 && filefield::Fixed(true) == 39);

// Only this many bytes of a password make the key; longer ones are refused rather than
// cut, so that nobody trusts bytes that protect nothing.
constexpr size_t kMaxPasswordLength = 50;

}  // namespace ace::format
