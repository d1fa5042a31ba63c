// Internal: the GTK window behind a TForm. It turns GTK's events into the form's events and presents
// bitmaps on the form's behalf.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

#include "platform/toolkit/Form.h"
#include "platform/toolkit/FormRules.h"
#include "platform/toolkit/FrameChanges.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/gtk/X11Output.h"

class FormWindow {
 public:
  explicit FormWindow(TForm& form);
  ~FormWindow();

  static FormWindow* Of(HWND handle);
  GtkWidget* Window() const { return window_; }
  // Where the form's controls sit.
  GtkWidget* Layout() const { return layout_; }
  bool Alive() const { return window_ != nullptr; }

  void Present(int x, int y, const TBitmap& bitmap);
  void Repaint();
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // How many of the display's pixels a frame pixel takes each way: the window's scale factor, a whole number.
  int Scale() const;
  // The visible rectangles of a shaped window; empty gives the whole rectangle back.
  void SetShape(const std::vector<TRect>& visible);
  // Closes as the window system's close button would.
  void RequestClose();

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void OnDestroy(GtkWidget*, gpointer self);
  static void OnMapped(GtkWidget*, gpointer self);
  static void OnActive(GObject*, GParamSpec*, gpointer self);
  static void OnScaleChanged(GObject*, GParamSpec*, gpointer self);

  void CutInput();
  bool OwnArea(GdkWindow* window) const;
  bool InShape(int x, int y) const;
  THitTest HitTest(int x, int y);
  void MouseLeft();
  void Paint(cairo_t* cr);
  cairo_surface_t* Converted(const TBitmap& bitmap);
  void ControlRects(std::vector<TRect>& rects) const;

  TForm& form_;
  GtkWidget* window_;
  GtkWidget* layout_;
  int width_ = 0, height_ = 0;
  toolkit::FrameMemory memory_;
  toolkit::X11Output x11_;  // frames straight to an X11 display, where there is one
  cairo_t* painter_ = nullptr;  // while painting
  cairo_surface_t* image_ = nullptr;  // a converted bitmap at the window's scale, kept between frames
  std::vector<std::uint32_t> line_;  // one converted row before widening
  cairo_surface_t* backing_ = nullptr;  // without X11: what frames left, for the window system's paint
  cairo_region_t* pending_ = nullptr;  // without X11: the part of backing_ a paint must show
  cairo_region_t* shape_ = nullptr;
  std::vector<TRect> controls_;  // the visible controls' area at the last presentation
  std::vector<TRect> controlsNow_;  // and at this one
  std::vector<TRect> changed_;  // what this presentation sends
  toolkit::PressPairing presses_;
  std::uint32_t lastPressTime_ = 0;
  unsigned lastPressButton_ = 0;
  int lastPressX_ = 0, lastPressY_ = 0;
  bool lastWasDouble_ = false;
  bool closing_ = false;
};
