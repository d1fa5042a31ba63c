// Driving the window toolkit in-process the way a user would: the pointer and the keys through the display
// server's own input, the modal dialogs read and answered, what a window shows read back from the screen.
// The suites that drive a window see only these functions, never the window system behind the toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TForm;
class TControl;

namespace drive {

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000);
// Runs the event loop for about that long.
void Wait(int ms);
// Calls the function once from the event loop, after at least that delay (also inside a modal loop).
void Later(int ms, std::function<void()> call);

// Runs the event loop for that long, blocking whenever nothing is due, and counts its turns: how often the
// program woke up.
int Wakeups(int ms);

// Calls the function from the event loop about every interval, modal loops included, while it lives.
class Every {
 public:
  Every(int intervalMs, std::function<void()> call);
  ~Every();
  Every(const Every&) = delete;
  Every& operator=(const Every&) = delete;

 private:
  std::function<void()> call_;
  unsigned source_ = 0;
};

// The screen's scale factor from now on, as its user would set it for the desktop: a whole number of the
// display's pixels to a unit each way. Windows already shown follow it.
void SetScreenScale(int factor);
// The scale factor a form's window shows at.
int Scale(const TForm& form);

// A form on screen: borderless, sized, shown, its first paint done and the keyboard on it.
void ShowForm(TForm& form, int width = 368, int height = 289);
// Whether the window of a shown form is on screen and may be drawn on.
bool Exposed(const TForm& form);

enum class Button { Left, Middle, Right };
enum Modifier : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// The pointer, in the form's client coordinates. Each call returns when the form has handled it. Press, Click and
// Drag are presses of their own: one that would make a double-click with the previous press waits out the
// window system's double-click time first.
void Move(TForm& form, int x, int y);
void Press(TForm& form, int x, int y, Button button = Button::Left, unsigned modifiers = kNone);
void Release(TForm& form, int x, int y, Button button = Button::Left);
void Click(TForm& form, int x, int y, Button button = Button::Left, unsigned modifiers = kNone);
void DoubleClick(TForm& form, int x, int y);
// Presses the left button at (x, y), moves the pointer to (toX, toY) and releases it there; both points are
// taken from where the form lay when the press began, as the hand moves on the screen, not with the window.
void Drag(TForm& form, int x, int y, int toX, int toY);
// Input sent without waiting for it: the program takes it when it next handles its messages (during a long
// operation, when the operation next lets it). A posted click is not kept apart from the press before it.
void PostClick(TForm& form, int x, int y);
void PostKey(uint16_t key);
// The pointer off every window of the program.
void Leave();
// The pointer on a control's centre.
void Enter(TControl& control);
// Where a form's client origin lies on the screen.
void Origin(const TForm& form, int& x, int& y);

// A key pressed and released where the keyboard is, with the modifiers held: a VK_* code or an upper-case
// letter or digit. Returns when it has been handled.
void Key(uint16_t key, unsigned modifiers = kNone);
// Text typed where the keyboard is.
void Type(const std::string& text);
// Whether the control has the keyboard.
bool Focused(const TControl& control);

// What a window shows, as 0xFFRRGGBB pixels: every pixel of the display's, so at a scale factor above 1 the
// image is that many times the form's client size each way.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Image Shown(const TForm& form);

// The modal dialog on screen: a message box or the input dialog.
struct Dialog {
  std::string caption;
  std::string text;  // the message, or the input dialog's prompt
  unsigned icon = 0;  // MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION; 0: none
  unsigned buttons = 0;  // MB_OK, MB_OKCANCEL, MB_YESNO or MB_YESNOCANCEL
  bool input = false;  // the input dialog
  std::string value;  // the input dialog's line
  bool owned = false;  // it sits on one of the program's forms
  unsigned serial = 0;  // tells one dialog from the next, from 1
};
std::optional<Dialog> ShownDialog();
// Clicks the button of that answer (IDOK, IDCANCEL, IDYES, IDNO) in the dialog on screen.
void Answer(int answer);
// Replaces the text of the input dialog's line, as typed.
void SetLine(const std::string& text);

}  // namespace drive

#include "platform/toolkit/Mask.h"

namespace drive {

// The window's shape as the window system holds it: the rectangles that stay (right and bottom exclusive),
// in the display's pixels from the client origin (client coordinates times the form's scale factor); empty
// when the window is not shaped.
std::vector<TRect> WindowShape(TForm& form);
// The title the window system shows for the form.
std::string Title(const TForm& form);
// Paints the whole window in one colour (0xRRGGBB) behind the toolkit's back, as another program's drawing
// would: what the toolkit sends next shows against it, what it does not send stays that colour.
void Overpaint(const TForm& form, uint32_t rgb);
// The window system asks the form to paint itself again, as when an overlapping window moves away.
void Uncover(const TForm& form);

// A list control's rows as shown, top to bottom: the folder list's open path and subfolders.
struct Row {
  std::string text;
  int depth = 0;  // 0: a top row
  bool current = false;  // the highlighted row
  bool icon = false;  // it carries an icon
};
std::vector<Row> Rows(const TControl& list);
// Clicks the list's row with that text once, or twice as a double-click.
void ClickRow(TControl& list, const std::string& text, bool twice = false);
// The drop-down list's chosen entry (the drive list: the volume's root).
std::string Chosen(const TControl& dropDown);
// The part of its form a control takes as the window system laid it out, in form pixels.
TRect Area(const TControl& control);

}  // namespace drive
