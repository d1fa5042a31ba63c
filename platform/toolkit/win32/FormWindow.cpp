/*
 * Holds the native window behind a form: it turns window messages into the form's events and draws
 * bitmaps enlarged by a whole factor. Messages enter through the static Procedure, which finds the
 * object in the window's user data and hands them to its Handle method; keys for child controls
 * pass PreTranslate first. Events and sizes are in frame pixels, converted to screen pixels by
 * scale_. Bitmaps arrive in Present, which draws into the DC of a running paint or else straight
 * onto the window. A record of what was last drawn there lets it copy just the changed bands, so
 * whatever disturbs the window's pixels must clear that record.
 */
#include "platform/toolkit/win32/FormWindow.h"

#include <windowsx.h>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Bands.h"
#include "platform/toolkit/FormRules.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/Scale.h"

using namespace toolkit::win32;
using toolkit::Guarded;
using toolkit::GuardedDeferred;
using toolkit::Unscaled;

namespace {

constexpr wchar_t kClassName[] = L"toolkit.Form";

// The static makes registration happen once, however many forms are created. If it fails, creating
// the window fails too and the constructor throws.
void RegisterFormClass() {
  static const bool registered = [] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    // Double clicks arrive as their own message, so the second press can be told apart.
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = DefWindowProcW;  // replaced per window once its FormWindow is attached
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    c.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    c.lpszClassName = kClassName;
    return RegisterClassExW(&c) != 0;
  }();
  (void)registered;
}

DWORD StyleOf(TBorderStyle style) {
  // Children are clipped, so a frame drawn onto the window never paints over its controls.
  switch (style) {
    case bsNone: return WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    case bsSingle:
    case bsDialog: return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    case bsSizeable: return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  }
  return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
}

// Mouse messages carry Shift, Ctrl and the buttons in their wParam but not Alt, which has to be
// asked for separately.
TShiftState ShiftOf(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s += ssShift;
  if (GetKeyState(0x12) < 0) s += ssAlt;  // the Alt key
  if (keys & MK_CONTROL) s += ssCtrl;
  if (keys & MK_LBUTTON) s += ssLeft;
  if (keys & MK_RBUTTON) s += ssRight;
  if (keys & MK_MBUTTON) s += ssMiddle;
  return s;
}

// Key messages carry no modifiers. GetKeyState gives the state that belongs to the message being
// handled, not that of the keyboard at this instant.
TShiftState KeyShift() {
  TShiftState s;
  if (GetKeyState(0x10) < 0) s += ssShift;
  if (GetKeyState(0x12) < 0) s += ssAlt;
  if (GetKeyState(0x11) < 0) s += ssCtrl;
  return s;
}

// The class name is checked first because other windows may keep something else in their user
// data, and casting that to a FormWindow would be fatal. Null means the window is no form of ours.
FormWindow* WindowOf(NativeHwnd h) {
  wchar_t name[32];
  if (!h || !GetClassNameW(h, name, 32) || lstrcmpW(name, kClassName) != 0) return nullptr;
  return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
}

// A BITMAPINFO with room for a palette or the bit fields of 5-6-5.
struct DibHeader {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

// Fills in the header for the bitmap's pixel format. False means there are no pixels to show, and
// the callers then draw nothing.
bool Describe(const TBitmap& bitmap, DibHeader& dib) {
  dib = DibHeader{};
  BITMAPINFOHEADER& h = dib.header;
  h.biSize = sizeof h;
  h.biWidth = bitmap.Width();
  // Positive: the rows are bottom-up, as the toolkit bitmap keeps them.
  h.biHeight = bitmap.Height();
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf15bit:
      // A 16-bit BI_RGB bitmap is 5-5-5: the surface's own format, shown without conversion.
      h.biBitCount = 16;
      break;
    case TPixelFormat::pf16bit: {
      h.biBitCount = 16;
      h.biCompression = BI_BITFIELDS;
      // With BI_BITFIELDS the three colour masks stand directly after the header, where the
      // palette would otherwise begin.
      auto* masks = reinterpret_cast<DWORD*>(dib.colours);
      masks[0] = 0xF800;
      masks[1] = 0x07E0;
      masks[2] = 0x001F;
      break;
    }
    case TPixelFormat::pf8bit:
      h.biBitCount = 8;
      h.biClrUsed = 256;
      for (int i = 0; i < 256; ++i) {
        const auto& palette = bitmap.Palette();
        const std::uint8_t grey = static_cast<std::uint8_t>(i);
        // Without a palette the index is the brightness: 128 becomes the grey (128, 128, 128).
        dib.colours[i] = palette ? RGBQUAD{(*palette)[i].peBlue, (*palette)[i].peGreen, (*palette)[i].peRed, 0}
                                 : RGBQUAD{grey, grey, grey, 0};
      }
      break;
    case TPixelFormat::pf32bit:
    case TPixelFormat::pfDevice:
      h.biBitCount = 32;
      break;
  }
  return bitmap.Width() > 0 && bitmap.Height() > 0 && bitmap.Bits();
}

// Rows and columns of the bitmap (left, top from its top-left, width by height) onto the screen at (x, y), each
// pixel a square of scale by scale. Whole factors copy pixels only, never blend them: the system's stretch
// that drops rows and columns repeats them when enlarging.
void Send(HDC dc, int x, int y, const TBitmap& bitmap, const DibHeader& dib, int left, int top, int width, int height,
          int scale) {
  // A bottom-up bitmap's source rows count from its last row.
  const int sourceY = bitmap.Height() - top - height;
  // At a scale of 1 the pixels are copied one to one, and no stretching is involved.
  if (scale == 1) {
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), left, sourceY, 0,
                      static_cast<UINT>(bitmap.Height()), bitmap.Bits(), reinterpret_cast<const BITMAPINFO*>(&dib),
                      DIB_RGB_COLORS);
    return;
  }
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, x, y, width * scale, height * scale, left, sourceY, width, height, bitmap.Bits(),
                reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY);
}

void Blit(HDC dc, int x, int y, const TBitmap& bitmap, int scale) {
  DibHeader dib;
  if (!Describe(bitmap, dib)) return;
  Send(dc, x * scale, y * scale, bitmap, dib, 0, 0, bitmap.Width(), bitmap.Height(), scale);
}

// Only the bands of rows and columns the hint marks, straight from the bitmap's rows.
void BlitMarked(HDC dc, int x, int y, const TBitmap& bitmap, const TChangeHint& hint, int scale) {
  DibHeader dib;
  if (!Describe(bitmap, dib)) return;
  const int width = bitmap.Width(), height = bitmap.Height();
  toolkit::BandJoiner bands([&](int left, int top, int w, int h) {
    // The target is scaled but the source stays in bitmap pixels. For a bitmap 480 rows high, a
    // band at top 10 with height 20 is read from row 450, counted from the bottom.
    Send(dc, (x + left) * scale, (y + top) * scale, bitmap, dib, left, top, w, h, scale);
  });
  // Each row is reported to the joiner in order, as changed or unchanged, so that it can merge
  // neighbouring rows into one copy; Finish ends the last band.
  for (int row = 0; row < height; ++row) {
    // Starts as an empty span, so a row without marks fails the test below. Stretches 10 to 20 and
    // 300 to 310 become one span from 10 to 310: the pixels between are copied too, which costs
    // little and changes nothing on the window.
    int left = width, right = 0;
    toolkit::ForMarkedStretches(hint, row, width, [&](int x0, int x1) {
      left = std::min(left, x0);
      right = std::max(right, x1);
    });
    if (right > left) bands.Changed(row, left, right);
    else bands.Unchanged(row);
  }
  bands.Finish(height);
}

}  // namespace

FormWindow::FormWindow(TForm& form) : form_(form) {
  RegisterFormClass();
  hwnd_ = CreateWindowExW(0, kClassName, L"", StyleOf(bsSizeable), CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr,
                          nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) throw std::runtime_error("cannot create a window: " + SystemText(GetLastError()));
  // The object is stored before the procedure is swapped, so Procedure finds it from its first
  // message on. Messages sent during creation itself still go to DefWindowProcW.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormWindow::Procedure));
  // Needs the window to exist, since the DPI depends on the monitor it was placed on.
  scale_ = toolkit::ScaleOfDpi(DpiOf(hwnd_));
}

FormWindow* FormWindow::Of(NativeHwnd hwnd) { return WindowOf(hwnd); }

// The window is detached from the object before it is destroyed; otherwise the messages sent by
// DestroyWindow would run handlers on a form that is being torn down.
FormWindow::~FormWindow() {
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void FormWindow::ApplyBorder(TBorderStyle style) {
  // Measured before the style changes, because a different frame leaves a different client area.
  // SetClientSize then restores the same drawing area inside the new frame.
  const int width = ClientWidth();
  const int height = ClientHeight();
  // StyleOf does not include WS_VISIBLE, so the present bit is carried over; without it a shown
  // window would be marked hidden.
  SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(StyleOf(style) | (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE)));
  SetClientSize(width, height);
}

void FormWindow::SetClientSize(int width, int height) {
  // A client area of 320 by 240 at scale 2 becomes 640 by 480, to which the frame of the current
  // style is added.
  RECT r{0, 0, width * scale_, height * scale_};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  // SWP_FRAMECHANGED makes the system apply a style that ApplyBorder has just set.
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

int FormWindow::ClientWidth() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r.right / scale_;
}

int FormWindow::ClientHeight() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r.bottom / scale_;
}

// The rectangles are kept in frame pixels so that Rescale can build the region again at another
// factor. An empty list removes the shape and shows the whole window.
void FormWindow::SetShape(const std::vector<TRect>& visible) {
  shape_ = visible;
  ApplyShape();
}

void FormWindow::ApplyShape() {
  if (shape_.empty()) {
    SetWindowRgn(hwnd_, nullptr, TRUE);
    return;
  }
  // One region from all rectangles at once: a region data block, as the system builds regions itself.
  std::vector<std::byte> data(sizeof(RGNDATAHEADER) + shape_.size() * sizeof(RECT));
  auto* region = reinterpret_cast<RGNDATA*>(data.data());
  region->rdh.dwSize = sizeof(RGNDATAHEADER);
  region->rdh.iType = RDH_RECTANGLES;
  region->rdh.nCount = static_cast<DWORD>(shape_.size());
  region->rdh.nRgnSize = static_cast<DWORD>(shape_.size() * sizeof(RECT));
  // The bound starts at the window's corner and grows to the farthest edges. At scale 2,
  // rectangles ending at (10, 5) and (30, 8) give a bound of 60 by 16.
  RECT bound{0, 0, 0, 0};
  auto* out = reinterpret_cast<RECT*>(region->Buffer);
  for (std::size_t i = 0; i < shape_.size(); ++i) {
    const TRect& r = shape_[i];
    out[i] = RECT{r.Left * scale_, r.Top * scale_, r.Right * scale_, r.Bottom * scale_};
    bound.right = std::max(bound.right, out[i].right);
    bound.bottom = std::max(bound.bottom, out[i].bottom);
  }
  region->rdh.rcBound = bound;
  HRGN shape = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region);
  if (!shape) throw std::runtime_error("cannot shape the window: " + SystemText(GetLastError()));
  // The system owns the region from here on.
  if (!SetWindowRgn(hwnd_, shape, TRUE)) {
    // Ownership passes to the system only on success, so after a failure the region is still ours
    // to free.
    DeleteObject(shape);
    throw std::runtime_error("cannot shape the window: " + SystemText(GetLastError()));
  }
}

void FormWindow::Rescale(int scale) {
  if (scale == scale_) return;
  const int old = scale_;
  // Taken while scale_ is still the old factor. Read afterwards, the same client area would be
  // divided by the new one and the frame size would change.
  const int width = ClientWidth(), height = ClientHeight();
  scale_ = scale;
  SetClientSize(width, height);
  // The controls keep their place in the frame; their text grows with it.
  for (NativeHwnd child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    // Dividing before multiplying goes back to whole frame pixels first: 40 at a scale of 2 is 20
    // in the frame and becomes 60 at a scale of 3.
    SetWindowPos(child, nullptr, r.left / old * scale, r.top / old * scale, (r.right - r.left) / old * scale,
                 (r.bottom - r.top) / old * scale, SWP_NOZORDER | SWP_NOACTIVATE);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    LOGFONTW look{};
    // The stock font is shared and must be neither resized nor deleted, so controls using it keep
    // it as it is.
    if (!font || font == GetStockObject(DEFAULT_GUI_FONT) || !GetObjectW(font, sizeof look, &look)) continue;
    look.lfHeight = look.lfHeight / old * scale;
    if (HFONT scaled = CreateFontIndirectW(&look)) {
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(scaled), TRUE);
      // The control holds the new font by now. TControl finds it by asking the window, so no
      // stored handle goes stale.
      DeleteObject(font);
    }
  }
  ApplyShape();
  // The pixels on the window were drawn at the old factor, so the next Present has to send the
  // whole bitmap.
  shown_ = {};
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void FormWindow::Present(int x, int y, const TBitmap& bitmap) {
  // Set while Paint or the background handler runs, so a form that presents from there draws into
  // the DC of that message.
  if (paintDc_) {
    // A paint reaches only what is invalid; the rest may show another frame.
    shown_ = {};
    Blit(paintDc_, x, y, bitmap, scale_);
    return;
  }
  // Nothing is recorded for a hidden window, since nothing was drawn on it.
  if (!IsWindowVisible(hwnd_)) return;
  // The window's own DC clips its children (WS_CLIPCHILDREN) and its region.
  HDC dc = GetDC(hwnd_);
  if (!dc) return;
  const int width = bitmap.Width(), height = bitmap.Height();
  const TChangeHint& hint = bitmap.ChangeHint();
  // True when the window still shows this very bitmap, with the same generation, place and size. A
  // state of 0 never matches.
  const bool same = shown_.state != 0 && shown_.bitmap == &bitmap && shown_.generation == bitmap.Generation() &&
                    shown_.x == x && shown_.y == y && shown_.width == width && shown_.height == height;
  // The hint describes the step from one state to the next, so it is usable only if the window
  // shows the state it starts from. With state 7 shown, a hint from 7 to 8 copies the marked
  // bands; a hint from 8 to 9 would miss a step and leads to a full copy.
  if (same && hint.From == shown_.state && toolkit::HintFits(hint, width, height))
    BlitMarked(dc, x, y, bitmap, hint, scale_);
  else Blit(dc, x, y, bitmap, scale_);
  shown_ = {&bitmap, bitmap.Generation(), x, y, width, height, hint.To};
  ReleaseDC(hwnd_, dc);
  // GDI may hold drawing calls back in a batch; this puts the frame on its way now.
  GdiFlush();
}

LRESULT CALLBACK FormWindow::Procedure(NativeHwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // No object is attached any more once the destructor has cleared the user data.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

// The system is asked first, so borders, title bar and buttons keep their usual behaviour and the
// form decides about the client area alone.
LRESULT FormWindow::HitTest(LPARAM lParam) {
  const LRESULT answer = DefWindowProcW(hwnd_, WM_NCHITTEST, 0, lParam);
  if (answer != HTCLIENT) return answer;
  // Signed: a monitor left of or above the primary one has negative coordinates.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(hwnd_, &p);
  THitTest result = htClient;
  const int x = Unscaled(p.x, scale_), y = Unscaled(p.y, scale_);
  if (form_.OnHitTest) Guarded(&form_, [&] { form_.OnHitTest(&form_, x, y, result); });
  // Answering HTCAPTION makes the system treat the spot as a title bar, so a form without a border
  // can be dragged by its own picture.
  return result == htCaption ? HTCAPTION : HTCLIENT;
}

void FormWindow::Press(TMouseButton button, WPARAM wParam, LPARAM lParam, bool secondOfDouble) {
  // A click does not move the keyboard focus by itself; this takes the keys back from a control
  // that had them.
  SetFocus(hwnd_);
  TShiftState shift = ShiftOf(wParam);
  if (secondOfDouble) shift += ssDouble;
  presses_.Press(form_, button, shift, Unscaled(GET_X_LPARAM(lParam), scale_), Unscaled(GET_Y_LPARAM(lParam), scale_));
}

void FormWindow::Release(TMouseButton button, WPARAM wParam, LPARAM lParam) {
  presses_.Release(form_, button, ShiftOf(wParam), Unscaled(GET_X_LPARAM(lParam), scale_),
                   Unscaled(GET_Y_LPARAM(lParam), scale_));
}

void FormWindow::Moved(WPARAM wParam, LPARAM lParam) {
  // A request for a leave message is used up once that message has come, so each move renews it.
  TrackLeave(false);
  const int x = Unscaled(GET_X_LPARAM(lParam), scale_);
  const int y = Unscaled(GET_Y_LPARAM(lParam), scale_);
  const TShiftState shift = ShiftOf(wParam);
  if (form_.OnMouseMove) Guarded(&form_, [&] { form_.OnMouseMove(&form_, shift, x, y); });
}

void FormWindow::TrackLeave(bool nonClient) {
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE | (nonClient ? TME_NONCLIENT : 0u), hwnd_, 0};
  TrackMouseEvent(&t);
  tracking_ = true;
}

void FormWindow::Left() {
  // Leaving the client area for the title-bar part (or back) is no leaving of the window.
  POINT p{};
  GetCursorPos(&p);
  if (WindowFromPoint(p) == hwnd_) {
    // Asks through the window's own hit test, so a part that OnHitTest calls a caption is tracked
    // as title bar, for which the system sends a different leave message.
    TrackLeave(SendMessageW(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) != HTCLIENT);
    return;
  }
  tracking_ = false;
  if (form_.OnMouseLeave) Guarded(&form_, [&] { form_.OnMouseLeave(&form_); });
}

// BeginPaint and EndPaint run even without a handler: they mark the window as painted, and without
// them the system would keep sending WM_PAINT.
void FormWindow::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (form_.OnPaint) {
    paintDc_ = dc;
    // Deferred, because a failure shown as a dialog here would run a message loop while the paint
    // is still open.
    GuardedDeferred([&] { form_.OnPaint(&form_); });
    paintDc_ = nullptr;
  }
  EndPaint(hwnd_, &ps);
}

// Answers a control's question for its colours. Controls without hooks or a look of their own get
// the system's colours.
LRESULT FormWindow::ChildColour(WPARAM wParam, LPARAM lParam) {
  ChildHooks* hooks = HooksOf(reinterpret_cast<NativeHwnd>(lParam));
  if (!hooks || !hooks->coloured) return DefWindowProcW(hwnd_, WM_CTLCOLORLISTBOX, wParam, lParam);
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, hooks->text);
  SetBkColor(dc, hooks->background);
  // Created at first use and kept in the hooks, since the system does not free the brush it is
  // given. ApplyLook and the control's destructor delete it.
  if (!hooks->brush) hooks->brush = CreateSolidBrush(hooks->background);
  return reinterpret_cast<LRESULT>(hooks->brush);
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      return HitTest(lParam);
    case WM_ERASEBKGND: {
      // Erasing overwrites the frame, so the record of what is shown no longer holds.
      shown_ = {};
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (form_.OnEraseBackground) {
        paintDc_ = dc;
        GuardedDeferred([&] { form_.OnEraseBackground(&form_); });
        paintDc_ = nullptr;
      } else {
        RECT r{};
        GetClientRect(hwnd_, &r);
        const TColor c = form_.Color();
        HBRUSH brush = CreateSolidBrush(c);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
      }
      // Tells the system that the background is done, so it does not erase again in BeginPaint.
      return 1;
    }
    case WM_PAINT:
      shown_ = {};
      Paint();
      return 0;
    case WM_LBUTTONDOWN: Press(mbLeft, wParam, lParam, false); return 0;
    case WM_RBUTTONDOWN: Press(mbRight, wParam, lParam, false); return 0;
    case WM_MBUTTONDOWN: Press(mbMiddle, wParam, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: Press(mbLeft, wParam, lParam, true); return 0;
    case WM_RBUTTONDBLCLK: Press(mbRight, wParam, lParam, true); return 0;
    case WM_MBUTTONDBLCLK: Press(mbMiddle, wParam, lParam, true); return 0;
    case WM_LBUTTONUP: Release(mbLeft, wParam, lParam); return 0;
    case WM_RBUTTONUP: Release(mbRight, wParam, lParam); return 0;
    case WM_MBUTTONUP: Release(mbMiddle, wParam, lParam); return 0;
    case WM_MOUSEMOVE: Moved(wParam, lParam); return 0;
    case WM_NCMOUSEMOVE:
      TrackLeave(true);
      // Goes on to DefWindowProcW, which the title bar and its buttons need to work.
      break;
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
      Left();
      return 0;
    case WM_SETCURSOR:
      // A control under the pointer takes the pointer from us: for the form that is leaving.
      if (reinterpret_cast<NativeHwnd>(wParam) != hwnd_ && HooksOf(reinterpret_cast<NativeHwnd>(wParam)) &&
          tracking_) {
        tracking_ = false;
        if (form_.OnMouseLeave) Guarded(&form_, [&] { form_.OnMouseLeave(&form_); });
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      std::uint16_t key = static_cast<std::uint16_t>(wParam);
      if (form_.OnKeyDown) Guarded(&form_, [&] { form_.OnKeyDown(&form_, key, KeyShift()); });
      // Alt combinations must reach DefWindowProcW too, or system keys such as Alt+F4 would stop
      // working.
      if (message == WM_SYSKEYDOWN) break;
      return 0;
    }
    case WM_COMMAND:
      // A non-zero lParam is the control that sent the notification; its code, for example
      // LBN_DBLCLK, is in the high word and goes to the control's hook.
      if (lParam) {
        if (ChildHooks* hooks = HooksOf(reinterpret_cast<NativeHwnd>(lParam)); hooks && hooks->command)
          hooks->command(HIWORD(wParam));
        return 0;
      }
      break;
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return ChildColour(wParam, lParam);
    case WM_GETDPISCALEDSIZE: {
      // The size the window will take at the new DPI, so that the place the system then suggests fits it:
      // the system's own guess would scale by the DPI's exact ratio, not by the whole factor.
      const int scale = toolkit::ScaleOfDpi(static_cast<unsigned>(wParam));
      // The frame size is the current one and only the factor is new: 640 by 480 frame pixels at a
      // new factor of 2 ask for a client area of 1280 by 960.
      RECT r{0, 0, ClientWidth() * scale, ClientHeight() * scale};
      AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
      auto* size = reinterpret_cast<SIZE*>(lParam);
      size->cx = r.right - r.left;
      size->cy = r.bottom - r.top;
      return TRUE;
    }
    case WM_DPICHANGED: {
      // Moved onto a monitor of another DPI, or its DPI changed: the window keeps its frame pixels sharp at the
      // new whole factor, where the system suggests.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      Rescale(toolkit::ScaleOfDpi(LOWORD(wParam)));
      // Moves without resizing, as Rescale has already set the size.
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE: {
      // The message never reaches DefWindowProcW, which would destroy the window. It is hidden,
      // minimized or kept, and hwnd_ stays valid until the destructor.
      const toolkit::CloseOutcome outcome = toolkit::AskClose(form_);
      if (outcome == toolkit::CloseOutcome::Minimize) ShowWindow(hwnd_, SW_MINIMIZE);
      else if (outcome != toolkit::CloseOutcome::Keep) ShowWindow(hwnd_, SW_HIDE);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Called by the message loop before a message is dispatched. True means the key is used up, and it
// is then neither translated to a character nor sent to the control.
bool FormWindow::PreTranslate(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  NativeHwnd root = GetAncestor(msg.hwnd, GA_ROOT);
  FormWindow* self = WindowOf(root);
  // Keys aimed at the form itself are left to WM_KEYDOWN in Handle; previewing them here as well
  // would report them twice.
  if (!self || msg.hwnd == root) return false;
  std::uint16_t key = static_cast<std::uint16_t>(msg.wParam);
  // The form sees its controls' keys first when it previews them.
  if (toolkit::PreviewKey(self->form_, key, KeyShift())) return true;
  // Looked up after the preview, because the form's handler may have destroyed the control in the
  // meantime.
  ChildHooks* hooks = HooksOf(msg.hwnd);
  return hooks && hooks->key && IsWindow(msg.hwnd) && hooks->key(key);
}

namespace toolkit::win32 {

// A window that is no form counts as unscaled, so callers can multiply and divide by the result
// without checking for 0.
int ScaleOfForm(NativeHwnd form) {
  FormWindow* window = WindowOf(form);
  return window ? window->Scale() : 1;
}

}  // namespace toolkit::win32
