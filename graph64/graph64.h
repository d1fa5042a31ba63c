// The installer's software raster: TBitmap64, an in-memory surface that knows its
// pixel format, and TScreen64, a surface whose pixels are those of a toolkit bitmap.
//
// Rows are stored bottom-up and unpadded; coordinates are top-down with (0, 0) the
// top-left pixel. Misuse raises Exception with a fixed English text; file errors
// raise EInOutError. Drawing clips silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "graph64/TouchMap.h"

class TBitmap;
class TBitmap64;

namespace graph64_detail {
struct KeyRuns;
const KeyRuns* CurrentKeyRuns(TBitmap64& source, bool buildNow);
struct Touches;
struct Access;
}  // namespace graph64_detail

// The run time's general exception type: every misuse of the raster is reported with it.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read, written or is shorter than its header says.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

#pragma pack(push, 1)
struct TColorTriple {
  uint8_t Blue;
  uint8_t Green;
  uint8_t Red;
};
#pragma pack(pop)
static_assert(sizeof(TColorTriple) == 3);

// Masks behind every 50 % mix: ((a >> 1) & M) + ((b >> 1) & M).
constexpr uint32_t HalfMask15 = 0x3DEF;
constexpr uint32_t HalfMask16 = 0xFBEF;
constexpr uint32_t HalfMask32 = 0x7F7F7F;
// The mask for a depth, 0 where no half-blend is defined.
uint32_t HalfMask(uint16_t depth);

// A surface's rows as one evenly spaced block: row y, for 0 <= y < Rows, starts at
// Top + y x Step bytes (Step is negative, the rows being stored bottom-up). It holds
// while the surface keeps its size and pixels; no rows at all when Top is null.
struct TRowGrid {
  uint8_t* Top = nullptr;
  ptrdiff_t Step = 0;
  int32_t Rows = 0;

  uint8_t* Row(int32_t y) const { return Top + static_cast<ptrdiff_t>(y) * Step; }
};

class TBitmap64 {
 public:
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BytesPerPixel = 0;
  uint16_t BitsPerPixel = 0;
  uint8_t* Bits = nullptr;
  uint8_t RedShift = 0;
  uint8_t GreenShift = 0;
  uint8_t BlueShift = 0;
  uint32_t RedMask = 0;
  uint32_t GreenMask = 0;
  uint32_t BlueMask = 0;
  int32_t Pitch = 0;
  uint32_t TransparentColor = 0;
  bool Transparent = false;
  bool SharedBits = false;
  TColorTriple* Palette = nullptr;  // 256 entries, owned

  TBitmap64(int32_t width, int32_t height, uint16_t depth);
  TBitmap64(const TBitmap64&) = delete;
  TBitmap64& operator=(const TBitmap64&) = delete;

  // The table of virtual operations, in its fixed order.
  virtual uint16_t GetBitsPerPixel();
  virtual void SetBitsPerPixel(uint16_t depth);
  virtual uint8_t* RowAddress(int32_t y);
  virtual void SetWidth(int32_t width);
  virtual void SetHeight(int32_t height);
  virtual uint8_t* PixelAddress(int32_t x, int32_t y);
  virtual void BlendPixel(int32_t x, int32_t y, uint32_t color);
  virtual void ReservedOp(int32_t a, int32_t b, int32_t c, int32_t d);
  virtual void LoadDefaultPalette();
  virtual void SetSize(int32_t width, int32_t height);
  virtual void PutPixel(int32_t x, int32_t y, uint32_t color);
  virtual uint32_t GetPixel(int32_t x, int32_t y);
  virtual void HLine(int32_t x1, int32_t y, int32_t x2, uint32_t color);
  virtual void VLine(int32_t x, int32_t y1, int32_t y2, uint32_t color);
  virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
  virtual void Ellipse(int32_t x, int32_t y, int32_t a, int32_t b, uint32_t color);
  virtual void Circle(int32_t x, int32_t y, int32_t r, uint32_t color);
  virtual void BlendLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
  virtual void BlendHLine(int32_t x1, int32_t y, int32_t x2, uint32_t color);
  virtual void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
  virtual void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
  virtual void BlendFillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
  virtual void Draw(int32_t X, int32_t Y, TBitmap64& Source);
  virtual void DrawRotated(int32_t X, int32_t Y, int32_t W, int32_t H, TBitmap64& Source, double Angle,
                           double Scale);
  virtual void StretchDraw(int32_t X, int32_t Y, int32_t W, int32_t H, TBitmap64& Source);
  virtual void LoadTGA(const std::string& fileName);
  virtual void LoadBMP(const std::string& fileName);
  virtual void LoadRaw(const std::string& fileName);
  virtual void SaveTGA(const std::string& fileName);
  virtual void ColorToRGB(uint32_t color, TColorTriple& triple);
  virtual uint32_t MakeColor(uint8_t red, uint8_t green, uint8_t blue);
  virtual uint32_t MakeColorFrom(int32_t value);
  virtual void DrawBlend(int32_t X, int32_t Y, TBitmap64& Source, float SourceWeight, float DestWeight);
  virtual void DrawAdd(int32_t X, int32_t Y, TBitmap64& Source, float RedWeight, float GreenWeight,
                       float BlueWeight);
  virtual void DrawGrayTint(int32_t X, int32_t Y, TBitmap64& Source, int32_t RedFlag, int32_t GreenFlag,
                            int32_t BlueFlag, uint8_t Brightness);
  virtual void DrawLens(int32_t X, int32_t Y, TBitmap64& Source);
  virtual void MirrorHorizontal();
  virtual void FlipVertical();
  virtual void Blur();
  virtual void Soften();
  virtual void Smear();
  virtual void SwapRedBlue();
  virtual void DrawTextureSpan(int32_t RowStart, TBitmap64& Texture, float x1, float x2, float uq1, float uq2,
                               float vq1, float vq2, float q1, float q2);
  virtual void DrawTextureTriangle(float& x1, float& y1, float& z1, float& x2, float& y2, float& z2, float& x3,
                                   float& y3, float& z3, float& u1, float& v1, float& u2, float& v2, float& u3,
                                   float& v3, TBitmap64& Texture);
  virtual void DrawGray(int32_t X, int32_t Y, TBitmap64& Source);
  virtual void DrawLens(int32_t X, int32_t Y, TBitmap64& Source, uint8_t Red, uint8_t Green, uint8_t Blue);

  virtual ~TBitmap64();

  // Counts changes of the pixels: every row or pixel address handed out (it may be
  // written through), every resize and every load bumps it. A caller that writes
  // through Bits, or through a row address it kept across a draw from this
  // surface, calls MarkChanged afterwards.
  uint64_t Generation() const { return ChangeCount; }
  void MarkChanged() {
    ++ChangeCount;
    if (Marks != nullptr) Marks->All = true;
  }
  // A row read as a blit's source: RowAddress, without counting as a change.
  const uint8_t* SourceRow(int32_t y);
  // Every row address at once, the ones RowAddress gives, for walks over many rows
  // or scattered pixels that would otherwise ask once per row or per pixel. It
  // counts as one change, as a row address does; SourceGrid does not.
  // Inline: a small sprite's blit asks for both grids, so a call each would count.
  TRowGrid RowGrid() {
    if (Marks != nullptr) Marks->All = true;
    return DrawGrid();
  }
  TRowGrid SourceGrid() {
    if (ScreenBitmap != nullptr) return ScreenGrid();
    if (Bits == nullptr || Height <= 0) return {};
    return {Bits + static_cast<ptrdiff_t>(Height - 1) * Pitch, -static_cast<ptrdiff_t>(Pitch), Height};
  }

  // Touch tracking, off until asked for. While on, every drawing operation marks
  // the blocks (TouchMap.h) it writes: the fills, lines and pixels, the placed blits
  // (Draw, DrawBlend, DrawAdd, the lenses) and the pixel plotter exactly, or at
  // least the rows of their placed area where a keyed source is walked pixel by
  // pixel; anything that hands out or writes through a row, pixel or grid address
  // (RowAddress, PixelAddress, RowGrid, MarkChanged, the filters, the scaled, turned
  // and textured draws, loads, resizes, Clear) marks everything. Turning it on
  // counts as everything written.
  void TrackTouches(bool on);
  bool TracksTouches() const { return Marks != nullptr; }
  // The map the drawing marks: the blocks written since the running frame began
  // (BeginCoveredFrame) or changes were last shown, whichever came later; sized
  // for the surface as it stands. Null while tracking is off.
  TTouchMap* Touches() {
    if (Marks != nullptr && (Marks->Width != Width || Marks->Rows != Height)) ResizeTouches();
    return Marks;
  }

  // For a presenter that keeps a copy of the pixels it last showed: every pixel
  // outside the blocks ChangedBlocks marks still holds the value it held at the
  // last ChangesShown, nothing having written it since; blocks inside may or may
  // not differ (in the frames, those the last frame or this one drew on). All is
  // set while tracking is off, until the first ChangesShown, and after a resize
  // or any write that marks everything. The map holds until the next drawing
  // operation on the surface. ChangesShown says the pixels as they stand have
  // been shown: the next ChangedBlocks counts from here.
  const TTouchMap& ChangedBlocks();
  void ChangesShown();
  // The same for the presenter of a screen's toolkit bitmap: HintChanges hands the
  // bitmap ChangedBlocks as its change hint, counted from the last ChangesShown,
  // just before it is shown; ChangesShown then takes the hint back. Nothing on a
  // surface without a toolkit bitmap.
  void HintChanges();

 protected:
  // Set by TScreen64 so RowAddress can take its rows from the toolkit bitmap
  // without a type test per row.
  TBitmap* ScreenBitmap = nullptr;
  // Releases the pixel block this surface owns (never a shared or borrowed one).
  void ReleaseBits();
  void SetChannelMasks();
  // Brings the screen bitmap's layout as last read up to date; a new one marks everything.
  void TakeScreenLayout();

 private:
  // SourceGrid of a surface whose rows are the screen bitmap's.
  TRowGrid ScreenGrid();
  friend const graph64_detail::KeyRuns* graph64_detail::CurrentKeyRuns(TBitmap64&, bool);
  friend struct graph64_detail::Access;
  friend class TPixelPlotter;
  // RowAddress and RowGrid for the operations that mark what they write
  // themselves: a change, but not everything touched.
  uint8_t* DrawRow(int32_t y);
  TRowGrid DrawGrid() {
    ++ChangeCount;
    return SourceGrid();
  }
  void ResizeTouches();
  // Told apart from every other surface made before or after, wherever it lives.
  const uint64_t Identity;
  uint64_t ChangeCount = 0;
  // How many times the changes were shown, from 1: the states a change hint counts.
  uint64_t ShownCount = 1;
  // The map the drawing marks (Touches' current one), null while not tracking.
  TTouchMap* Marks = nullptr;
  std::unique_ptr<graph64_detail::Touches> TouchState;
  // The screen bitmap's layout as last read (its generation, first row in memory,
  // rows, stride), so its row addresses are worked out here while it stands.
  uint64_t ScreenLayout = ~uint64_t{0};
  uint8_t* ScreenBase = nullptr;
  int32_t ScreenRows = 0;
  int32_t ScreenStride = 0;
  uint64_t DrawnAtChange = ~uint64_t{0};  // ChangeCount when last drawn from as a keyed source
  std::unique_ptr<graph64_detail::KeyRuns> Runs;
};

// Fills with color every pixel of dest that Draw(X, Y, cover) would leave as it
// is: those outside the placed cover and those under its key. Whatever is drawn
// into dest afterwards and then covered by that Draw is gone; so a frame that
// ends with it need only be cleared here, with the same result as a whole clear.
// A cover that is not Transparent leaves only the outside; one whose pixel size
// differs from dest's covers nothing, as Draw would raise before drawing.
void FillUncovered(TBitmap64& dest, int32_t X, int32_t Y, TBitmap64& cover, uint32_t color);

// A frame composed over a base: BeginCoveredFrame clears the open pixels under a
// keyed cover as FillUncovered does; the frame draws; DrawFrameCover draws the
// cover as Draw does; whatever goes on top follows. The pixels are always those
// of the plain calls. On a surface that tracks touches the two are limited to
// the blocks written, other than by them, during the previous frame, between
// frames or during this one: every other block still holds the base (its open
// pixels the colour, its covered ones the cover) from the frame that last wrote
// it. Whole frames are made for the first frame, a change of cover (Generation),
// place, colour or surface size, a frame whose DrawFrameCover did not follow its
// BeginCoveredFrame, and after any write that marked everything.
void BeginCoveredFrame(TBitmap64& screen, int32_t X, int32_t Y, TBitmap64& cover, uint32_t colour);
void DrawFrameCover(TBitmap64& screen, int32_t X, int32_t Y, TBitmap64& cover);

// Reads now the runs of a keyed surface's pixels that are not its key, which its
// keyed draws (Draw, DrawBlend, DrawAdd, the lenses) and FillUncovered then walk
// instead of testing every pixel, until the surface changes (Generation). Without
// this they are read when the surface is drawn unchanged a second time; preparing
// them keeps that allocation out of the frames.
void PrepareKeyRuns(TBitmap64& surface);

// PutPixel for many scattered pixels in turn (dots, particles): written straight
// through the row grid where the pixels are 15 or 16 bits, with the same bounds
// and the same stored value as PutPixel, and through PutPixel itself otherwise.
// The surface must keep its size while the plotter is in use.
class TPixelPlotter {
 public:
  explicit TPixelPlotter(TBitmap64& surface) : Surface(surface) {
    if (surface.BytesPerPixel != 2 || (surface.BitsPerPixel != 15 && surface.BitsPerPixel != 16)) return;
    const TRowGrid grid = surface.DrawGrid();
    if (grid.Top == nullptr || grid.Rows != surface.Height) return;
    Grid = grid;
    Width = surface.Width;
    if (TTouchMap* marks = surface.Touches()) Marks = marks->Pixels();
  }

  void Put(int32_t x, int32_t y, uint32_t color) {
    if (Grid.Top == nullptr) {
      Surface.PutPixel(x, y, color);
      return;
    }
    if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(Width) ||
        static_cast<uint32_t>(y) >= static_cast<uint32_t>(Grid.Rows))
      return;
    const auto value = static_cast<uint16_t>(color);
    std::memcpy(Grid.Row(y) + 2 * static_cast<ptrdiff_t>(x), &value, 2);
    if (Marks.Bits != nullptr) Marks.Mark(x, y);
  }

 private:
  TBitmap64& Surface;
  // Held here rather than read through the surface and its map: the pixel stores
  // may alias anything, so those would be read again for every pixel.
  TRowGrid Grid;
  int32_t Width = 0;
  TTouchMap::PixelMarks Marks;
};

class TScreen64 : public TBitmap64 {
 public:
  TBitmap* Bitmap = nullptr;  // owned unless SharedBits

  TScreen64(int32_t width, int32_t height, uint16_t depth);

  void SetWidth(int32_t width) override;
  void SetHeight(int32_t height) override;
  void SetSize(int32_t width, int32_t height) override;
  ~TScreen64() override;

  // Every pixel of every row receives the colour.
  void Clear(uint32_t color);

 private:
  void TakeBitmapLayout();
};
