#include "platform/acelib/core/Headers.h"

#include <cstring>

#include "platform/acelib/core/Bytes.h"

namespace ace {
namespace {

constexpr char kSignature[7] = {'*', '*', 'A', 'C', 'E', '*', '*'};

// Offsets below are relative to HEAD_TYPE (header offset 4).
constexpr size_t kBody = 4;

}  // namespace

std::optional<MainHeader> ParseMainHeader(const uint8_t* b, size_t size) {
  if (size < 26 || b[0] != kMainHeader) return std::nullopt;
  if (std::memcmp(b + 7 - kBody, kSignature, 7) != 0) return std::nullopt;
  MainHeader h;
  h.flags = Le16(b + 5 - kBody);
  if (h.flags & fileflag::kAddSize) return std::nullopt;
  h.versionExtract = b[14 - kBody];
  h.versionCreated = b[15 - kBody];
  h.host = b[16 - kBody];
  h.volume = b[17 - kBody];
  h.time = Le32(b + 18 - kBody);
  size_t at = 30 - kBody;  // AV_SIZE
  const size_t end = size;
  auto readComment = [&](size_t where) -> bool {
    if (where + 2 > end) return false;
    const size_t n = Le16(b + where);
    if (where + 2 + n > end) return false;
    h.comment.assign(reinterpret_cast<const char*>(b + where + 2), n);
    return true;
  };
  if (h.flags & mainflag::kAv) {
    if (at + 1 > end) return std::nullopt;
    const size_t n = b[at];
    if (at + 1 + n > end) return std::nullopt;
    h.av.assign(reinterpret_cast<const char*>(b + at + 1), n);
    if ((h.flags & mainflag::kComment) && !readComment(at + 1 + n)) return std::nullopt;
  } else if (h.flags & mainflag::kComment) {
    // The archiver always writes the AV length byte; some writers put the comment
    // size in its place. Take whichever reading fits inside the header.
    if (at < end && b[at] == 0 && readComment(at + 1)) return h;
    if (!readComment(at)) return std::nullopt;
  }
  return h;
}

std::optional<FileHeader> ParseFileHeader(const uint8_t* b, size_t size) {
  if (size < 1) return std::nullopt;
  FileHeader h;
  h.type = b[0];
  const bool wide = h.type == kFileHeader64;
  if (!wide && h.type != kFileHeader32) return std::nullopt;
  const size_t fixed = wide ? 39 : 31;  // up to and including FNAME_SIZE
  if (size < fixed) return std::nullopt;
  h.flags = Le16(b + 1);
  if (!(h.flags & fileflag::kAddSize)) return std::nullopt;
  if (((h.flags & fileflag::kSize64) != 0) != wide) return std::nullopt;
  size_t at = 3;
  if (wide) {
    h.packSize = Le64(b + at);
    h.size = Le64(b + at + 8);
    at += 16;
  } else {
    h.packSize = Le32(b + at);
    h.size = Le32(b + at + 4);
    at += 8;
  }
  h.time = Le32(b + at);
  h.attributes = Le32(b + at + 4);
  h.crc = Le32(b + at + 8);
  h.method = b[at + 12];
  h.quality = b[at + 13];
  h.params = Le16(b + at + 14);
  const size_t nameSize = Le16(b + at + 18);
  at += 20;
  if (at + nameSize > size) return std::nullopt;
  h.name.assign(reinterpret_cast<const char*>(b + at), nameSize);
  const size_t nul = h.name.find('\0');
  if (nul != std::string::npos) h.name.resize(nul);
  at += nameSize;
  if (h.flags & fileflag::kComment) {
    if (at + 2 > size || at + 2 + Le16(b + at) > size) return std::nullopt;
  }
  return h;
}

std::optional<uint64_t> AdditionalSize(const uint8_t* b, size_t size) {
  if (size < 3) return std::nullopt;
  const uint16_t flags = Le16(b + 1);
  if (!(flags & 0x0001)) return 0;
  if (flags & 0x0004) {
    if (size < 11) return std::nullopt;
    return Le64(b + 3);
  }
  if (size < 7) return std::nullopt;
  return Le32(b + 3);
}

}  // namespace ace
