// TModEngine: plays the installer's tracker module through the playback library that the
// executable carries as its MUSIC resource. The library is written to a temporary file of its own
// and loaded from there on the first Play; from then on the library makes the sound by itself.
// The main window creates one engine when it is first shown, pauses and restarts it from the
// music word, and frees it when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/modplay/modplay.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Library.h"

class TModEngine : public TComponent {
 public:
  explicit TModEngine(TComponent* AOwner);
  // Stops the module, unloads the library and deletes its temporary file.
  ~TModEngine() override;

  // Loads the library on first use, then starts the module in FileName from its beginning.
  // The answer is the library's answer to starting playback.
  bool Play(const std::string& FileName);
  // Stops playback and frees the module. False before the library is loaded.
  bool Stop();
  // Stops playback; the module stays loaded. False before the library is loaded.
  bool Pause();

 private:
  // Room for a full path and its terminating zero.
  static constexpr std::size_t PathCapacity = 261;

  bool ExtractLibrary();
  // Looks the entry points up; false (and nothing kept) when one is missing.
  bool BindEntryPoints();
  void ForgetEntryPoints();
  void UnloadLibrary();

  BassmodInitProc FInitProc = nullptr;
  BassmodMusicFreeProc FMusicFreeProc = nullptr;  // used when the library is unloaded
  BassmodMusicStopProc FMusicStopProc = nullptr;
  BassmodMusicLoadProc FMusicLoadProc = nullptr;
  BassmodMusicPlayProc FMusicPlayProc = nullptr;
  BassmodMusicFreeProc FStopFreeProc = nullptr;  // used by Stop after a successful stop
  HMODULE FLibrary = nullptr;
  std::array<char, PathCapacity> FFileName{};  // the library's temporary file
  std::array<char, PathCapacity> FTempPath{};  // the temporary folder, as the system gave it
  std::int32_t FLoaded = 0;                    // all bits set once the library is loaded and bound
};
