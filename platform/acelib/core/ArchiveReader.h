// Walks the blocks of an archive across its volumes: finds the main header (also
// behind a self-extractor stub), yields the file entries and reads their packed data,
// joining the segments of entries that continue into the next volume.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/acelib/core/ByteInput.h"
#include "platform/acelib/core/Headers.h"
#include "platform/acelib/core/Volumes.h"
#include "platform/acelib/format/ErrorKind.h"

namespace ace {

using format::ErrorKind;

class ArchiveReader {
 public:
  class Events {
   public:
    virtual ~Events() = default;
    // A volume was opened and its main header read.
    virtual void VolumeStarted(unsigned index, const std::string& name) = 0;
  };

  // How far into the first volume a self-extractor stub may reach.
  static constexpr uint64_t kSearchLimit = 512 * 1024;

  ArchiveReader(VolumeOpener opener, Events* events);

  // Opens the first volume and reads its main header. Throws ArchiveError.
  void Open();
  const MainHeader& Main() const { return main_; }
  const std::string& VolumeName() const { return volumeName_; }
  unsigned VolumeIndex() const { return volumeIndex_; }

  // Moves to the next entry, skipping what is left of the current one. Returns false at
  // the end of the archive. Throws ArchiveError.
  bool Next(FileHeader& entry);

  // Reads the current entry's packed bytes; returns 0 at its end. Throws ArchiveError
  // when a volume ends early or the next volume is missing or inconsistent.
  size_t ReadPacked(uint8_t* dst, size_t size);

  // The entry's checksum as given by its last segment seen so far.
  uint32_t EntryCrc() const { return entryCrc_; }

 private:
  bool OpenVolume(unsigned index, bool required);
  // Reads the header at off_; returns its body (HEAD_TYPE onwards) in header_.
  bool ReadHeader();
  [[noreturn]] void Fail(ErrorKind kind, const char* what) const;
  bool NextSegment();

  VolumeOpener opener_;
  Events* events_;
  std::unique_ptr<VolumeFile> volume_;
  std::string volumeName_;
  unsigned volumeIndex_ = 0;
  MainHeader main_;
  uint64_t off_ = 0;  // next header in the current volume
  std::vector<uint8_t> header_;

  // The current entry.
  bool inEntry_ = false;
  std::string entryName_;
  uint16_t segmentFlags_ = 0;
  uint64_t segmentLeft_ = 0;
  uint64_t dataOff_ = 0;
  uint32_t entryCrc_ = 0;
  bool cutShort_ = false;  // the current segment's volume ends before its data does
};

// The packed bytes of the reader's current entry as a ByteInput.
class PackedInput final : public ByteInput {
 public:
  explicit PackedInput(ArchiveReader& reader) : reader_(reader) {}
  size_t Read(uint8_t* dst, size_t size) override { return reader_.ReadPacked(dst, size); }

 private:
  ArchiveReader& reader_;
};

}  // namespace ace
