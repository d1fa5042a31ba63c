// A window-system control placed on a form: position, visibility, enabled
// state, colours and font. The form owns it and frees it before itself.
#pragma once

#include "platform/toolkit/Component.h"

class TForm;

class TControl : public TComponent {
 public:
  ~TControl() override;

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetBounds(int Left, int Top, int Width, int Height);

  // Whether the control itself is set visible; it shows while its form does.
  bool Visible() const;
  void SetVisible(bool Visible);
  bool Enabled() const;
  void SetEnabled(bool Enabled);

  TColor Color() const { return color_; }
  void SetColor(TColor Color);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor Color);
  // Font size in pixels; 0 keeps the window system's default.
  int FontHeight() const { return fontHeight_; }
  void SetFontHeight(int Pixels);

  void SetFocus();
  bool Focused() const;
  // Hands the keyboard back to the form when this control has it; otherwise does nothing.
  void DropFocus();
  HWND Handle() const { return widget_; }

 protected:
  // The form both owns the control and is the window it sits in; it must not be null.
  explicit TControl(TForm* AOwner);
  // Called once by the subclass's constructor with its window-system control,
  // created as a child of ParentHandle().
  void Adopt(HWND Widget);
  HWND ParentHandle() const;

 private:
  // The window system's side: showing, enabling and colouring the child window, and handing the keyboard to
  // the form when the child has it.
  void ShowWidget(bool Visible);
  void EnableWidget(bool Enabled);
  void ApplyLook();

  TForm* form_;
  HWND widget_ = nullptr;
  TColor color_ = clWhite;
  TColor fontColor_ = clBlack;
  int fontHeight_ = 0;
  bool lookSet_ = false;
};
