#include "platform/toolkit/FormWindow.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "platform/toolkit/FormRules.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/Input.h"

using toolkit::Guarded;
using toolkit::GuardedDeferred;
using toolkit::ShiftOf;

FormWindow::FormWindow(TForm& form) : QWidget(nullptr, Qt::Window), form_(form) {
  // Every pixel comes from the form's own drawing; the window system need not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  // Child controls' pointer entries and key previews are seen here.
  qApp->installEventFilter(this);
}

FormWindow::~FormWindow() = default;

void FormWindow::Present(int x, int y, const TBitmap& bitmap) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || !bitmap.Bits()) return;
  if (painter_) {
    // The window system asked for this paint: what the window shows is no longer
    // only what was handed over.
    presenter_.Forget();
    painter_->drawImage(x, y, presenter_.Convert(bitmap));
    return;
  }
  if (!isVisible()) return;
  QRegion controls;
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control && !control->isWindow() && control->isVisible()) controls += control->geometry();
  }
  // A control that moved or went leaves pixels of its own where the frame belongs.
  if (controls != controls_) presenter_.Forget();
  controls_ = controls;
  const QRegion region = (QRegion(x, y, bitmap.Width(), bitmap.Height()) & rect()) - controls;
  if (region.isEmpty()) return;
  // A frame equal to the last one costs a comparison and nothing more; otherwise
  // only the rows and columns that changed are converted and sent.
  const QRegion changed = region & presenter_.Changes(bitmap, x, y);
  if (changed.isEmpty()) return;
  const QWindow* window = windowHandle();
  if (bitmap.PixelFormat() == TPixelFormat::pf15bit && window && window->isExposed() &&
      x11_.Ready(internalWinId())) {
    x11_.Put(bitmap, x, y, changed);
    return;
  }
  pending_ = {x, y, &bitmap};
  repaint(changed);
  pending_.bitmap = nullptr;
}

QImage* FormWindow::BackingImage() {
  // The window's own pixels, when the toolkit keeps them in an image we may write:
  // a top-level window starts at its origin.
  QBackingStore* store = isWindow() ? backingStore() : nullptr;
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  return static_cast<QImage*>(device);
}

void FormWindow::paintEvent(QPaintEvent* event) {
  QRegion rest = event->region();
  bool converted = false;
  if (pending_.bitmap) {
    // The converted rows go straight into the window's pixels, without an image between.
    const TBitmap& bitmap = *pending_.bitmap;
    const QRect area(pending_.x, pending_.y, bitmap.Width(), bitmap.Height());
    QImage* target = BackingImage();
    converted = target && toolkit::Presenter::ConvertInto(bitmap, pending_.x, pending_.y, rest & area, *target);
    if (converted) {
      rest -= area;
      pending_.bitmap = nullptr;
    }
  }
  if (!pending_.bitmap && rest.isEmpty()) return;
  QPainter painter(this);
  painter_ = &painter;
  if (pending_.bitmap) {
    const TBitmap& bitmap = *pending_.bitmap;
    painter.drawImage(pending_.x, pending_.y, presenter_.Convert(bitmap));
    rest -= QRect(pending_.x, pending_.y, bitmap.Width(), bitmap.Height());
  }
  pending_.bitmap = nullptr;
  if (!rest.isEmpty()) {
    // Whatever paints these parts, the window no longer shows only handed-over frames.
    presenter_.Forget();
    painter.setClipRegion(rest);
    if (form_.OnEraseBackground) {
      GuardedDeferred([&] { form_.OnEraseBackground(&form_); });
    } else {
      const TColor c = form_.Color();
      painter.fillRect(rest.boundingRect(), QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    if (form_.OnPaint) GuardedDeferred([&] { form_.OnPaint(&form_); });
  }
  painter_ = nullptr;
}

bool FormWindow::InShape(QPoint p) const {
  // The window system keeps cut-away parts from us; where it cannot, we ignore them ourselves.
  const QRegion shape = mask();
  return shape.isEmpty() || shape.contains(p);
}

THitTest FormWindow::HitTest(QPoint p) {
  THitTest result = htClient;
  if (form_.OnHitTest) Guarded(&form_, [&] { form_.OnHitTest(&form_, p.x(), p.y(), result); });
  return result;
}

void FormWindow::mousePressEvent(QMouseEvent* event) { Press(event, false); }

// The window system sends this in place of the second press of a double-click.
void FormWindow::mouseDoubleClickEvent(QMouseEvent* event) { Press(event, true); }

void FormWindow::Press(QMouseEvent* event, bool secondOfDouble) {
  const QPoint p = event->position().toPoint();
  if (!InShape(p)) {
    event->ignore();
    return;
  }
  if (HitTest(p) == htCaption) {
    if (event->button() != Qt::LeftButton) return;
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    moving_ = true;
    moveStartGlobal_ = event->globalPosition().toPoint();
    moveStartPos_ = pos();
    return;
  }
  TMouseButton button;
  if (!toolkit::MouseButtonOf(event->button(), button)) return;
  TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
  if (secondOfDouble) shift += ssDouble;
  reportedPresses_ |= event->button();
  if (form_.OnMouseDown) Guarded(&form_, [&] { form_.OnMouseDown(&form_, button, shift, p.x(), p.y()); });
}

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
  if (moving_) {
    if (event->buttons() & Qt::LeftButton) move(moveStartPos_ + event->globalPosition().toPoint() - moveStartGlobal_);
    else moving_ = false;
    return;
  }
  const QPoint p = event->position().toPoint();
  if (!rect().contains(p) || !InShape(p)) return;
  if (HitTest(p) == htClient && form_.OnMouseMove) {
    const TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
    Guarded(&form_, [&] { form_.OnMouseMove(&form_, shift, p.x(), p.y()); });
  }
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (moving_ && event->button() == Qt::LeftButton) {
    moving_ = false;
    return;
  }
  TMouseButton button;
  if (!(reportedPresses_ & event->button()) || !toolkit::MouseButtonOf(event->button(), button)) return;
  reportedPresses_ &= ~event->button();
  const QPoint p = event->position().toPoint();
  const TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
  if (form_.OnMouseUp) Guarded(&form_, [&] { form_.OnMouseUp(&form_, button, shift, p.x(), p.y()); });
}

void FormWindow::enterEvent(QEnterEvent* event) {
  const QPoint p = event->position().toPoint();
  if (rect().contains(p) && InShape(p)) HitTest(p);
}

void FormWindow::leaveEvent(QEvent*) { MouseLeft(); }

void FormWindow::MouseLeft() {
  if (form_.OnMouseLeave) Guarded(&form_, [&] { form_.OnMouseLeave(&form_); });
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  // A focused control's keys belong to it; the form sees them only by preview.
  QWidget* focus = QApplication::focusWidget();
  const std::uint16_t code = toolkit::VirtualKeyOf(event->key());
  if ((focus && focus != this && focus->isVisible()) || code == 0 || event == previewed_) {
    event->ignore();
    return;
  }
  std::uint16_t key = code;
  // A key's shift state holds the modifier keys only, never mouse buttons.
  const TShiftState shift = ShiftOf(event->modifiers(), Qt::NoButton);
  if (form_.OnKeyDown) Guarded(&form_, [&] { form_.OnKeyDown(&form_, key, shift); });
}

bool FormWindow::focusNextPrevChild(bool next) {
  if (form_.OnKeyDown) return false;
  return QWidget::focusNextPrevChild(next);
}

bool FormWindow::PreviewKey(QObject* receiver, QKeyEvent* event) {
  // Only the first delivery, to the focused control itself; propagation to its parents is not a new key.
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget || widget == this || widget != QApplication::focusWidget() || widget->window() != this) return false;
  std::uint16_t key = toolkit::VirtualKeyOf(event->key());
  if (key == 0 || !form_.OnKeyDown) return false;
  const TShiftState shift = ShiftOf(event->modifiers(), Qt::NoButton);
  Guarded(&form_, [&] { form_.OnKeyDown(&form_, key, shift); });
  if (key == 0) return true;
  // The control may pass the key up to us; the handler has had it already, even if it moved
  // the focus meanwhile. The mark lasts until the event loop next runs, past this delivery.
  previewed_ = event;
  QTimer::singleShot(0, this, [this] { previewed_ = nullptr; });
  return false;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Expose:
      // Frames that went straight to the display left the backing store behind, and the toolkit
      // answers an exposure from the backing store alone unless the window has something to repaint.
      if (watched == windowHandle() && x11_.Ready(internalWinId())) {
        presenter_.Forget();
        update();
      }
      return false;
    case QEvent::KeyPress:
      return form_.KeyPreview() && PreviewKey(watched, static_cast<QKeyEvent*>(event));
    case QEvent::Enter:
      // The pointer went from the form onto one of its controls.
      if (watched != this && watched->parent() == this && watched->isWidgetType() &&
          !static_cast<QWidget*>(watched)->isWindow())
        MouseLeft();
      return false;
    default:
      return false;
  }
}

void FormWindow::showEvent(QShowEvent* event) {
  if (!event->spontaneous() && form_.OnShow) Guarded(&form_, [&] { form_.OnShow(&form_); });
}

void FormWindow::closeEvent(QCloseEvent* event) {
  switch (toolkit::AskClose(form_)) {
    case toolkit::CloseOutcome::Keep:
      event->ignore();
      break;
    case toolkit::CloseOutcome::Minimize:
      event->ignore();
      showMinimized();
      break;
    default:
      event->accept();
  }
}
