#include "music/ModEngine.h"

#include <cstring>
#include <span>
#include <string_view>

#include "platform/files/PrivateFile.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TempFiles.h"

namespace {

// How every Play sets up the library and the module.
constexpr std::int32_t OutputDevice = -1;  // the system's default output
constexpr std::uint32_t MixFrequency = 44100;
constexpr std::uint32_t InitFlags = 0;
constexpr std::uint32_t ModuleFlags = MODPLAY_FLAG_LOOP | MODPLAY_FLAG_RAMP;
constexpr std::uint32_t FileOffset = 0;
constexpr std::uint32_t FileLength = 0;  // to the end of the file

constexpr std::int32_t LongTrue = -1;

// Copies Text with its terminating zero; false, leaving Buffer empty, when it does not fit:
// a shortened path would name some other file.
template <std::size_t N>
bool StoreName(std::string_view Text, std::array<char, N>& Buffer) {
  Buffer.fill('\0');
  if (Text.size() >= N) return false;
  std::memcpy(Buffer.data(), Text.data(), Text.size());
  return true;
}

template <class Proc>
Proc Lookup(HMODULE Library, const char* Name) {
  return reinterpret_cast<Proc>(GetProcAddress(Library, Name));
}

}  // namespace

TModEngine::TModEngine(TComponent* AOwner) : TComponent(AOwner) {}

TModEngine::~TModEngine() {
  if (FLoaded != 0) {
    Stop();
    UnloadLibrary();
  }
}

bool TModEngine::ExtractLibrary() {
  const auto library = FindResource(RT_RCDATA, "MUSIC");
  if (!library) return false;
  if (!StoreName(GetTempPath(), FTempPath)) return false;
  const std::string name = GetTempFileName(FTempPath.data(), "sae");
  if (name.empty()) return false;
  if (!StoreName(name, FFileName)) {
    platform::RemoveFile(name);
    return false;
  }
  // The reserved file is ours; a link put in its place is not followed.
  return platform::WritePrivateFile(FFileName.data(), *library).error == 0;
}

bool TModEngine::BindEntryPoints() {
  FInitProc = Lookup<BassmodInitProc>(FLibrary, "BASSMOD_Init");
  FMusicLoadProc = Lookup<BassmodMusicLoadProc>(FLibrary, "BASSMOD_MusicLoad");
  FMusicPlayProc = Lookup<BassmodMusicPlayProc>(FLibrary, "BASSMOD_MusicPlay");
  FMusicStopProc = Lookup<BassmodMusicStopProc>(FLibrary, "BASSMOD_MusicStop");
  FMusicFreeProc = Lookup<BassmodMusicFreeProc>(FLibrary, "BASSMOD_MusicFree");
  FStopFreeProc = Lookup<BassmodMusicFreeProc>(FLibrary, "BASSMOD_MusicFree");
  if (FInitProc && FMusicLoadProc && FMusicPlayProc && FMusicStopProc && FMusicFreeProc && FStopFreeProc)
    return true;
  ForgetEntryPoints();
  return false;
}

void TModEngine::ForgetEntryPoints() {
  FInitProc = nullptr;
  FMusicFreeProc = nullptr;
  FMusicStopProc = nullptr;
  FMusicLoadProc = nullptr;
  FMusicPlayProc = nullptr;
  FStopFreeProc = nullptr;
}

bool TModEngine::Play(const std::string& FileName) {
  if (FLoaded == 0) {
    if (!ExtractLibrary()) {
      MessageBox(nullptr, "Cannot Load Module Engine", "Music Engine : Error", MB_OK | MB_ICONWARNING);
      return false;
    }
    // A library that cannot be loaded, or lacks an entry point, leaves its file behind; the next
    // Play writes a new one and tries again.
    FLibrary = LoadLibrary(FFileName.data());
    if (!FLibrary) return false;
    if (!BindEntryPoints()) {
      FreeLibrary(FLibrary);
      FLibrary = nullptr;
      return false;
    }
    FLoaded = LongTrue;
  }
  // Both run on every Play: opening an output that is open already is harmless, and loading the
  // module again replaces the one kept by a Pause, so every Play starts from the beginning.
  FInitProc(OutputDevice, MixFrequency, InitFlags);
  FMusicLoadProc(0, FileName.c_str(), FileOffset, FileLength, ModuleFlags);
  return FMusicPlayProc() != 0;
}

bool TModEngine::Stop() {
  if (FLoaded == 0) return false;
  const bool stopped = FMusicStopProc() != 0;
  if (stopped) FStopFreeProc();
  return stopped;
}

bool TModEngine::Pause() {
  if (FLoaded == 0) return false;
  return FMusicStopProc() != 0;
}

void TModEngine::UnloadLibrary() {
  FMusicFreeProc();
  ForgetEntryPoints();
  FreeLibrary(FLibrary);
  FLibrary = nullptr;
  FLoaded = 0;
  platform::RemoveFile(FFileName.data());
}
