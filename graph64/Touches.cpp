// Turning touch tracking on and off, keeping its maps sized, and what it tells a presenter.
#include "graph64/Touches.h"

#include <memory>

#include "platform/toolkit/Bitmap.h"

namespace graph64_detail {

void MergeInto(TTouchMap& dest, const TTouchMap& source) {
  if (source.All) dest.All = true;
  if (dest.All || dest.Bits.size() != source.Bits.size()) {
    dest.All = true;
    return;
  }
  uint64_t* d = dest.Bits.data();
  const uint64_t* s = source.Bits.data();
  for (size_t i = 0, n = dest.Bits.size(); i < n; ++i) d[i] |= s[i];
}

}  // namespace graph64_detail

namespace {

// Every block written, for a surface that keeps no maps.
const TTouchMap& Everything() {
  static const TTouchMap everything;
  return everything;
}

}  // namespace

void TBitmap64::TrackTouches(bool on) {
  if (!on) {
    Marks = nullptr;
    TouchState.reset();
    return;
  }
  if (TouchState) return;
  TouchState = std::make_unique<graph64_detail::Touches>();
  Marks = &TouchState->current;
  ResizeTouches();
}

void TBitmap64::ResizeTouches() {
  graph64_detail::Touches& t = *TouchState;
  // Every map a frame uses is sized here, so that the frames allocate nothing.
  for (TTouchMap* map :
       {&t.current, &t.carried, &t.previous, &t.unshown, &t.changed, &t.openBlocks, &t.coveredBlocks}) {
    map->Reset(Width, Height);
    map->All = true;
  }
  t.openPixels.assign(static_cast<size_t>(t.openBlocks.Columns) * static_cast<size_t>(t.openBlocks.Rows), 0);
  t.shapeKnown = false;
  t.baseStands = false;
  t.frameOpen = false;
}

const TTouchMap& TBitmap64::ChangedBlocks() {
  if (Touches() == nullptr) return Everything();
  graph64_detail::Touches& t = *TouchState;
  t.changed = t.unshown;
  graph64_detail::MergeInto(t.changed, t.current);
  return t.changed;
}

void TBitmap64::HintChanges() {
  if (ScreenBitmap == nullptr) return;
  const TTouchMap& changed = ChangedBlocks();
  ScreenBitmap->SetChangeHint({changed.All ? nullptr : changed.Bits.data(), TouchBlockShift, changed.Words,
                               changed.Width, changed.Rows, ShownCount, ShownCount + 1});
}

void TBitmap64::ChangesShown() {
  if (ScreenBitmap != nullptr) ScreenBitmap->SetChangeHint({});
  ++ShownCount;
  if (Touches() == nullptr) return;
  graph64_detail::Touches& t = *TouchState;
  graph64_detail::MergeInto(t.carried, t.current);
  t.current.Forget();
  t.unshown.Forget();
}
