// Forms on a screen of 192 dots per inch (with-dpi.sh sets it): the window takes two by two of the screen's
// pixels for each frame pixel, its region, controls and the pointer scaled with it, while the program keeps
// counting in frame pixels. The program declares itself aware of the monitor's DPI, so the system never
// stretches the window itself.
#include "platform/toolkit/win32/Windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/Pixels.h"
#include "platform/toolkit/ShapeForm.h"
#include "tests/support/WindowOutline.h"
#include "tests/win32window/Support.h"

namespace {

using win32test::ScreenPixels;
using win32test::ShownForm;

constexpr int W = 368, H = 289, kScale = 2;

NativeHwnd Hwnd(const TForm& form) { return static_cast<NativeHwnd>(form.Handle()); }

void Pattern(TBitmap& frame, std::uint16_t salt) {
  frame.SetPixelFormat(TPixelFormat::pf15bit);
  frame.SetWidth(W);
  frame.SetHeight(H);
  for (int y = 0; y < H; ++y) {
    auto* row = reinterpret_cast<std::uint16_t*>(frame.ScanLine(y));
    for (int x = 0; x < W; ++x) row[x] = static_cast<std::uint16_t>((x * 37 + y * 1021 + salt) & 0x7FFF);
  }
}

std::uint32_t Rgb(TColor c) {
  return static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

// The screen's pixels that differ from the frame pixel whose square they lie in (5-bit channels: their top bits).
int SquareMismatches(const std::vector<std::uint32_t>& shown, const TBitmap& frame) {
  int wrong = 0;
  for (int y = 0; y < H * kScale; ++y)
    for (int x = 0; x < W * kScale; ++x)
      wrong += (shown[static_cast<std::size_t>(y) * W * kScale + x] & 0xF8F8F8) !=
               (Rgb(PixelColor(frame, x / kScale, y / kScale)) & 0xF8F8F8);
  return wrong;
}

// Cuts the form to the test mask.
void Shape(TForm& form) {
  auto* shape = new TOrganicShapeFormLight(&form);
  TBitmap& mask = shape->Mask();
  mask.SetPixelFormat(TPixelFormat::pf32bit);
  mask.SetWidth(W);
  mask.SetHeight(H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      reinterpret_cast<std::uint32_t*>(mask.ScanLine(y))[x] = testsupport::CutAway(x, y) ? 0xFFFFFF : 0;
  shape->SetApplyMaskToForm(true);
}

// Screen pixels of the window whose inclusion in its region disagrees with the mask scaled by
// scale (-1 when the window has no region).
int RegionMismatches(NativeHwnd hwnd, int scale) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(hwnd, region) == ERROR) {
    DeleteObject(region);
    return -1;
  }
  int wrong = 0;
  for (int y = 0; y < H * scale; ++y)
    for (int x = 0; x < W * scale; ++x)
      wrong += (PtInRegion(region, x, y) != FALSE) == testsupport::CutAway(x / scale, y / scale);
  DeleteObject(region);
  return wrong;
}

// Every test here needs the screen the script sets up; without it each would fail for a reason of its own.
class HighDpi : public testing::Test {
 protected:
  void SetUp() override {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, 192) << "the screen is not at 192 dots per inch, or the program is not DPI-aware";
  }
};

TEST_F(HighDpi, TheWindowTakesTwoScreenPixelsForEachFramePixel) {
  auto form = ShownForm(W, H);
  RECT client{};
  GetClientRect(Hwnd(*form), &client);
  EXPECT_EQ(client.right, W * kScale);
  EXPECT_EQ(client.bottom, H * kScale);
  EXPECT_EQ(form->ClientWidth(), W);
  EXPECT_EQ(form->ClientHeight(), H);
}

TEST_F(HighDpi, EveryFramePixelIsASharpSquareWholeOrOnlyWhereTheHintMarks) {
  auto form = ShownForm(W, H);
  TBitmap frame;
  Pattern(frame, 1);
  form->Canvas()->Draw(0, 0, &frame);
  EXPECT_EQ(SquareMismatches(ScreenPixels(*form), frame), 0);

  // A hint from the state last shown sends its marked blocks only, onto their squares: row 20's block of
  // columns 32 to 63, and the last block of the last row.
  constexpr int kShift = 5, kWords = 1;
  frame.SetChangeHint({nullptr, kShift, kWords, W, H, 4, 5});
  form->Canvas()->Draw(0, 0, &frame);
  std::vector<std::uint64_t> marks(H * kWords, 0);
  marks[20] = std::uint64_t{1} << 1;
  marks[H - 1] = std::uint64_t{1} << ((W - 1) >> kShift);
  auto set = [&](int x, int y, std::uint16_t v) { reinterpret_cast<std::uint16_t*>(frame.ScanLine(y))[x] = v; };
  set(40, 20, 0x7FFF);
  set(W - 1, H - 1, 0x001F);
  frame.SetChangeHint({marks.data(), kShift, kWords, W, H, 5, 6});
  form->Canvas()->Draw(0, 0, &frame);
  frame.SetChangeHint({});
  EXPECT_EQ(SquareMismatches(ScreenPixels(*form), frame), 0);

  // A paint the system asks for draws the same squares.
  Pattern(frame, 2);
  form->OnEraseBackground = [&](TObject*) { form->Canvas()->Draw(0, 0, &frame); };
  form->Repaint();
  EXPECT_EQ(SquareMismatches(ScreenPixels(*form), frame), 0);
}

TEST_F(HighDpi, TheRegionIsTheMaskScaled) {
  auto form = ShownForm(W, H);
  Shape(*form);
  win32test::Settle();
  EXPECT_EQ(form->ClientWidth(), W);
  EXPECT_EQ(RegionMismatches(Hwnd(*form), kScale), 0);
}

TEST_F(HighDpi, PointerPositionsAndDragZonesAreInFramePixels) {
  auto form = ShownForm(W, H, 40, 30);
  std::pair<int, int> hit{-1000, -1000}, press{-1000, -1000}, move{-1000, -1000}, release{-1000, -1000};
  form->OnHitTest = [&](TObject*, int x, int y, THitTest& result) {
    hit = {x, y};
    if (y <= 25 && x <= 199) result = htCaption;
  };
  form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { press = {x, y}; };
  form->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { move = {x, y}; };
  form->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) { release = {x, y}; };
  RECT window{};
  GetWindowRect(Hwnd(*form), &window);
  struct Case {
    int screenX, screenY;  // in the client area, the screen's pixels
    std::pair<int, int> frame;
    bool caption;
  } cases[] = {{0, 0, {0, 0}, true},           {1, 1, {0, 0}, true},          {399, 51, {199, 25}, true},
               {400, 51, {200, 25}, false},   {399, 52, {199, 26}, false},   {735, 577, {367, 288}, false},
               {500, 40, {250, 20}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenX << "," << c.screenY);
    const LPARAM screen = MAKELPARAM(static_cast<WORD>(window.left + c.screenX), static_cast<WORD>(window.top + c.screenY));
    EXPECT_EQ(SendMessageW(Hwnd(*form), WM_NCHITTEST, 0, screen), c.caption ? HTCAPTION : HTCLIENT);
    EXPECT_EQ(hit, c.frame);
    const LPARAM client = MAKELPARAM(c.screenX, c.screenY);
    SendMessageW(Hwnd(*form), WM_MOUSEMOVE, 0, client);
    SendMessageW(Hwnd(*form), WM_LBUTTONDOWN, MK_LBUTTON, client);
    SendMessageW(Hwnd(*form), WM_LBUTTONUP, 0, client);
    EXPECT_EQ(move, c.frame);
    EXPECT_EQ(press, c.frame);
    EXPECT_EQ(release, c.frame);
  }
  // A release left of and above the window, as after a press that the pointer left, lies outside it.
  SendMessageW(Hwnd(*form), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(Hwnd(*form), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-3), static_cast<WORD>(-1)));
  EXPECT_EQ(release, std::make_pair(-2, -1));
}

TEST_F(HighDpi, ControlsKeepTheirPlaceInTheFrameAndFramesNeverPaintOverThem) {
  auto form = ShownForm(W, H);
  auto* list = new TDirectoryListBox(form.get());
  list->SetBounds(32, 64, 177, 161);
  list->SetVisible(true);
  win32test::Settle();
  EXPECT_EQ(list->Left(), 32);
  EXPECT_EQ(list->Top(), 64);
  EXPECT_EQ(list->Width(), 177);
  EXPECT_EQ(list->Height(), 161);
  RECT r{};
  GetWindowRect(static_cast<NativeHwnd>(list->Handle()), &r);
  MapWindowPoints(nullptr, Hwnd(*form), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 32 * kScale);
  EXPECT_EQ(r.top, 64 * kScale);
  EXPECT_EQ(r.right, (32 + 177) * kScale);
  EXPECT_EQ(r.bottom, (64 + 161) * kScale);

  TBitmap red;
  red.SetPixelFormat(TPixelFormat::pf15bit);
  red.SetWidth(W);
  red.SetHeight(H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) reinterpret_cast<std::uint16_t*>(red.ScanLine(y))[x] = 0x7C00;
  form->Canvas()->Draw(0, 0, &red);
  const std::vector<std::uint32_t> shown = ScreenPixels(*form);
  const auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * W * kScale + x] & 0xF8F8F8; };
  EXPECT_EQ(at(r.left - 1, 200), 0xF80000u);
  EXPECT_EQ(at(r.right, 200), 0xF80000u);
  int inside = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) inside += at(x, y) == 0xF80000u;
  EXPECT_EQ(inside, 0) << "frame pixels inside the folder list";
}

// Moved to a monitor of 96 dots per inch and back (the system's message for it, sent as the system sends it):
// the window, its region, its controls and their text follow each whole factor, the form's own size stays.
TEST_F(HighDpi, AMonitorOfAnotherDpiRescalesTheWindowItsRegionAndControls) {
  auto form = ShownForm(W, H, 60, 50);
  Shape(*form);
  auto* list = new TDirectoryListBox(form.get());
  list->SetBounds(32, 64, 177, 161);
  list->SetFontHeight(12);
  list->SetVisible(true);
  TBitmap frame;
  Pattern(frame, 3);
  form->OnEraseBackground = [&](TObject*) { form->Canvas()->Draw(0, 0, &frame); };
  win32test::Settle();

  for (const unsigned dpi : {96u, 192u, 288u, 192u}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    const int scale = static_cast<int>(dpi / 96);
    // Asked first for its size at the new DPI, the window answers the whole factor's.
    SIZE size{};
    EXPECT_TRUE(SendMessageW(Hwnd(*form), WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size)));
    EXPECT_EQ(size.cx, W * scale);
    EXPECT_EQ(size.cy, H * scale);
    RECT suggested{200, 150, 200 + W * scale, 150 + H * scale};
    SendMessageW(Hwnd(*form), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    win32test::Settle();
    RECT client{}, window{};
    GetClientRect(Hwnd(*form), &client);
    GetWindowRect(Hwnd(*form), &window);
    EXPECT_EQ(client.right, W * scale);
    EXPECT_EQ(client.bottom, H * scale);
    EXPECT_EQ(window.left, 200);
    EXPECT_EQ(window.top, 150);
    EXPECT_EQ(form->ClientWidth(), W);
    EXPECT_EQ(form->ClientHeight(), H);

    EXPECT_EQ(RegionMismatches(Hwnd(*form), scale), 0) << "pixels of the region";

    RECT r{};
    GetWindowRect(static_cast<NativeHwnd>(list->Handle()), &r);
    MapWindowPoints(nullptr, Hwnd(*form), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 32 * scale);
    EXPECT_EQ(r.top, 64 * scale);
    EXPECT_EQ(r.right - r.left, 177 * scale);
    EXPECT_EQ(r.bottom - r.top, 161 * scale);
    EXPECT_EQ(list->Left(), 32);
    EXPECT_EQ(list->Width(), 177);
    LOGFONTW look{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(static_cast<NativeHwnd>(list->Handle()), WM_GETFONT, 0, 0)),
               sizeof look, &look);
    EXPECT_EQ(look.lfHeight, -12 * scale);

    // The window paints itself anew at the new factor; the region's corners and the list aside, every
    // screen pixel is its frame pixel's. At three times the window is larger than the test's screen, and
    // what lies beyond the screen has no pixels to read back.
    if (scale == 3) continue;
    const std::vector<std::uint32_t> shown = ScreenPixels(*form);
    int squares = 0;
    for (int y = 0; y < H * scale; ++y)
      for (int x = 0; x < W * scale; ++x) {
        if (testsupport::CutAway(x / scale, y / scale) || (x >= r.left && x < r.right && y >= r.top && y < r.bottom))
          continue;
        squares += (shown[static_cast<std::size_t>(y) * W * scale + x] & 0xF8F8F8) !=
                   (Rgb(PixelColor(frame, x / scale, y / scale)) & 0xF8F8F8);
      }
    EXPECT_EQ(squares, 0) << "screen pixels unlike their frame pixel";
  }
}

}  // namespace

namespace {

// The program's own manifest: the system reads its DPI awareness from there before any code runs.
TEST(DpiAwareness, TheProgramDeclaresItKnowsEachMonitorsDpi) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest among the program's resources";
  const auto* text = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  const std::string manifest(text, SizeofResource(nullptr, found));
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;

  // Where the system tells, it took the declaration.
  using Current = void*(WINAPI*)();
  using Awareness = int(WINAPI*)(void*);
  NativeModule user = GetModuleHandleW(L"user32.dll");
  const auto current =
      reinterpret_cast<Current>(reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
  const auto awareness =
      reinterpret_cast<Awareness>(reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
  if (current && awareness) {
    EXPECT_EQ(awareness(current()), 2) << "not aware of each monitor's DPI";
  }
}

}  // namespace
