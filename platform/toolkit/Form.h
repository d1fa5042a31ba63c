// A top-level window of the application with the events the program handles,
// its canvas for presenting pixels, and the hit-test hook that lets the form
// declare parts of itself a title bar.
//
// A form counts in its own pixels: client size, pointer positions, hit tests and
// its controls' bounds. On a screen whose scale factor is 2 or more the window
// takes the largest whole multiple of them that fits the factor (2 for 2 and
// 2.5), each form pixel a sharp square of the screen's; Left and Top stay the
// window system's screen coordinates.
#pragma once

#include <memory>
#include <string>

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/Component.h"

class TForm;
class FormWindow;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TPosition { poDesigned, poScreenCenter };

// Drawing onto the window.
class TCanvas {
 public:
  // Shows Graphic pixel for pixel (each pixel a square of the screen's on a scaled
  // form, never smoothed) with its top-left pixel at (X, Y) of the client area.
  // Inside OnEraseBackground or OnPaint it draws into the area being painted;
  // anywhere else the window shows the pixels before Draw returns. Child controls
  // are never painted over. A hidden window, or a null or empty bitmap, draws nothing.
  void Draw(int X, int Y, const TBitmap* Graphic);

 private:
  friend class TForm;
  explicit TCanvas(TForm& form) : form_(form) {}
  TForm& form_;
};

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Completes creation once the constructor has made the components: their
  // Loaded notification, then OnCreate. CreateForm calls it; call it once.
  void FinishCreation();

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Caption);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Style);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition Position) { position_ = Position; }
  // With KeyPreview the form's OnKeyDown sees keys before the focused control does.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool Preview) { keyPreview_ = Preview; }
  // Fills what no erase handler paints.
  TColor Color() const { return color_; }
  void SetColor(TColor Color);

  int Left() const;
  int Top() const;
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int Width, int Height);
  void SetPos(int Left, int Top);

  bool Visible() const;
  void Show();
  void Hide();
  // Asks the form to close: OnClose decides (caNone keeps it open). Closing the
  // main form terminates the application.
  void Close();
  // Has the window repainted at once: OnEraseBackground and OnPaint run before it returns.
  void Repaint();

  TCanvas* Canvas() { return &canvas_; }
  HWND Handle() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  // The pointer left the form's own area: off the window, or onto one of its child controls.
  TNotifyEvent OnMouseLeave;
  TKeyEvent OnKeyDown;
  // Asked where the pointer is whenever it moves over, enters, or is pressed on the
  // form's own area (never over child controls or cut-away parts of a shaped window).
  // Answering htCaption makes that point a title bar: a press there moves the window
  // and is never reported as OnMouseDown, and moves there raise no OnMouseMove.
  THitTestEvent OnHitTest;
  // The window system needs (part of) the window drawn again: an uncovered or newly
  // shown area. Draw with Canvas(); what the handler leaves undrawn keeps old pixels.
  // Without a handler the area is filled with Color.
  TNotifyEvent OnEraseBackground;
  TNotifyEvent OnPaint;

 private:
  friend class TApplication;
  friend class TCanvas;
  friend class FormWindow;
  void ShowTitle(const std::string& Title);
  void Present(int x, int y, const TBitmap& bitmap);

  TCanvas canvas_;
  std::string caption_;
  TBorderStyle borderStyle_ = bsSizeable;
  TPosition position_ = poDesigned;
  bool keyPreview_ = false;
  bool shownOnce_ = false;
  TColor color_ = clBtnFace;
  FormWindow* window_;  // owned; a window-system object
};
