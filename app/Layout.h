// The window's fixed geometry: its size, the screen states, the words' hot rectangles and the
// areas that act as the title bar. Plain constants, shared by the window and by every program
// that composes its frames without one.
#pragma once

#include <cstdint>

// The window's client size; every surface of the window has it.
constexpr int32_t ScreenWidth = 368;
constexpr int32_t ScreenHeight = 289;

// Screen states.
constexpr int32_t MenuScreen = 0;
constexpr int32_t FolderScreen = 1;
constexpr int32_t InstallingScreen = 2;

// A rectangle of pointer coordinates, both ends inclusive.
struct TButtonRect {
  int32_t Left, Top, Right, Bottom;
  constexpr bool Contains(int32_t x, int32_t y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};

// The hot rectangles of the words.
constexpr TButtonRect InstallBackRect{200, 16, 260, 26};  // "install" on the menu, "back" on the folder screen
constexpr TButtonRect MusicRect{261, 16, 312, 26};
constexpr TButtonRect QuitRect{313, 16, 353, 26};  // "abort" while installing
constexpr TButtonRect FolderInstallRect{240, 71, 292, 79};
constexpr TButtonRect NewFolderRect{240, 90, 320, 100};

// The areas that act as the title bar.
constexpr TButtonRect DragZoneA{0, 0, 199, 25};
constexpr TButtonRect DragZoneB{200, 0, 360, 16};
constexpr bool InDragZone(int32_t x, int32_t y) { return DragZoneA.Contains(x, y) || DragZoneB.Contains(x, y); }

// Where the pointer reads when it is not over the window's own area: outside every rectangle.
constexpr int32_t PointerAway = -10;
