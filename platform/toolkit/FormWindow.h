// Internal: the window-system window behind a TForm. It turns window-system
// events into the form's events and presents bitmaps on the form's behalf.
#pragma once

#include <QPoint>
#include <QRegion>
#include <QWidget>

#include "platform/toolkit/Form.h"
#include "platform/toolkit/Presenter.h"
#include "platform/toolkit/X11Output.h"

class QPainter;

class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm& form);
  ~FormWindow() override;

  void Present(int x, int y, const TBitmap& bitmap);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab are keys like any other: the form's OnKeyDown decides where they lead.
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QImage* BackingImage();
  void Press(QMouseEvent* event, bool secondOfDouble);
  bool InShape(QPoint p) const;
  THitTest HitTest(QPoint p);
  void MouseLeft();
  bool PreviewKey(QObject* receiver, QKeyEvent* event);

  TForm& form_;
  toolkit::Presenter presenter_;
  toolkit::X11Output x11_;  // frames straight to an X11 display, where there is one
  QPainter* painter_ = nullptr;  // while painting
  struct {
    int x = 0;
    int y = 0;
    const TBitmap* bitmap = nullptr;
  } pending_;  // what Present asked repaint to draw
  QRegion controls_;  // the visible controls' area at the last presentation
  const QEvent* previewed_ = nullptr;  // a key the form saw by preview, on its way up
  Qt::MouseButtons reportedPresses_;  // presses that reached OnMouseDown
  bool moving_ = false;               // a title-bar drag we move ourselves
  QPoint moveStartGlobal_;
  QPoint moveStartPos_;
};
