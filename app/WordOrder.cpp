/*
 * Keeps the stops of each screen as a fixed list and answers from it which stop the keyboard
 * reaches next and which word lies under a point. TabStops picks the list; NextStop and WordAt
 * both work on what it returns, so a screen without a list gives TStop::None in both.
 */
#include "app/WordOrder.h"

#include <algorithm>

namespace {

constexpr TStop MenuStops[] = {TStop::MenuInstall, TStop::Music, TStop::Quit};
// The folder screen's own words first, then the lists they act on, then the top row.
constexpr TStop FolderStops[] = {TStop::FolderInstall, TStop::NewFolder, TStop::FolderList, TStop::DriveList,
                                 TStop::Back,          TStop::Music,     TStop::Quit};

bool IsList(TStop stop) { return stop == TStop::FolderList || stop == TStop::DriveList; }

}  // namespace

std::span<const TStop> TabStops(int32_t Screen) {
  if (Screen == MenuScreen) return MenuStops;
  if (Screen == FolderScreen) return FolderStops;
  return {};
}

TStop NextStop(int32_t Screen, TStop Current, bool Forward, bool WordsOnly) {
  const std::span<const TStop> stops = TabStops(Screen);
  const auto count = static_cast<int>(stops.size());
  if (count == 0) return TStop::None;
  const auto found = std::find(stops.begin(), stops.end(), Current);
  // Starts just outside the list when Current is not in it, so that the first step lands on the
  // first stop going forward or on the last going back.
  int index = found == stops.end() ? (Forward ? -1 : count) : static_cast<int>(found - stops.begin());
  for (int step = 0; step < count; ++step) {
    // Adding count before the second % keeps the index from going negative: back from 0 of 7
    // stops, -1 % 7 is -1, and (-1 + 7) % 7 gives 6.
    index = ((Forward ? index + 1 : index - 1) % count + count) % count;
    if (!(WordsOnly && IsList(stops[static_cast<size_t>(index)]))) return stops[static_cast<size_t>(index)];
  }
  return TStop::None;
}

TStop WordAt(int32_t Screen, int32_t X, int32_t Y) {
  for (const TStop stop : TabStops(Screen))
    if (HotRectOf(stop).Contains(X, Y)) return stop;
  return TStop::None;
}

TButtonRect HotRectOf(TStop Word) {
  switch (Word) {
    // These two share one rectangle; no screen's list holds both, so WordAt cannot mix them up.
    case TStop::MenuInstall:
    case TStop::Back: return InstallBackRect;
    case TStop::Music: return MusicRect;
    case TStop::Quit: return QuitRect;
    case TStop::FolderInstall: return FolderInstallRect;
    case TStop::NewFolder: return NewFolderRect;
    case TStop::None:
    case TStop::FolderList:
    case TStop::DriveList: break;
  }
  return {PointerAway, PointerAway, PointerAway - 1, PointerAway - 1};
}
