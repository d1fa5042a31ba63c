// The small vocabulary shared by every part of the window toolkit: the object
// root, colours, input state, and the signatures of the events that forms and
// components raise. Plain C++: nothing of the window system shows here.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

class TObject {
 public:
  virtual ~TObject() = default;
};

// A native window, opaque to the application; the toolkit and its tests know what is behind it.
using HWND = void*;

// A colour as the original platform wrote it: 0x00BBGGRR.
using TColor = std::uint32_t;

constexpr TColor RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColor(red) | TColor(green) << 8 | TColor(blue) << 16;
}
constexpr std::uint8_t GetRValue(TColor c) { return std::uint8_t(c); }
constexpr std::uint8_t GetGValue(TColor c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t GetBValue(TColor c) { return std::uint8_t(c >> 16); }

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clBtnFace = RGB(240, 240, 240);

enum TShiftFlag : std::uint8_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,  // the second press of a double-click
};

// The keyboard modifiers and mouse buttons held during an input event.
struct TShiftState {
  std::uint8_t Bits = 0;

  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftFlag> flags) {
    for (TShiftFlag f : flags) Bits |= f;
  }
  constexpr bool Contains(TShiftFlag f) const { return (Bits & f) != 0; }
  constexpr TShiftState& operator+=(TShiftFlag f) {
    Bits |= f;
    return *this;
  }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// What a point of the window is, as the form's hit-test handler decides it.
enum THitTest { htClient, htCaption };

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Virtual key codes of the original platform; letters and digits are their upper-case ASCII codes.
enum : std::uint16_t {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,
  VK_PAUSE = 19,
  VK_CAPITAL = 20,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_F1 = 112,
  VK_F12 = 123,
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Setting Key to 0 swallows the key: a previewing form keeps it from the focused control.
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// X and Y are client coordinates; Result arrives as htClient.
using THitTestEvent = std::function<void(TObject* Sender, int X, int Y, THitTest& Result)>;
