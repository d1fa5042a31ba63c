// The archive's header blocks: main (volume) header and file headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/acelib/format/Layout.h"

namespace ace {

using format::HeaderType;
using format::kFileHeader32;
using format::kFileHeader64;
using format::kMainHeader;
namespace mainflag = format::mainflag;
namespace fileflag = format::fileflag;

constexpr uint32_t kAttrReadOnly = format::attr::kReadOnly;
constexpr uint32_t kAttrDirectory = format::attr::kDirectory;

struct MainHeader {
  uint16_t flags = 0;
  uint8_t versionExtract = 0;
  uint8_t versionCreated = 0;
  uint8_t host = 0;
  uint8_t volume = 0;
  uint32_t time = 0;
  std::string av;
  std::string comment;  // still compressed
};

struct FileHeader {
  uint8_t type = 0;
  uint16_t flags = 0;
  uint64_t packSize = 0;
  uint64_t size = 0;
  uint32_t time = 0;
  uint32_t attributes = 0;
  uint32_t crc = 0;
  uint8_t method = 0;
  uint8_t quality = 0;
  uint16_t params = 0;
  std::string name;  // as stored, cut at an embedded NUL

  bool IsDirectory() const { return (attributes & kAttrDirectory) != 0; }
  bool Encrypted() const { return (flags & fileflag::kEncrypted) != 0; }
  int DictCode() const { return params & 0x0F; }
};

// body points at HEAD_TYPE and holds size bytes (HEAD_SIZE). nullopt: malformed.
std::optional<MainHeader> ParseMainHeader(const uint8_t* body, size_t size);
std::optional<FileHeader> ParseFileHeader(const uint8_t* body, size_t size);

// Size of the additional data announced by any header (0 without ADDSIZE); nullopt if
// the header is too short to hold it.
std::optional<uint64_t> AdditionalSize(const uint8_t* body, size_t size);

}  // namespace ace
