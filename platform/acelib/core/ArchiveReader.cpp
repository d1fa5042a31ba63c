/*
 * Reads an archive as a chain of checksummed headers, each followed by its data, over one or more
 * volumes. Open() has to come first, since the other steps use the volume and main header that
 * OpenVolume() leaves behind. Next() moves off_ past an entry's data at once, while dataOff_ and
 * segmentLeft_ keep the place for ReadPacked(), so headers and data advance independently. When a
 * segment runs out, NextSegment() opens the following volume and replaces this state with that of
 * the continuation. Errors leave as ArchiveError and name the volume.
 */
#include "platform/acelib/core/ArchiveReader.h"

#include <algorithm>
#include <cstring>

#include "platform/acelib/core/Bytes.h"
#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/core/Errors.h"

namespace ace {
namespace {

constexpr uint8_t kSignature[7] = {'*', '*', 'A', 'C', 'E', '*', '*'};
constexpr int kNewestVersion = 20;

}  // namespace

ArchiveReader::ArchiveReader(VolumeOpener opener, Events* events)
    : opener_(std::move(opener)), events_(events) {}

void ArchiveReader::Fail(ErrorKind kind, const char* what) const {
  throw ArchiveError(kind, volumeName_, what);
}

bool ArchiveReader::ReadHeader() {
  const uint64_t size = volume_->Size();
  // Fewer than 4 bytes left count as the end of the volume, not as damage. Testing off_ first
  // keeps the unsigned subtraction from wrapping.
  if (off_ >= size || size - off_ < 4) return false;
  uint8_t pre[4];
  if (volume_->ReadAt(off_, pre, 4) != 4) Fail(ErrorKind::kReadArchive, "volume ends inside a header");
  const uint16_t crc = Le16(pre);
  const uint16_t headSize = Le16(pre + 2);
  // Callers look at header_[0] without checking the length, so an empty body must not get past
  // here.
  if (headSize == 0) Fail(ErrorKind::kBrokenArchive, "empty header");
  header_.resize(headSize);
  if (volume_->ReadAt(off_ + 4, header_.data(), headSize) != headSize) Fail(ErrorKind::kReadArchive, "volume ends inside a header");
  if (Crc16(header_.data(), headSize) != crc) Fail(ErrorKind::kBrokenArchive, "header checksum mismatch");
  off_ += 4 + uint64_t{headSize};
  return true;
}

// Returns false only when an optional volume cannot be opened, and then the current volume stays
// in place. Once a file is open, any fault in it throws, whether it was required or not.
bool ArchiveReader::OpenVolume(unsigned index, bool required) {
  std::string name;
  auto file = opener_(index, &name);
  if (!file) {
    if (required) throw ArchiveError(ErrorKind::kOpenArchive, name, "volume missing");
    return false;
  }
  volume_ = std::move(file);
  volumeName_ = name;
  volumeIndex_ = index;
  const uint64_t size = volume_->Size();

  // The archive begins at offset 0, or behind a self-extractor stub in the first volume.
  uint64_t start = UINT64_MAX;
  // The extra 65539 bytes are 4 for checksum and size plus the largest 16-bit body, 65535. A main
  // header found at the very end of the search range thus still fits in the buffer.
  std::vector<uint8_t> scan(static_cast<size_t>(std::min<uint64_t>(size, kSearchLimit + 7 + 65539)));
  const size_t got = volume_->ReadAt(0, scan.data(), scan.size());
  scan.resize(got);
  std::optional<MainHeader> found;
  // Accepts a position only if size, checksum and parsing all agree. start and off_ are set last,
  // so a failed try leaves them alone.
  auto tryAt = [&](size_t at) -> bool {
    if (at + 4 > scan.size()) return false;
    const uint16_t headSize = Le16(scan.data() + at + 2);
    if (headSize < 26 || at + 4 + headSize > scan.size()) return false;
    if (Crc16(scan.data() + at + 4, headSize) != Le16(scan.data() + at)) return false;
    found = ParseMainHeader(scan.data() + at + 4, headSize);
    if (!found) return false;
    start = at;
    off_ = at + 4 + uint64_t{headSize};
    return true;
  };
  if (!tryAt(0)) {
    const size_t limit = std::min<size_t>(scan.size(), kSearchLimit + 7);
    // The signature sits 7 bytes into the header, so a hit at 1007 is tried as a header at 1000. A
    // chance match inside a stub fails the checksum and the search goes on.
    for (size_t s = 7; s + 7 <= limit; ++s) {
      const uint8_t* hit = static_cast<const uint8_t*>(std::memchr(scan.data() + s, '*', limit - s));
      if (!hit) break;
      s = static_cast<size_t>(hit - scan.data());
      if (s < 7 || s + 7 > limit) continue;
      if (std::memcmp(hit, kSignature, 7) == 0 && tryAt(s - 7)) break;
    }
  }
  if (start == UINT64_MAX) {
    // A signature with a damaged header is a broken archive; none at all is not an archive.
    bool any = false;
    for (size_t s = 0; s + 7 <= scan.size() && !any; ++s) any = std::memcmp(scan.data() + s, kSignature, 7) == 0;
    Fail(any ? ErrorKind::kBrokenArchive : ErrorKind::kNotAnArchive, "no archive header");
  }
  main_ = *found;
  if (main_.versionExtract > kNewestVersion) Fail(ErrorKind::kNewerFormat, "newer format");
  // The header holds its volume number in one byte, and index 3 needs a 3 there. The first volume
  // is not tested for its number.
  if (index > 0 && (!(main_.flags & mainflag::kMultiVolume) || main_.volume != static_cast<uint8_t>(index)))
    Fail(ErrorKind::kBrokenArchive, "volume out of sequence");
  // Reported only after the checks above, so a rejected volume is never announced.
  if (events_) events_->VolumeStarted(index, volumeName_);
  return true;
}

void ArchiveReader::Open() {
  volumeIndex_ = 0;
  OpenVolume(0, true);
}

bool ArchiveReader::Next(FileHeader& entry) {
  // Skip what the caller did not read of the current entry.
  // Skip what the caller did not read of the current entry: its data in this volume is
  // already behind off_, but later segments still have to be passed over.
  while (inEntry_) {
    // Passed over unread, a segment that its volume cuts short would otherwise go unnoticed: a
    // listing would call a truncated archive whole.
    if (cutShort_) Fail(ErrorKind::kReadArchive, "volume ends inside an entry");
    segmentLeft_ = 0;
    // The continuation is required here, so skipping an entry throws if its next volume is
    // missing.
    if (!NextSegment()) inEntry_ = false;
  }
  for (;;) {
    if (!ReadHeader()) {
      if (!(main_.flags & mainflag::kMultiVolume)) return false;
      // A missing next volume simply ends the listing at this point, because no entry is open. The
      // limit of 255 keeps the index within the one byte it is compared with.
      if (volumeIndex_ >= 255 || !OpenVolume(volumeIndex_ + 1, false)) return false;
      continue;
    }
    const uint8_t type = header_[0];
    if (type == kMainHeader) Fail(ErrorKind::kBrokenArchive, "second main header");
    if (type == kFileHeader32 || type == kFileHeader64) {
      auto h = ParseFileHeader(header_.data(), header_.size());
      if (!h) Fail(ErrorKind::kBrokenArchive, "malformed file header");
      dataOff_ = off_;
      // Comparing with the bytes that remain avoids adding a 64-bit size from the file to off_,
      // which could overflow. With 100 bytes left, a packSize of 150 is cut short.
      cutShort_ = h->packSize > volume_->Size() - std::min(off_, volume_->Size());
      if (cutShort_) {
        // The volume is cut short: let the entry read up to the end and fail there.
        off_ = volume_->Size();
      } else {
        off_ += h->packSize;
      }
      if (h->flags & fileflag::kFromPrevious) continue;  // its beginning is in an earlier volume
      entry = *h;
      inEntry_ = true;
      entryName_ = h->name;
      segmentFlags_ = h->flags;
      segmentLeft_ = h->packSize;
      entryCrc_ = h->crc;
      return true;
    }
    // Recovery records and unknown blocks: skip their additional data.
    auto add = AdditionalSize(header_.data(), header_.size());
    if (!add) Fail(ErrorKind::kBrokenArchive, "malformed header");
    if (*add > volume_->Size() - std::min(off_, volume_->Size())) Fail(ErrorKind::kReadArchive, "volume ends inside a block");
    off_ += *add;
  }
}

// Returns false if the current segment is the entry's last. Otherwise the first file header in the
// next volume must be marked as continued and carry the same name. Flags and checksum are taken
// over from it, so the newest segment decides whether another follows and what EntryCrc() returns.
bool ArchiveReader::NextSegment() {
  if (!(segmentFlags_ & fileflag::kToNext)) return false;
  if (volumeIndex_ >= 255) Fail(ErrorKind::kBrokenArchive, "too many volumes");
  OpenVolume(volumeIndex_ + 1, true);
  for (;;) {
    if (!ReadHeader()) Fail(ErrorKind::kBrokenArchive, "continued entry missing from the next volume");
    const uint8_t type = header_[0];
    if (type == kFileHeader32 || type == kFileHeader64) {
      auto h = ParseFileHeader(header_.data(), header_.size());
      if (!h || !(h->flags & fileflag::kFromPrevious) || h->name != entryName_)
        Fail(ErrorKind::kBrokenArchive, "continued entry missing from the next volume");
      dataOff_ = off_;
      cutShort_ = h->packSize > volume_->Size() - off_;
      off_ = cutShort_ ? volume_->Size() : off_ + h->packSize;
      segmentFlags_ = h->flags;
      segmentLeft_ = h->packSize;
      entryCrc_ = h->crc;
      return true;
    }
    if (type == kMainHeader) Fail(ErrorKind::kBrokenArchive, "second main header");
    auto add = AdditionalSize(header_.data(), header_.size());
    if (!add) Fail(ErrorKind::kBrokenArchive, "malformed header");
    if (*add > volume_->Size() - std::min(off_, volume_->Size())) Fail(ErrorKind::kReadArchive, "volume ends inside a block");
    off_ += *add;
  }
}

// One call never crosses a segment border: with 100 bytes left and a size of 4096 it returns 100,
// and the next call moves on to the next volume.
size_t ArchiveReader::ReadPacked(uint8_t* dst, size_t size) {
  if (!inEntry_) return 0;
  // This is a loop because a continuation may itself hold no bytes.
  while (segmentLeft_ == 0) {
    if (!NextSegment()) {
      inEntry_ = false;
      return 0;
    }
  }
  const size_t want = static_cast<size_t>(std::min<uint64_t>(size, segmentLeft_));
  const size_t got = volume_->ReadAt(dataOff_, dst, want);
  // An entry marked as cut short fails here, once a read reaches the missing part.
  if (got != want) Fail(ErrorKind::kReadArchive, "volume ends inside packed data");
  dataOff_ += got;
  segmentLeft_ -= got;
  return got;
}

}  // namespace ace
