/*
 * Adds up the packed sizes of an entry's segments in the volumes after a given one, for the packed
 * column of the listing. It opens the volumes in turn and reads just the first two headers of
 * each. The result is a best effort: a missing volume, an unexpected header or an archive error
 * ends the walk and returns the sum so far.
 */
#include "tools/acetool/SplitSize.h"

#include <vector>

#include "platform/acelib/core/Bytes.h"
#include "platform/acelib/core/Errors.h"
#include "platform/acelib/core/Headers.h"
#include "platform/acelib/core/Volumes.h"

namespace acetool {

namespace {

// The header at *offset (its body from HEAD_TYPE on); moves *offset past it and its additional data.
bool NextHeader(ace::VolumeFile& volume, uint64_t* offset, std::vector<uint8_t>* body) {
  uint8_t pre[4];
  if (volume.ReadAt(*offset, pre, sizeof pre) != sizeof pre) return false;
  const uint16_t size = ace::Le16(pre + 2);
  body->resize(size);
  // The offset moves only on success. A header at 0 with size 49 and no additional data puts the
  // next one at 53.
  if (size == 0 || volume.ReadAt(*offset + 4, body->data(), size) != size) return false;
  const std::optional<uint64_t> extra = ace::AdditionalSize(body->data(), size);
  if (!extra) return false;
  *offset += 4 + uint64_t{size} + *extra;
  return true;
}

}  // namespace

uint64_t LaterSegmentsPacked(const std::string& volumeName, unsigned volumeIndex) {
  const ace::VolumeOpener open =
      ace::FileVolumes(volumeIndex == 0 ? volumeName : ace::FirstVolumeName(volumeName));
  uint64_t packed = 0;
  std::vector<uint8_t> body;
  try {
    // Each later volume opens with its main header, then the continuing segment.
    for (unsigned index = volumeIndex + 1; index != 0; ++index) {
      std::string name;
      const std::unique_ptr<ace::VolumeFile> volume = open(index, &name);
      if (!volume) return packed;
      uint64_t offset = 0;
      if (!NextHeader(*volume, &offset, &body) || !ace::ParseMainHeader(body.data(), body.size())) return packed;
      if (!NextHeader(*volume, &offset, &body)) return packed;
      const std::optional<ace::FileHeader> segment = ace::ParseFileHeader(body.data(), body.size());
      // A segment not flagged as continued belongs to another entry and must not be added.
      if (!segment || !(segment->flags & ace::fileflag::kFromPrevious)) return packed;
      packed = segment->packSize > UINT64_MAX - packed ? UINT64_MAX : packed + segment->packSize;
      // The last segment lacks this flag. Later segments of 1000 and 400 bytes, the second without
      // it, give 1400.
      if (!(segment->flags & ace::fileflag::kToNext)) return packed;
    }
  } catch (const ace::ArchiveError&) {
  }
  return packed;
}

}  // namespace acetool
