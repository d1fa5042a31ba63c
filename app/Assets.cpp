// The embedded assets: each is written to a temporary file of its own at start-up, every
// consumer loads it from there by name, and the files go when the window closes.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <span>
#include <string>
#include <system_error>

#include "app/ContentInForce.h"
#include "app/Unit1.h"
#include "assets/Content.h"
#include "effects/DotObject.h"
#include "effects/Fonts.h"
#include "effects/Starfield.h"
#include "effects/TextPages.h"
#include "graph64/graph64.h"
#include "platform/files/FileIo.h"
#include "platform/files/PrivateFile.h"
#include "platform/toolkit/Paths.h"
#include "platform/toolkit/Pixels.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TempFiles.h"

const std::array<const char*, TempFileCount> AssetNames = {
    "UNACE", "MODULE", "SCREEN", "FONT1",  "FONT2",  "STAR1",  "STAR2",  "STAR3",  "STAR4",  "STAR5", "STAR6",
    "STAR7", "STAR8",  "STAR9",  "STAR10", "STAR11", "STAR12", "STAR13", "STAR14", "STAR15", "STAR16"};

std::array<std::string, TempFileCount> TempFiles;

namespace {

std::string SystemText(int error) { return std::system_category().message(error); }

// Replaces the reserved empty file with the asset's bytes. The reserved file is ours; a link
// put in its place is not followed.
void WriteAsset(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  const platform::WriteFailure failure = platform::WritePrivateFile(fileName, bytes);
  if (failure.error == 0) return;
  throw EInOutError(std::string(failure.opened ? "Cannot write file " : "Cannot create file ") + fileName + ": " +
                    SystemText(failure.error));
}

}  // namespace

std::string WithBackslash(const std::string& Path) {
  if (!Path.empty() && Path.back() == PathDelim) return Path;
  return Path + PathDelim;
}

std::string MakeTempName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string folder = GetTempPath();
  if (!folder.empty() && folder.back() == PathDelim) folder.pop_back();
  // Seconds and number run together, so different pairs can meet on one name; the
  // existence test below keeps every name handed out unique all the same.
  const std::string prefix = folder + PathDelim + "~fs" + std::to_string(local.tm_sec);
  for (unsigned long n = 0;; ++n) {
    std::string name = prefix + std::to_string(n) + ".tmp";
    if (platform::KindAt(name) != platform::PathKind::kMissing) continue;
    const int error = platform::CreateNewPrivateFile(name);
    if (error == 0) {
      // A termination signal removes it too: see Main.cpp.
      toolkit::RememberTempFile(name);
      return name;
    }
    if (error == EEXIST) continue;  // taken between the test and the creation
    // A folder that cannot take the file shows when the asset is written to it.
    return name;
  }
}

std::string WriteAssetFile(int Asset) {
  std::string name = MakeTempName();
  const auto bytes = FindResource(AssetResourceType, AssetNames[Asset]);
  if (!bytes) throw Exception(std::string("Resource ") + AssetNames[Asset] + " not found");
  WriteAsset(name, *bytes);
  return name;
}

void TForm1::LoadAssets() {
  for (std::string& name : TempFiles) name = MakeTempName();

  for (int i = 0; i < TempFileCount; ++i) {
    const auto bytes = FindResource(AssetResourceType, AssetNames[i]);
    if (!bytes) throw Exception(std::string("Resource ") + AssetNames[i] + " not found");
    WriteAsset(TempFiles[i], *bytes);
  }

  FillCharMap();

  for (int i = 0; i < PageLineCount; ++i) {
    TPageLine& line = PageTexts[i];
    const std::string_view text = ContentInForce().pageTexts[i];
    std::memset(line.Text, ' ', sizeof line.Text);
    std::memcpy(line.Text, text.data(), std::min<size_t>(text.size(), sizeof line.Text));
    line.Length = PageLineLength;
  }

  ResetTextPages();
  PageIndex = 0;
  AssemblingPage = true;
  ShowingPage = false;
  HoldingPage = false;
  HoldFrames = 0;
  RevealedCount = 0;
  PageOpacity = 1.0;
  DotCentreX = 185.0;
  DotCentreY = 144.0;

  static_assert(sizeof ScrollText == content::ScrollTextSize);
  std::memcpy(ScrollText, ContentInForce().scrollText.data(), sizeof ScrollText);
  ScrollLength = 130;

  BuildDotPoints(Image2.Width(), Image2.Height(),
                 [this](int32_t x, int32_t y) { return PixelColor(Image2, x, y) == clWhite; });

  FillStars();
  StarAngleX = 0;
  StarAngleY = 0;
  StarAngleZ = 0;
}

void TForm1::DeleteTempFiles() {
  for (const std::string& name : TempFiles)
    if (!name.empty()) platform::RemoveFile(name);
}
