// TControl on Windows: a child window of the form, coloured by the form's WM_CTLCOLOR answers.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Control.h"

#include "platform/toolkit/Form.h"
#include "platform/toolkit/Scale.h"

using namespace toolkit::win32;

namespace {
NativeHwnd W(HWND h) { return Native(h); }
}  // namespace

// Teardown goes from the hooks to the window. The brush is a GDI object owned by the hooks, so it
// goes first, and the hooks are detached before they are deleted so that later messages to this
// window cannot reach freed memory.
TControl::~TControl() {
  if (ChildHooks* hooks = HooksOf(W(widget_))) {
    if (hooks->brush) DeleteObject(hooks->brush);
    SetChildHooks(W(widget_), nullptr);
    delete hooks;
  }
  // The font belongs to this control only when fontHeight_ is positive, otherwise it is a shared
  // stock font. The window is asked for it because FormWindow::Rescale may have replaced the font
  // since SetFontHeight made it.
  if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(W(widget_), WM_GETFONT, 0, 0)); font && fontHeight_ > 0) {
    SendMessageW(W(widget_), WM_SETFONT, 0, FALSE);
    DeleteObject(font);
  }
  DestroyWindow(W(widget_));
}

// Called once the native window exists. The constructors of derived controls use HooksOf on it
// right afterwards without a null check, so the hooks must be in place when this returns.
void TControl::Adopt(HWND Widget) {
  widget_ = Widget;
  if (!HooksOf(W(Widget))) SetChildHooks(W(Widget), new ChildHooks);
  SendMessageW(W(Widget), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

namespace {
RECT BoundsOf(NativeHwnd h) {
  RECT r{};
  GetWindowRect(h, &r);
  // The rectangle is passed as two points, which moves both corners from screen coordinates to the
  // parent's client area.
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
}  // namespace

// Controls count in frame pixels, as the form does; the window system in the screen's.
int TControl::Left() const { return toolkit::Unscaled(BoundsOf(W(widget_)).left, ScaleOfForm(W(ParentHandle()))); }
int TControl::Top() const { return toolkit::Unscaled(BoundsOf(W(widget_)).top, ScaleOfForm(W(ParentHandle()))); }
int TControl::Width() const {
  const RECT r = BoundsOf(W(widget_));
  return (r.right - r.left) / ScaleOfForm(W(ParentHandle()));
}
int TControl::Height() const {
  const RECT r = BoundsOf(W(widget_));
  return (r.bottom - r.top) / ScaleOfForm(W(ParentHandle()));
}
void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  // With a scale of 2, bounds of 10, 20, 100, 30 become 20, 40, 200, 60 on the screen.
  const int scale = ScaleOfForm(W(ParentHandle()));
  SetWindowPos(W(widget_), nullptr, Left * scale, Top * scale, Width * scale, Height * scale,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads the control's own style bit, so a control that was shown counts as visible even while its
// form is hidden.
bool TControl::Visible() const { return (GetWindowLongPtrW(W(widget_), GWL_STYLE) & WS_VISIBLE) != 0; }
void TControl::ShowWidget(bool Visible) { ShowWindow(W(widget_), Visible ? SW_SHOW : SW_HIDE); }

bool TControl::Enabled() const { return IsWindowEnabled(W(widget_)) != FALSE; }
void TControl::EnableWidget(bool Enabled) { EnableWindow(W(widget_), Enabled ? TRUE : FALSE); }

void TControl::DropFocus() {
  // Keys go to the form when the control that had them can no longer be seen or used.
  NativeHwnd focus = GetFocus();
  if (focus && (focus == W(widget_) || IsChild(W(widget_), focus))) ::SetFocus(W(ParentHandle()));
}

void TControl::SetFontHeight(int Pixels) {
  // The old font is fetched before fontHeight_ changes, since the old height tells whether that
  // font is ours to delete.
  HFONT old = fontHeight_ > 0 ? reinterpret_cast<HFONT>(SendMessageW(W(widget_), WM_GETFONT, 0, 0)) : nullptr;
  fontHeight_ = Pixels;
  // A negative height asks for the height of the characters without the internal leading: 12 at
  // scale 2 gives -24.
  HFONT font = Pixels > 0 ? CreateFontW(-Pixels * ScaleOfForm(W(ParentHandle())), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                        DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif")
                          : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(W(widget_), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // Deleted after the control has switched to the new font, so it never draws with a dead handle.
  if (old) DeleteObject(old);
}

void TControl::ApplyLook() {
  ChildHooks* hooks = HooksOf(W(widget_));
  if (!lookSet_ || !hooks) return;
  // Dropping the brush makes FormWindow::ChildColour create one in the new background colour at
  // the next repaint.
  if (hooks->brush) DeleteObject(hooks->brush);
  hooks->brush = nullptr;
  hooks->background = color_;
  hooks->text = fontColor_;
  hooks->coloured = true;
  InvalidateRect(W(widget_), nullptr, TRUE);
}

void TControl::SetFocus() { ::SetFocus(W(widget_)); }
bool TControl::Focused() const { return GetFocus() == W(widget_); }
