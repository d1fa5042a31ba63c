/*
 * Cuts members into segments that fill volumes up to a size limit and passes them to the sink. Add
 * hands a member to AddSegment, which plans space in used_ and emits through Put. Put may hold
 * bytes back in held_ and after_, so used_ can run ahead of written_. Finish must come last, as it
 * writes what is still held.
 */
#include "platform/acelib/writer/Volumes.h"

#include <algorithm>
#include <string>

#include "platform/acelib/writer/AceWriter.h"

namespace ace::writer {
namespace {

constexpr size_t kBuffer = size_t{1} << 16;

}  // namespace

VolumeLayout::VolumeLayout(VolumeSink& sink, uint64_t volumeSize,
                           std::function<std::vector<uint8_t>(unsigned)> mainHeader)
    : sink_(sink), volumeSize_(volumeSize), mainHeader_(std::move(mainHeader)) {
  Open();
}

void VolumeLayout::Open() {
  if (index_ >= kMaxVolumes)
    throw Error(ErrorKind::kBadOption, "more than " + std::to_string(kMaxVolumes) + " volumes would be needed; choose a larger volume size");
  const std::vector<uint8_t> main = mainHeader_(index_);
  used_ = main.size();
  // These checks come before sink_.Begin, so a volume that cannot be used is not started. Passing
  // them leaves at least one byte of room.
  if (volumeSize_ != 0 && used_ >= volumeSize_)
    throw Error(ErrorKind::kBadOption, "the volume size " + std::to_string(volumeSize_) + " cannot even hold the archive header");
  written_ = 0;
  pieces_ = 0;
  sink_.Begin(index_);
  Write(main);
}

void VolumeLayout::Write(std::span<const uint8_t> bytes) {
  sink_.Write(bytes);
  written_ += bytes.size();
}

void VolumeLayout::Stream(uint64_t size, const ByteReader& read) {
  buffer_.resize(kBuffer);
  while (size > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, kBuffer));
    if (read(std::span<uint8_t>(buffer_).first(n)) != n) throw Error(ErrorKind::kWrite, "the packed data ended early");
    Write(std::span<const uint8_t>(buffer_).first(n));
    size -= n;
  }
}

void VolumeLayout::Release() {
  if (!held_) return;
  // The held byte ends its member's data, so it has to reach the sink before the entries queued
  // behind it.
  Write(std::span<const uint8_t>(&held_->lastByte, 1));
  held_.reset();
  for (const Small& s : after_) {
    Write(EncodeFileHeader(s.header));
    Write(s.data);
  }
  after_.clear();
}

void VolumeLayout::Close() {
  Release();
  sink_.End();
}

void VolumeLayout::Put(const FileHeader& header, uint64_t size, const ByteReader& read) {
  if (pieces_++ == 0) firstName_ = header.name;
  if (volumeSize_ == 0) {
    Write(EncodeFileHeader(header));
    Stream(size, read);
    return;
  }
  if (size >= 2) {
    Release();
    // Taken after Release, which may itself write; earlier, the offset would miss this header and
    // Rewrite would hit other bytes.
    const uint64_t offset = written_;
    Write(EncodeFileHeader(header));
    Stream(size - 1, read);
    uint8_t last = 0;
    if (read(std::span<uint8_t>(&last, 1)) != 1) throw Error(ErrorKind::kWrite, "the packed data ended early");
    held_ = Held{header, offset, last};
    return;
  }
  Small s{header, std::vector<uint8_t>(static_cast<size_t>(size))};
  if (read(s.data) != s.data.size()) throw Error(ErrorKind::kWrite, "the packed data ended early");
  // While a last byte is held, nothing may be written past it, so small entries queue up in order.
  if (held_) {
    after_.push_back(std::move(s));
    return;
  }
  Write(EncodeFileHeader(s.header));
  Write(s.data);
}

void VolumeLayout::Add(const FileHeader& header, std::span<const uint8_t> packed) {
  Add(header, packed.size(), SpanReader(packed));
}

void VolumeLayout::Add(const FileHeader& header, uint64_t size, const ByteReader& read) {
  FileHeader h = header;
  h.flags &= static_cast<uint16_t>(~(format::fileflag::kFromPrevious | format::fileflag::kToNext));
  if (volumeSize_ == 0) {
    h.packedSize = size;
    Put(h, size, read);
    return;
  }
  AddSegment(h, size, read, false);
}

void VolumeLayout::AddSegment(FileHeader header, uint64_t rest, const ByteReader& read, bool continued) {
  const auto base =
      static_cast<uint16_t>(header.flags & ~(format::fileflag::kFromPrevious | format::fileflag::kToNext));
  while (true) {
    const uint64_t headerSize = FileHeaderSize(header);
    // Cannot wrap: Open leaves used_ below volumeSize_, and a segment is added to it only if it
    // fits.
    const uint64_t room = volumeSize_ - used_;
    header.flags = static_cast<uint16_t>(base | (continued ? format::fileflag::kFromPrevious : 0));
    if (headerSize + rest <= room) {
      header.packedSize = rest;
      Put(header, rest, read);
      used_ += headerSize + rest;
      return;
    }
    if (rest > 0 && headerSize < room) {
      // At least one byte goes here and at least one stays over. With room 100, a 40-byte header
      // and 200 bytes left, 60 go into this volume and 140 on to the next.
      const uint64_t here = room - headerSize;
      header.flags |= format::fileflag::kToNext;
      header.packedSize = here;
      Put(header, here, read);
      Close();
      ++index_;
      Open();
      rest -= here;
      continued = true;
      continue;
    }
    // Nothing precedes the header in this volume, so a new one would offer no more room; without
    // the throw the loop could not end.
    if (pieces_ == 0)
      throw Error(ErrorKind::kBadOption, "the volume size " + std::to_string(volumeSize_) + " is too small for the header of \"" +
                  header.name + "\"");
    CloseInsideLastMember();
  }
}

void VolumeLayout::CloseInsideLastMember() {
  if (!held_)
    throw Error(ErrorKind::kBadOption, "the volume size " + std::to_string(volumeSize_) + " is too small for the entries from \"" +
                firstName_ +
                "\" on: a volume may only end inside a file's data, and folders and empty files have none");
  // Both are moved out before anything is laid out again: were held_ still set, Put would queue
  // the moved byte instead of writing it.
  const Held held = *held_;
  held_.reset();
  std::vector<Small> moved = std::move(after_);
  after_.clear();
  FileHeader cut = held.header;
  // A 60-byte segment becomes 59 bytes marked as continued, and its last byte opens the next
  // volume. The 59 are already written, so just the header changes, and that before End, since
  // Rewrite reaches the current volume only.
  cut.packedSize -= 1;
  cut.flags |= format::fileflag::kToNext;
  sink_.Rewrite(held.offset, EncodeFileHeader(cut));
  sink_.End();
  ++index_;
  Open();
  AddSegment(held.header, 1, SpanReader(std::span<const uint8_t>(&held.lastByte, 1)), true);
  for (Small& s : moved) AddSegment(s.header, s.data.size(), SpanReader(s.data), false);
}

unsigned VolumeLayout::Finish() {
  Close();
  return index_ + 1;
}

}  // namespace ace::writer
