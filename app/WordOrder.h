// The order in which the keyboard moves through a screen's words and, on the folder screen, its
// two lists: what Tab, Shift+Tab and the arrow keys light next.
#pragma once

#include <cstdint>
#include <span>

#include "app/Layout.h"

enum class TStop : unsigned char {
  None,
  MenuInstall,
  Back,
  Music,
  Quit,
  FolderInstall,
  NewFolder,
  FolderList,
  DriveList,
};

// The stops Tab visits on Screen, in order, its "install" first; none on the installing screen.
std::span<const TStop> TabStops(int32_t Screen);

// The stop after (Forward) or before Current on Screen, going round. From None, or from a stop
// the screen does not have, the first stop (Forward) or the last. WordsOnly passes over the
// lists, as the arrow keys do.
TStop NextStop(int32_t Screen, TStop Current, bool Forward, bool WordsOnly);

// The word whose hot rectangle holds (X, Y) on Screen; None where there is none.
TStop WordAt(int32_t Screen, int32_t X, int32_t Y);

// A word's hot rectangle; for None and the lists, an empty one far outside the window.
TButtonRect HotRectOf(TStop Word);
