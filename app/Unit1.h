// The main window, TForm1, and the state of its unit: start-up and shutdown, the frame loop,
// the screens and their input, the folder screen, and the embedded assets with their
// temporary files. The effects it composes live in effects/; the installation run is its own file.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "app/Layout.h"
#include "app/WordOrder.h"
#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/Form.h"

class TBitmap64;
class TScreen64;
class TDXTimer;
class TOrganicShapeFormLight;
class TDirectoryListBox;
class TDriveComboBox;
class TModEngine;
class TkxUnace;
struct TInstallCheck;

// The assets of type ANYOL1, in the order of TempFiles.
constexpr int TempFileCount = 21;
constexpr int UnaceAsset = 0;
constexpr int ModuleAsset = 1;
constexpr int ScreenAsset = 2;
constexpr int Font1Asset = 3;
constexpr int Font2Asset = 4;
constexpr int Star1Asset = 5;  // STAR1 to STAR16 follow in order
extern const std::array<const char*, TempFileCount> AssetNames;
constexpr const char* AssetResourceType = "ANYOL1";

// Unit-level state.
extern int32_t ScreenState;
extern TModEngine* MusicEngine;
extern bool MusicOff;
extern double HoverPhase;
extern std::string ExeFolder;
extern std::array<std::string, TempFileCount> TempFiles;
extern std::string DefaultFolderName;  // always 40 characters: the name, then spaces
extern std::string ArchiveName;        // always 40 characters: the name, then spaces
extern uint8_t ArchiveVolumes;
extern std::string TargetFolder;
extern bool InstallAborted;
extern int32_t InstallErrors;
// The window starts with the music off (the word then reads "music").
extern bool StartMusicOff;

// Builds, reserves and returns a fresh temporary file name: the temporary folder, "~fs", the
// seconds of the local time and the first number that gives a free name, then ".tmp".
std::string MakeTempName();
// Writes one asset to a fresh temporary file and returns its name.
std::string WriteAssetFile(int Asset);
// Path with the platform's folder separator at its end; an empty path gives the separator alone.
std::string WithBackslash(const std::string& Path);

class TForm1 : public TForm {
 public:
  // Creates the window as its description stores it, with all its components.
  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  // Components.
  TDXTimer* DXTimer1;
  TOrganicShapeFormLight* OrganicShapeFormLight1;
  TDirectoryListBox* DirectoryListBox1;
  TDriveComboBox* DriveComboBox1;
  TBitmap Image2;  // hidden 109 x 20 picture of the logo, white strokes on black
  // The extraction component, made with its settings and handlers before the constructor's body runs.
  TkxUnace* kxUnace1 = CreateKxUnace1();

  // Fields.
  TScreen64* ScreenSurface = nullptr;
  TBitmap64* FrameOverlay = nullptr;
  int32_t PointerX = 0;
  int32_t PointerY = 0;
  // Set when FormCreate has run to its end.
  bool CreationComplete = false;

  // Events.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Every pointer position the window system asks about: tracks the pointer and makes the drag zones a title bar.
  void FormHitTest(TObject* Sender, int X, int Y, THitTest& Result);
  void FormMouseLeave(TObject* Sender);
  void FormEraseBackground(TObject* Sender);
  void DXTimer1Timer(TObject* Sender, int LagCount);

  // Start-up and shutdown.
  void LoadAssets();
  // Deletes each file of TempFiles on its own; a file that cannot be deleted stays.
  void DeleteTempFiles();

  // Frames.
  void ComposeFrame();
  void DrawMenuWords();
  void DrawString(int32_t x, int32_t y, double weight, const char* text);
  // Draws ScreenSurface onto the window at once.
  void PresentFrame();

  // Input.
  // What a press does at (x, y): the word whose hot rectangle holds it acts as the screen says.
  void ActOnWordAt(int32_t x, int32_t y);
  // The keys light a word by putting the tracked pointer on it, so that the pointer and the keys
  // share one lit word; a list lit by the keys takes the keyboard instead.
  void LightStop(TStop Stop);
  // The list that has the keyboard, or None.
  TStop FocusedList() const;
  // Enter or Space: the lit word acts as a press on it would.
  void ChooseLitWord();
  void ToggleMusic();
  void ToggleMusicInstalling();

  // The folder screen.
  void ShowFolderControls(bool On);
  void EnterFolderScreen();
  // "back": the lists go and the menu returns.
  void LeaveFolderScreen();
  void NewFolderDialog();

  // The installation run.
  // Reads every volume and compares what they unpack to with the target's free space. False,
  // after a box that says why, when the run would stop part-way.
  bool InstallationCanStart(TInstallCheck& Check);
  void RunInstallation();
  void AbortInstallation();
  // Bar 1 shows the entry being extracted, bar 2 the volumes started; percent 0 to 100.
  void DrawProgressBar(int32_t bar, int32_t percent);
  void kxUnace1Progress(TObject* Sender, int32_t Percent, int32_t Extracted, int32_t FileSize,
                        const std::string& FileName);
  void kxUnace1ChangeDisk(TObject* Sender, int32_t Disk, int32_t TotalDisks, const std::string& Volume);
  void kxUnace1EntryChecked(TObject* Sender, const std::string& FileName, bool CrcOk);
  void kxUnace1Error(TObject* Sender, int32_t ErrorCode, const std::string& Filename, const std::string& Event,
                     const std::string& Command, const std::string& Status);
  // A run reports far more often than a screen can show: the installing screen is presented
  // at most once a frame interval, and what the last events drew is presented here.
  void PresentProgress();
  void ShowPendingProgress();

 private:
  TkxUnace* CreateKxUnace1();

  std::chrono::steady_clock::time_point ProgressShownAt{};
  bool ProgressUnshown = false;
};

extern TForm1* Form1;
