// A main window built as the program builds it, in a temporary folder of its own, with the means
// to move and press the pointer, answer dialogs and read the composed frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "graph64/graph64.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DXTimer.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/Drive.h"

namespace apptest {

namespace fs = std::filesystem;
using testsupport::DialogAnswers;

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

// Records a message box and closes it with its default button; anything else fails the test.
DialogAnswers::Handler CloseBox(std::vector<drive::Dialog>& seen);
// Closes whatever dialog comes: a message box with its default button (recorded), an input dialog cancelled.
DialogAnswers::Handler CloseAny(std::vector<drive::Dialog>& seen);

class WindowTest : public ::testing::Test {
 protected:
  // The temporary files land in Temp; the window is built there, not yet shown.
  void SetUp() override;
  void TearDown() override;

  // Builds the window again (after a close).
  void Rebuild();
  // Shows it, as the program does, then stops the frame timer so the test drives the frames.
  void ShowStill();

  void Move(int x, int y) { drive::Move(*form, x, y); }
  void Press(int x, int y, drive::Button button = drive::Button::Left, unsigned modifiers = drive::kNone) {
    drive::Press(*form, x, y, button, modifiers);
  }
  void Release(int x, int y, drive::Button button = drive::Button::Left) { drive::Release(*form, x, y, button); }
  void Click(int x, int y) { drive::Click(*form, x, y); }
  void DoubleClick(int x, int y) { drive::DoubleClick(*form, x, y); }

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
