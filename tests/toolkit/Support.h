// Helpers for driving the window system from the toolkit's tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/toolkit/Control.h"
#include "platform/toolkit/Form.h"

namespace test {

inline QWidget* WidgetOf(const TForm& form) { return static_cast<QWidget*>(form.Handle()); }
inline QWidget* WidgetOf(const TControl& control) { return static_cast<QWidget*>(control.Handle()); }

// Runs the event loop until the condition holds or the time is up; returns the condition.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(5);
  }
  return true;
}

// Once a modal dialog is up, hands it to answer (which closes it). Polls from the
// event loop, so it works from inside the dialog's own loop.
inline void AnswerModal(std::function<void(QWidget*)> answer, int attempts = 600) {
  QTimer::singleShot(5, [answer, attempts] {
    if (QWidget* dialog = QApplication::activeModalWidget()) answer(dialog);
    else if (attempts > 0) AnswerModal(answer, attempts - 1);
  });
}

// A mouse event delivered straight to the window, with its global position.
inline void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, modifiers);
  QApplication::sendEvent(w, &event);
}

// A form on screen: borderless, sized, shown and exposed.
inline void ShowForm(TForm& form, int width = 368, int height = 289) {
  form.SetBorderStyle(bsNone);
  form.SetClientSize(width, height);
  form.Show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(form)));
}

}  // namespace test
