#include "platform/acelib/writer/Volumes.h"

#include <string>

#include "platform/acelib/writer/AceWriter.h"

namespace ace::writer {
namespace {

void WriteSegment(VolumeSink& sink, const FileHeader& header, std::span<const uint8_t> data) {
  sink.Write(EncodeFileHeader(header));
  sink.Write(data);
}

}  // namespace

VolumeLayout::VolumeLayout(VolumeSink& sink, uint64_t volumeSize,
                           std::function<std::vector<uint8_t>(unsigned)> mainHeader)
    : sink_(sink), volumeSize_(volumeSize), mainHeader_(std::move(mainHeader)) {
  Open();
}

void VolumeLayout::Open() {
  if (index_ >= kMaxVolumes)
    throw Error("more than " + std::to_string(kMaxVolumes) + " volumes would be needed; choose a larger volume size");
  currentMain_ = mainHeader_(index_);
  used_ = currentMain_.size();
  if (volumeSize_ != 0 && used_ >= volumeSize_)
    throw Error("the volume size " + std::to_string(volumeSize_) + " cannot even hold the archive header");
  if (volumeSize_ == 0) {
    sink_.Begin(index_);
    sink_.Write(currentMain_);
  }
}

void VolumeLayout::Close() {
  if (volumeSize_ == 0) {
    sink_.End();
    return;
  }
  sink_.Begin(index_);
  sink_.Write(currentMain_);
  for (const Piece& p : pieces_) WriteSegment(sink_, p.header, p.data);
  sink_.End();
  pieces_.clear();
}

void VolumeLayout::Add(const FileHeader& header, std::span<const uint8_t> packed) {
  FileHeader h = header;
  h.flags &= static_cast<uint16_t>(~(flags::kContinuedFromPrevious | flags::kContinuesInNext));
  if (volumeSize_ == 0) {
    h.packedSize = packed.size();
    WriteSegment(sink_, h, packed);
    return;
  }
  AddSegment(h, packed, false);
}

void VolumeLayout::AddSegment(FileHeader header, std::span<const uint8_t> rest, bool continued) {
  const auto base =
      static_cast<uint16_t>(header.flags & ~(flags::kContinuedFromPrevious | flags::kContinuesInNext));
  while (true) {
    const uint64_t headerSize = FileHeaderSize(header);
    const uint64_t room = volumeSize_ - used_;
    header.flags = static_cast<uint16_t>(base | (continued ? flags::kContinuedFromPrevious : 0));
    if (headerSize + rest.size() <= room) {
      header.packedSize = rest.size();
      pieces_.push_back({header, {rest.begin(), rest.end()}});
      used_ += headerSize + rest.size();
      return;
    }
    if (!rest.empty() && headerSize < room) {
      const size_t here = static_cast<size_t>(room - headerSize);
      header.flags |= flags::kContinuesInNext;
      header.packedSize = here;
      pieces_.push_back({header, {rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(here)}});
      Close();
      ++index_;
      Open();
      rest = rest.subspan(here);
      continued = true;
      continue;
    }
    if (pieces_.empty())
      throw Error("the volume size " + std::to_string(volumeSize_) + " is too small for the header of \"" +
                  header.name + "\"");
    CloseInsideLastMember();
  }
}

void VolumeLayout::CloseInsideLastMember() {
  size_t cut = pieces_.size();
  while (cut > 0 && pieces_[cut - 1].data.size() < 2) --cut;
  if (cut == 0)
    throw Error("the volume size " + std::to_string(volumeSize_) + " is too small for the entries from \"" +
                pieces_.front().header.name +
                "\" on: a volume may only end inside a file's data, and folders and empty files have none");
  Piece& last = pieces_[cut - 1];
  FileHeader tail = last.header;
  const uint8_t lastByte = last.data.back();
  last.data.pop_back();
  last.header.packedSize = last.data.size();
  last.header.flags |= flags::kContinuesInNext;
  std::vector<Piece> moved(std::make_move_iterator(pieces_.begin() + static_cast<std::ptrdiff_t>(cut)),
                           std::make_move_iterator(pieces_.end()));
  pieces_.resize(cut);
  Close();
  ++index_;
  Open();
  AddSegment(tail, std::span<const uint8_t>(&lastByte, 1), true);
  for (Piece& p : moved) AddSegment(p.header, p.data, false);
}

unsigned VolumeLayout::Finish() {
  Close();
  return index_ + 1;
}

}  // namespace ace::writer
