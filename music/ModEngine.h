// TModEngine: plays the installer's tracker module through the playback library that the
// executable carries as its MUSIC resource. The main window creates one when it is first
// shown, pauses and restarts it from the music word, and frees it when it closes.
#pragma once

#include <string>

#include "platform/toolkit/Component.h"

class TModEngine : public TComponent {
 public:
  explicit TModEngine(TComponent* AOwner);
  // Stops the module, unloads the library and deletes its temporary file.
  ~TModEngine() override;

  // Loads the library on first use, then starts the module in FileName from its beginning.
  bool Play(const std::string& FileName);
  // Stops playback and frees the module.
  bool Stop();
  // Stops playback; the module stays loaded.
  bool Pause();
};
