// Lays member segments out over volumes. A volume may only end inside a member (the
// original reader goes on to the next volume only then), so when the next header does
// not fit, the volume is closed inside the last member that can give up a byte. Data
// stream straight through to the sink; only the last byte of the newest member with two
// or more bytes, and the small entries after it, wait in memory until the volume goes on
// past them, and that member's header is rewritten in place if the volume closes inside
// it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/acelib/writer/AceWriter.h"
#include "platform/acelib/writer/Headers.h"
#include "platform/acelib/writer/LzEncoder.h"

namespace ace::writer {

// Receives finished volumes, each as a series of writes.
class VolumeSink {
 public:
  virtual ~VolumeSink() = default;
  virtual void Begin(unsigned index) = 0;
  virtual void Write(std::span<const uint8_t> bytes) = 0;
  // Overwrites bytes of the current volume written before, `offset` from its start.
  virtual void Rewrite(uint64_t offset, std::span<const uint8_t> bytes) = 0;
  virtual void End() = 0;
};

class VolumeLayout {
 public:
  // volumeSize 0 writes one volume straight through. mainHeader(index) gives each
  // volume's main header.
  VolumeLayout(VolumeSink& sink, uint64_t volumeSize, std::function<std::vector<uint8_t>(unsigned)> mainHeader);

  // Adds a member: its header (sizes and continuation flags are filled in per segment)
  // and its `size` packed bytes, which `read` supplies in order. Throws Error when the
  // volume size is too small.
  void Add(const FileHeader& header, uint64_t size, const ByteReader& read);
  void Add(const FileHeader& header, std::span<const uint8_t> packed);

  // Closes the last volume and returns the number of volumes.
  unsigned Finish();

 private:
  struct Small {
    FileHeader header;
    std::vector<uint8_t> data;  // at most one byte
  };
  struct Held {
    FileHeader header;
    uint64_t offset;  // of the header in the volume
    uint8_t lastByte;
  };

  void AddSegment(FileHeader header, uint64_t rest, const ByteReader& read, bool continued);
  void Put(const FileHeader& header, uint64_t size, const ByteReader& read);
  void Write(std::span<const uint8_t> bytes);
  void Stream(uint64_t size, const ByteReader& read);
  void Release();
  void CloseInsideLastMember();
  void Open();
  void Close();

  VolumeSink& sink_;
  uint64_t volumeSize_;
  std::function<std::vector<uint8_t>(unsigned)> mainHeader_;
  unsigned index_ = 0;
  uint64_t used_ = 0;     // planned bytes of the volume
  uint64_t written_ = 0;  // bytes handed to the sink for the volume
  unsigned pieces_ = 0;
  std::string firstName_;
  std::optional<Held> held_;
  std::vector<Small> after_;
  std::vector<uint8_t> buffer_;
};

}  // namespace ace::writer
