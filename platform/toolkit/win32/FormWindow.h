// Internal: the Windows window behind a TForm. Its window procedure turns messages into the form's events:
// the hit test (a title-bar answer lets Windows itself move the window), erase-background and paint, pointer
// and keys, close. Presenting hands the form's bottom-up bitmap to the system as it is, whole or only
// where its drawer's change hint marks.
#pragma once

#include <cstdint>

#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Form.h"
#include "platform/toolkit/FormRules.h"

class FormWindow {
 public:
  explicit FormWindow(TForm& form);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  NativeHwnd Hwnd() const { return hwnd_; }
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
  HDC paintDc_ = nullptr;  // while erasing or painting
  bool tracking_ = false;
  toolkit::PressPairing presses_;
};
