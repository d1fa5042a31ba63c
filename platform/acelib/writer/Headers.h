// Byte layouts of the main header and the file header, each closed by its checksum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ace::writer {

namespace flags {
constexpr uint16_t kAddSize = 0x0001;
constexpr uint16_t kComment = 0x0002;
constexpr uint16_t kWideSizes = 0x0004;
constexpr uint16_t kContinuedFromPrevious = 0x1000;
constexpr uint16_t kEncrypted = 0x4000;  // file header only
constexpr uint16_t kContinuesInNext = 0x2000;
constexpr uint16_t kSolid = 0x8000;
// Main header only.
constexpr uint16_t kMultiVolume = 0x0800;
constexpr uint16_t kAuthenticity = 0x1000;
}  // namespace flags

namespace attributes {
constexpr uint32_t kReadOnly = 0x01;
constexpr uint32_t kFolder = 0x10;
constexpr uint32_t kArchive = 0x20;
}  // namespace attributes

namespace compression {
constexpr uint8_t kStored = 0;
constexpr uint8_t kLz77 = 1;
constexpr uint8_t kBlocked = 2;
}  // namespace compression

constexpr uint8_t kVersionCreated = 20;
constexpr uint8_t kHostWin32 = 2;
constexpr uint32_t kEmptyCrc = 0xFFFFFFFFu;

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

// The most header bytes after the size field that the 16-bit size can describe.
constexpr size_t kMaxHeaderBody = 0xFFFF;

}  // namespace ace::writer
