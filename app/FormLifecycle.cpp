// The window's description, its creation, first show, frame tick, presentation and close.
#include <memory>
#include <string>

#include "app/ContentInForce.h"
#include "app/Unit1.h"
#include "assets/Content.h"
#include "effects/DotObject.h"
#include "effects/Fonts.h"
#include "effects/Starfield.h"
#include "effects/TextPages.h"
#include "graph64/graph64.h"
#include "music/ModEngine.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DXTimer.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/Paths.h"
#include "platform/toolkit/ShapeForm.h"

TForm1* Form1 = nullptr;

int32_t ScreenState = MenuScreen;
TModEngine* MusicEngine = nullptr;
bool MusicOff = false;
bool StartMusicOff = false;
double HoverPhase = 0;
std::string ExeFolder;
std::string DefaultFolderName;
std::string ArchiveName;
uint8_t ArchiveVolumes = 0;
std::string TargetFolder;
bool InstallAborted = false;
int32_t InstallErrors = 0;

namespace {

constexpr int MinimumGlyphs = 59;  // every index the character map holds
// Five bits a channel with red on top: 31 << 10 is 0x7C00.
constexpr uint32_t PureRed15 = 0x7C00;
constexpr TColor FolderControlBlue = RGB(0, 0, 40);

// The window's surfaces other than the screen live until the process ends; holding them
// here lets a window built again (as the tests do) replace them instead of piling them up.
std::unique_ptr<TBitmap64> PageSurfaceStore;

// Size and pixel format are set before the rows are written, because each row is filled as 16-bit
// values. White is 0x7FFF, all fifteen colour bits set, and black is 0.
void FillPicture(TBitmap& picture, const content::MonoPicture& source) {
  picture.SetPixelFormat(TPixelFormat::pf15bit);
  picture.SetWidth(source.Width);
  picture.SetHeight(source.Height);
  for (int32_t y = 0; y < source.Height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(picture.ScanLine(y));
    for (int32_t x = 0; x < source.Width; ++x) row[x] = source.IsWhite(x, y) ? 0x7FFF : 0;
  }
}

// The resize pads and cuts alike: a name of 8 characters gains 32 spaces, one of 45 loses its last
// 5. Users of the padded names have to trim them, as the new-folder dialog does.
std::string Padded(std::string_view text) {
  std::string s(text);
  s.resize(40, ' ');
  return s;
}

// Fills the table from a sheet that is needed only during this call. A sheet with 58 glyphs is
// refused here by name, so that no text is drawn later with an index the table does not hold.
void LoadFont(const std::string& fileName, TGlyphTable& table, const char* name) {
  TBitmap64 sheet(0, 0, 15);
  sheet.LoadTGA(fileName);
  const int found = BuildGlyphTable(sheet, table);
  if (found < MinimumGlyphs)
    throw Exception(std::string("The font sheet ") + name + " holds " + std::to_string(found) + " glyphs; " +
                    std::to_string(MinimumGlyphs) + " are needed");
}

}  // namespace

// Builds the components and connects the events; surfaces, fonts and sprites wait for FormCreate.
// The components get this form as their owner, and the destructor disposes of them through
// DestroyComponents.
TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetCaption("Install");
  SetClientSize(ScreenWidth, ScreenHeight);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetColor(clBlack);

  DXTimer1 = new TDXTimer(this);
  DXTimer1->SetInterval(10);
  DXTimer1->SetActiveOnly(false);
  // Off until FormShow, because a tick composes into surfaces that FormCreate has yet to make.
  DXTimer1->SetEnabled(false);
  DXTimer1->OnTimer = [this](TObject* Sender, int LagCount) { DXTimer1Timer(Sender, LagCount); };

  OrganicShapeFormLight1 = new TOrganicShapeFormLight(this);
  FillPicture(OrganicShapeFormLight1->Mask(), AsMonoPicture(ContentInForce().windowMask));
  // FillPicture paints the mask in black and white, so this colour has to agree with its white.
  OrganicShapeFormLight1->SetInvisibleColor(clWhite);

  DirectoryListBox1 = new TDirectoryListBox(this);
  DriveComboBox1 = new TDriveComboBox(this);
  DirectoryListBox1->SetBounds(32, 64, 177, 161);
  DriveComboBox1->SetBounds(32, 224, 177, 19);
  // Both lists start hidden and disabled; ShowFolderControls turns them on together when the
  // folder screen is entered.
  for (TControl* control : {static_cast<TControl*>(DirectoryListBox1), static_cast<TControl*>(DriveComboBox1)}) {
    control->SetColor(FolderControlBlue);
    control->SetFontColor(clWhite);
    control->SetFontHeight(11);
    control->SetVisible(false);
    control->SetEnabled(false);
  }
  DriveComboBox1->SetDirList(DirectoryListBox1);

  FillPicture(Image2, AsMonoPicture(ContentInForce().logo));

  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
  OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    FormMouseDown(Sender, Button, Shift, X, Y);
  };
  OnHitTest = [this](TObject* Sender, int X, int Y, THitTest& Result) { FormHitTest(Sender, X, Y, Result); };
  OnMouseLeave = [this](TObject* Sender) { FormMouseLeave(Sender); };
  OnEraseBackground = [this](TObject* Sender) { FormEraseBackground(Sender); };
}

// The global engine pointer is dropped only if the engine belongs to this form, so an engine made
// by another window keeps its pointer.
TForm1::~TForm1() {
  // The components go first: the timer must not tick into surfaces that are gone.
  if (MusicEngine && MusicEngine->Owner() == this) MusicEngine = nullptr;
  DestroyComponents();
  delete FrameOverlay;
  delete ScreenSurface;
  if (Form1 == this) Form1 = nullptr;
}

// Prepares all that a frame draws with. The content is checked before any asset is loaded, and
// LoadAssets runs before the first use of TempFiles. An exception from any step leaves
// CreationComplete unset by this call.
void TForm1::FormCreate(TObject*) {
  InstallErrors = 0;
  if (!ContentProblem().empty()) throw Exception(ContentProblem());
  ArchiveName = Padded(ContentInForce().archiveName);
  ArchiveVolumes = ContentInForce().archiveVolumes;
  DefaultFolderName = Padded(ContentInForce().defaultFolderName);

  OrganicShapeFormLight1->SetApplyMaskToForm(true);
  LoadAssets();
  ParticleList.clear();
  ExeFolder = WithBackslash(ExtractFilePath(Application->ExeName()));

  LoadFont(TempFiles[Font1Asset], SmallFont, "FONT1");
  LoadFont(TempFiles[Font2Asset], LargeFont, "FONT2");

  ScrollOffset = 0;
  ScrollIndex = 0;
  MusicOff = StartMusicOff;
  HoverPhase = 0;

  SetClientSize(ScreenWidth, ScreenHeight);

  // The store owns this surface and PageSurface only borrows it, which is why the destructor does
  // not delete it. Replacing the store frees the surface of an earlier window.
  PageSurfaceStore = std::make_unique<TBitmap64>(0, 0, 15);
  PageSurface = PageSurfaceStore.get();
  PageSurface->SetSize(ScreenWidth, ScreenHeight);
  PageSurface->FillRect(0, 0, ScreenWidth, ScreenHeight, 0);
  // The key is the colour the page was just filled with, so an empty page hides nothing.
  PageSurface->TransparentColor = 0;
  PageSurface->Transparent = true;

  ScreenSurface = new TScreen64(ScreenWidth, ScreenHeight, 15);
  ScreenSurface->Clear(ScreenSurface->MakeColorFrom(0));
  // The frames then clear, cover and hand on only what can have changed.
  ScreenSurface->TrackTouches(true);

  FrameOverlay = new TBitmap64(0, 0, 15);
  FrameOverlay->LoadTGA(TempFiles[ScreenAsset]);
  // The scene shows through wherever the artwork is pure red. The key runs are prepared after both
  // the picture and its key colour are in place.
  FrameOverlay->TransparentColor = PureRed15;
  FrameOverlay->Transparent = true;
  PrepareKeyRuns(*FrameOverlay);

  // The sixteen star sprites must be consecutive assets: sprite 3 is loaded from Star1Asset + 3.
  for (int k = 0; k < 16; ++k) {
    StarSprites[k] = std::make_unique<TBitmap64>(0, 0, 15);
    StarSprites[k]->LoadTGA(TempFiles[Star1Asset + k]);
    StarSprites[k]->Transparent = false;
  }
  CreationComplete = true;
}

// The engine is made even when the music starts off, since the toggles do nothing without one. The
// timer comes last, when the first page and the engine are ready for a tick.
void TForm1::FormShow(TObject*) {
  ScreenState = MenuScreen;
  StartTextPage(PageIndex);
  MusicEngine = new TModEngine(this);
  try {
    // Started with the music off, the music word's first press starts it.
    if (!MusicOff) MusicEngine->Play(TempFiles[ModuleAsset]);
  } catch (...) {
    // The installer runs without music.
  }
  DXTimer1->SetEnabled(true);
}

// Stops the timer first, so no tick runs while the rest is taken down. The engine goes before the
// temporary files because it plays one of them, and its pointer is cleared because ToggleMusic
// tests it.
void TForm1::FormClose(TObject*, TCloseAction&) {
  DXTimer1->SetEnabled(false);
  if (MusicEngine) {
    MusicEngine->Stop();
    delete MusicEngine;
    MusicEngine = nullptr;
  }
  ParticleList.clear();
  // Clearing alone would keep the capacity; this asks for the memory back.
  ParticleList.shrink_to_fit();
  DeleteTempFiles();
}

void TForm1::DXTimer1Timer(TObject*, int) {
  // Every tick is one step of every animation, however late it comes.
  ComposeFrame();
  PresentFrame();
}

// Shows the last composed frame without advancing any animation, so a repaint between ticks does
// no harm to the timing. Before FormCreate has made the screen there is nothing to show.
void TForm1::PresentFrame() {
  if (!ScreenSurface) return;
  // The window then compares only the blocks the frame may have changed since it last took one.
  ScreenSurface->HintChanges();
  Canvas()->Draw(0, 0, ScreenSurface->Bitmap);
  ScreenSurface->ChangesShown();
}

// Paints the current frame in place of a plain background, which would flicker between ticks.
void TForm1::FormEraseBackground(TObject*) { PresentFrame(); }
