// Internal: the Windows window behind a TForm. Its window procedure turns messages into the form's events:
// the hit test (a title-bar answer lets Windows itself move the window), erase-background and paint, pointer
// and keys, close. Presenting hands the form's bottom-up bitmap to the system as it is, whole or only
// where its drawer's change hint marks. On a monitor of twice the DPI or more the window takes a whole number
// of the screen's pixels for each frame pixel, and everything the form hears or asks is in frame pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Form.h"
#include "platform/toolkit/FormRules.h"
#include "platform/toolkit/Mask.h"

class FormWindow {
 public:
  explicit FormWindow(TForm& form);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  static FormWindow* Of(NativeHwnd hwnd);
  NativeHwnd Hwnd() const { return hwnd_; }
  int Scale() const { return scale_; }
  // The visible rectangles of a shaped window in frame pixels; empty gives the whole rectangle back.
  void SetShape(const std::vector<TRect>& visible);
  void Present(int x, int y, const TBitmap& bitmap);
  // Sets the window's style for a border style; the client size stays.
  void ApplyBorder(TBorderStyle style);
  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;

  // The form's key preview for a message of the loop; true when it was consumed.
  static bool PreTranslate(MSG& msg);

 private:
  static LRESULT CALLBACK Procedure(NativeHwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HitTest(LPARAM lParam);
  void Press(TMouseButton button, WPARAM wParam, LPARAM lParam, bool secondOfDouble);
  void Release(TMouseButton button, WPARAM wParam, LPARAM lParam);
  void Moved(WPARAM wParam, LPARAM lParam);
  void TrackLeave(bool nonClient);
  void Left();
  void Paint();
  LRESULT ChildColour(WPARAM wParam, LPARAM lParam);
  void Rescale(int scale);
  void ApplyShape();

  TForm& form_;
  NativeHwnd hwnd_ = nullptr;
  // The frame the window shows in full since it was last painted any other way: the bitmap, where,
  // its generation and size, and the drawer's state it stood in (0: not known). A frame whose change
  // hint counts from that state sends only the rows and columns its marks cover.
  struct Shown {
    const TBitmap* bitmap = nullptr;
    std::uint64_t generation = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::uint64_t state = 0;
  } shown_;
  int scale_ = 1;
  std::vector<TRect> shape_;  // in frame pixels; empty: not shaped
  HDC paintDc_ = nullptr;  // while erasing or painting
  bool tracking_ = false;
  toolkit::PressPairing presses_;
};
