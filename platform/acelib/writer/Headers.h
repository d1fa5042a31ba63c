// Byte layouts of the main header and the file header, each closed by its checksum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/acelib/format/Layout.h"

namespace ace::writer {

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
  uint16_t flags = format::fileflag::kAddSize;
  uint64_t packedSize = 0;   // of this segment
  uint64_t originalSize = 0;  // of the whole member
  uint32_t time = 0;
  uint32_t attributes = 0;
  uint32_t crc = kEmptyCrc;
  uint8_t compression = format::method::kStored;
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
