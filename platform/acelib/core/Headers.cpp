/*
 * Turns raw header bytes into MainHeader and FileHeader values, checking each length against the
 * given size before reading what it covers. Both parsers fill a local struct front to back and
 * return nullopt at the first mismatch, so a caller never receives a half-filled header.
 * AdditionalSize needs only the leading fields and does not look at the type, so it also works on
 * header types that neither parser accepts.
 */
#include "platform/acelib/core/Headers.h"

#include <cstring>

#include "platform/acelib/core/Bytes.h"

namespace ace {
namespace {

namespace mf = format::mainfield;
namespace ff = format::filefield;

}  // namespace

std::optional<MainHeader> ParseMainHeader(const uint8_t* b, size_t size) {
  if (size < mf::kAvSize || b[mf::kType] != kMainHeader) return std::nullopt;
  if (std::memcmp(b + mf::kSignature, format::kSignature, sizeof format::kSignature) != 0) return std::nullopt;
  MainHeader h;
  h.flags = Le16(b + mf::kFlags);
  if (h.flags & fileflag::kAddSize) return std::nullopt;
  h.versionExtract = b[mf::kVersionExtract];
  h.versionCreated = b[mf::kVersionCreated];
  h.host = b[mf::kHost];
  h.volume = b[mf::kVolume];
  h.time = Le32(b + mf::kTime);
  size_t at = mf::kAvSize;
  const size_t end = size;
  // Assigns h.comment only after both bounds checks pass, so a failed attempt leaves h unchanged
  // and another offset can be tried.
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
    // With bytes 00 05 00, the reading above finds a comment of 5 bytes; if those do not fit, the
    // size here is 0x0500 = 1280.
    if (!readComment(at)) return std::nullopt;
  }
  return h;
}

std::optional<FileHeader> ParseFileHeader(const uint8_t* b, size_t size) {
  if (size < 1) return std::nullopt;
  FileHeader h;
  h.type = b[ff::kType];
  const bool wide = h.type == kFileHeader64;
  if (!wide && h.type != kFileHeader32) return std::nullopt;
  if (size < ff::Fixed(wide)) return std::nullopt;
  h.flags = Le16(b + ff::kFlags);
  if (!(h.flags & fileflag::kAddSize)) return std::nullopt;
  // AdditionalSize picks the field width from the flag alone, so type and flag must agree or the
  // two would report different packed sizes.
  if (((h.flags & fileflag::kSize64) != 0) != wide) return std::nullopt;
  if (wide) {
    h.packSize = Le64(b + ff::kPackSize);
    h.size = Le64(b + ff::kOrigSize(wide));
  } else {
    h.packSize = Le32(b + ff::kPackSize);
    h.size = Le32(b + ff::kOrigSize(wide));
  }
  size_t at = ff::AfterSizes(wide);
  h.time = Le32(b + at + ff::kTime);
  h.attributes = Le32(b + at + ff::kAttributes);
  h.crc = Le32(b + at + ff::kCrc);
  h.method = b[at + ff::kMethod];
  h.quality = b[at + ff::kQuality];
  h.params = Le16(b + at + ff::kParams);
  const size_t nameSize = Le16(b + at + ff::kNameSize);
  at += ff::kName;
  if (at + nameSize > size) return std::nullopt;
  h.name.assign(reinterpret_cast<const char*>(b + at), nameSize);
  const size_t nul = h.name.find('\0');
  if (nul != std::string::npos) h.name.resize(nul);
  // Advances by the stored length, not the cut name's, because the comment follows all the stored
  // bytes.
  at += nameSize;
  if (h.flags & fileflag::kComment) {
    // The comment is only bounds-checked; FileHeader does not keep it.
    if (at + 2 > size || at + 2 + Le16(b + at) > size) return std::nullopt;
  }
  return h;
}

std::optional<uint64_t> AdditionalSize(const uint8_t* b, size_t size) {
  if (size < 3) return std::nullopt;
  const uint16_t flags = Le16(b + ff::kFlags);
  if (!(flags & fileflag::kAddSize)) return 0;
  const bool wide = (flags & fileflag::kSize64) != 0;
  // The original size follows the packed size, so its offset is the length needed here.
  if (size < ff::kOrigSize(wide)) return std::nullopt;
  return wide ? Le64(b + ff::kPackSize) : Le32(b + ff::kPackSize);
}

}  // namespace ace
