// A listing shows a split entry's whole packed size, while the library reports only its first segment.
#pragma once

#include <cstdint>
#include <string>

namespace acetool {

// Packed bytes of the segments that continue an entry in the volumes after the given one (0 when a volume is
// missing or its headers cannot be read: the listing then shows what is known).
uint64_t LaterSegmentsPacked(const std::string& volumeName, unsigned volumeIndex);

}  // namespace acetool
