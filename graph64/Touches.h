// What a surface that tracks touches keeps besides the map its drawing marks, and
// the raster library's own way to its rows without marking everything. Internal.
#pragma once

#include <cstdint>
#include <vector>

#include "graph64/TouchMap.h"
#include "graph64/graph64.h"

namespace graph64_detail {

// What a covered frame was composed over; any difference makes a whole frame.
struct FrameBase {
  uint64_t cover = 0;  // its Identity: a surface made later at the same address is another
  uint64_t coverGeneration = 0;
  bool keyed = false;
  uint32_t key = 0;
  int32_t x = 0, y = 0;
  uint32_t colour = 0;
  int32_t width = 0, height = 0;  // the surface's

  bool operator==(const FrameBase&) const = default;
};

// A frame's touches are `carried` and `current` together: what was marked since
// the frame began, split at the last ChangesShown. A presenter's are `unshown`
// and `current`: what was written since the last ChangesShown.
struct Touches {
  TTouchMap current;   // marked since the frame began or changes were last shown; Marks points here
  TTouchMap carried;   // marked since the frame began, up to the last ChangesShown
  TTouchMap previous;  // the last frame's touches (and any between frames), as this one began
  TTouchMap unshown;   // written since ChangesShown, besides current
  TTouchMap changed;   // what ChangedBlocks last handed out

  // Where the cover of `shapeBase` leaves some pixel of a block open, and where
  // it covers some: blocks with only one of the two are cleared or covered whole.
  TTouchMap openBlocks, coveredBlocks;
  // For each block, Columns a row, which of its pixels the cover leaves open (bit
  // i: the block's pixel i): the blocks with both kinds are cleared and covered
  // by these rather than by walking the cover's runs.
  std::vector<uint32_t> openPixels;
  FrameBase shapeBase;
  bool shapeKnown = false;

  FrameBase base;
  bool baseStands = false;  // the last frame drew its cover over `base`
  bool frameOpen = false;   // BeginCoveredFrame ran, its DrawFrameCover has not
  bool wholeFrame = false;  // the running frame was cleared whole
};

// dest |= source, block by block; All carries over.
void MergeInto(TTouchMap& dest, const TTouchMap& source);

struct Access {
  static uint8_t* DrawRow(TBitmap64& s, int32_t y) { return s.DrawRow(y); }
  static TRowGrid DrawGrid(TBitmap64& s) { return s.DrawGrid(); }
  static Touches* State(TBitmap64& s) { return s.TouchState.get(); }
  static uint64_t Identity(const TBitmap64& s) { return s.Identity; }

  // Runs the operation with the surface's marking turned off: for a frame's own
  // clear and cover, which the maps account for themselves.
  template <class Fn>
  static void Unmarked(TBitmap64& s, Fn&& fn) {
    struct Restore {
      TBitmap64& s;
      TTouchMap* marks;
      ~Restore() { s.Marks = marks; }
    } restore{s, s.Marks};
    s.Marks = nullptr;
    fn();
  }
};

}  // namespace graph64_detail
