// Byte layouts of the main header and the file header, each closed by its checksum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/acelib/format/Layout.h"

namespace ace::writer {

// The writer's names for the format's values.
namespace flags {
constexpr uint16_t kAddSize = format::fileflag::kAddSize;
constexpr uint16_t kComment = format::fileflag::kComment;
constexpr uint16_t kWideSizes = format::fileflag::kSize64;
constexpr uint16_t kContinuedFromPrevious = format::fileflag::kFromPrevious;
constexpr uint16_t kEncrypted = format::fileflag::kEncrypted;
constexpr uint16_t kContinuesInNext = format::fileflag::kToNext;
constexpr uint16_t kSolid = format::fileflag::kSolid;
constexpr uint16_t kMultiVolume = format::mainflag::kMultiVolume;
constexpr uint16_t kAuthenticity = format::mainflag::kAv;
static_assert(format::mainflag::kComment == kComment && format::mainflag::kSolid == kSolid);
}  // namespace flags

namespace attributes {
constexpr uint32_t kReadOnly = format::attr::kReadOnly;
constexpr uint32_t kFolder = format::attr::kDirectory;
constexpr uint32_t kArchive = format::attr::kArchive;
}  // namespace attributes

namespace compression {
constexpr uint8_t kStored = format::method::kStored;
constexpr uint8_t kLz77 = format::method::kLz77;
constexpr uint8_t kBlocked = format::method::kBlocked;
}  // namespace compression

using format::kEmptyCrc;
using format::kHostWin32;
using format::kMaxHeaderBody;
using format::kVersionCreated;

struct MainHeader {
  uint16_t flags = 0;
  uint8_t versionToExtract = 10;
  uint8_t volume = 0;
  uint32_t time = 0;
  std::vector<uint8_t> comment;  // compressed; sets the comment flag when not empty
};

struct FileHeader {
  uint16_t flags = flags::kAddSize;
  uint64_t packedSize = 0;   // of this segment
  uint64_t originalSize = 0;  // of the whole member
  uint32_t time = 0;
  uint32_t attributes = 0;
  uint32_t crc = kEmptyCrc;
  uint8_t compression = compression::kStored;
  uint8_t quality = 0;
  uint16_t parameters = 0;
  std::string name;  // with backslash separators
  // The 64-bit layout even for sizes that fit in 32 bits: every segment of a member that
  // needs it for one size uses it, so that cutting a byte off never changes its length.
  bool wide = false;
};

std::vector<uint8_t> EncodeMainHeader(const MainHeader& h);
size_t MainHeaderSize(const MainHeader& h);

// Sizes above 32 bits select the 64-bit header layout.
std::vector<uint8_t> EncodeFileHeader(const FileHeader& h);
size_t FileHeaderSize(const FileHeader& h);

}  // namespace ace::writer
