// Lays member segments out over volumes. A volume may only end inside a member (the
// original reader goes on to the next volume only then), so when the next header does
// not fit, the volume is closed inside the last member that can give up a byte.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/acelib/writer/AceWriter.h"
#include "platform/acelib/writer/Headers.h"

namespace ace::writer {

// Receives finished volumes, each as a series of writes.
class VolumeSink {
 public:
  virtual ~VolumeSink() = default;
  virtual void Begin(unsigned index) = 0;
  virtual void Write(std::span<const uint8_t> bytes) = 0;
  virtual void End() = 0;
};

class VolumeLayout {
 public:
  // volumeSize 0 writes one volume straight through. mainHeader(index) gives each
  // volume's main header.
  VolumeLayout(VolumeSink& sink, uint64_t volumeSize, std::function<std::vector<uint8_t>(unsigned)> mainHeader);

  // Adds a member: its header (sizes and continuation flags are filled in per segment)
  // and its packed data. Throws Error when the volume size is too small.
  void Add(const FileHeader& header, std::span<const uint8_t> packed);

  // Closes the last volume and returns the number of volumes.
  unsigned Finish();

 private:
  struct Piece {
    FileHeader header;
    std::vector<uint8_t> data;
  };

  void AddSegment(FileHeader header, std::span<const uint8_t> rest, bool continued);
  void CloseInsideLastMember();
  void Open();
  void Close();

  VolumeSink& sink_;
  uint64_t volumeSize_;
  std::function<std::vector<uint8_t>(unsigned)> mainHeader_;
  unsigned index_ = 0;
  uint64_t used_ = 0;
  std::vector<uint8_t> currentMain_;
  std::vector<Piece> pieces_;
};

}  // namespace ace::writer
