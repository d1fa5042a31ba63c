// A main window built as the program builds it, in a temporary folder of its own, with helpers
// to move and press the pointer, answer dialogs and read the composed frame.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "graph64/graph64.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DXTimer.h"

namespace apptest {

namespace fs = std::filesystem;

// A fresh, empty folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // The names of the entries, sorted.
  std::vector<std::string> Entries() const;

 private:
  fs::path path_;
};

// Answers modal dialogs in the order they appear, one handler each, and every dialog after
// those with Rest when given; a handler must close its dialog.
class DialogAnswers {
 public:
  using Handler = std::function<void(QWidget*)>;
  explicit DialogAnswers(std::vector<Handler> handlers, Handler rest = {});
  ~DialogAnswers();
  int Answered() const { return next_ + rest_count_; }

 private:
  void Poll();
  std::vector<Handler> handlers_;
  Handler rest_;
  int next_ = 0;
  int rest_count_ = 0;
  QPointer<QWidget> last_;
  QTimer timer_;
};

// What a message box said.
struct BoxSeen {
  std::string caption;
  std::string text;
  int icon = 0;  // QMessageBox::Icon
};
DialogAnswers::Handler CloseBox(std::vector<BoxSeen>& seen);
// Closes whatever dialog comes: a message box as with its default button, an input dialog cancelled.
DialogAnswers::Handler CloseAny(std::vector<BoxSeen>& seen);

class WindowTest : public ::testing::Test {
 protected:
  // The temporary files land in Temp; the window is built there, not yet shown.
  void SetUp() override;
  void TearDown() override;

  // Builds the window again (after a close).
  void Rebuild();
  // Shows it, as the program does, then stops the frame timer so the test drives the frames.
  void ShowStill();

  QWidget* Window() const { return static_cast<QWidget*>(form->Handle()); }
  void Move(int x, int y);
  void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             Qt::MouseButtons held = Qt::NoButton);
  void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton);
  void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void DoubleClick(int x, int y);
  void Leave();

  uint32_t Pixel(int x, int y) const { return form->ScreenSurface->GetPixel(x, y); }
  // The 15-bit value MakeColor gives for a colour.
  uint32_t Colour(uint8_t r, uint8_t g, uint8_t b) const { return form->ScreenSurface->MakeColor(r, g, b); }

  ScratchFolder temp;
  TForm1* form = nullptr;

 private:
  void Build();
};

// Adds glyph pixels onto a surface at full weight the way text lands on black: a copy of each
// glyph's pixels, clipped to the surface. Independent of the blending code.
void CopyText(TBitmap64& target, int x, int y, const char* text);

}  // namespace apptest
