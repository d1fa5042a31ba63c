// TkxUnace: extracts an ACE archive, one of several volumes included, into a folder through the
// extraction library, which it loads from a file at run time. It turns the library's callbacks
// into events: progress per entry, the start of each volume, errors with readable texts, and
// overwrite questions. It reports through its events and its own modal dialogs, never by
// exceptions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/toolkit/Component.h"

// What to do when an entry would replace an existing file (or is encrypted).
enum TKXOverwriteACE : uint8_t { AceAlways = 0, AceNever = 1, AceAsk = 2 };
// The answer of OnOverWrite; AceCancel skips the entry and ends the whole extraction.
enum TKXOverWriteResult : uint8_t { AceYes = 0, AceNo = 1, AceCancel = 2 };

// The message of an entry whose checksum did not match.
inline constexpr const char* AceCrcErrorText = "CRC-check error";

using TOnProgressEvent = std::function<void(TObject* Sender, int32_t Percent, int32_t Extracted, int32_t FileSize,
                                            const std::string& FileName)>;
using TOnChangeDiskEvent =
    std::function<void(TObject* Sender, int32_t Disk, int32_t TotalDisks, const std::string& Volume)>;
using TOnStartEvent = std::function<void(TObject* Sender)>;
using TOnCompletedEvent = std::function<void(TObject* Sender)>;
using TOnErrorEvent = std::function<void(TObject* Sender, int32_t ErrorCode, const std::string& Filename,
                                         const std::string& Event, const std::string& Command,
                                         const std::string& Status)>;
using TOnOverWriteEvent =
    std::function<TKXOverWriteResult(TObject* Sender, const std::string& Path, const std::string& FileName)>;
using TOnEntryCheckedEvent = std::function<void(TObject* Sender, const std::string& FileName, bool CrcOk)>;
using TOnMessageEvent = std::function<void(TObject* Sender, const std::string& Text)>;

class TkxUnace : public TComponent {
 public:
  explicit TkxUnace(TComponent* AOwner);
  ~TkxUnace() override;

  // The archive; for one of several volumes, its first volume.
  std::string Filename;
  // Folder of the library file, with or without a trailing separator; empty: the executable's folder.
  std::string DllPath;
  std::string DllName;
  // Destination folder, handed to the library unchanged.
  std::string Extractpath;
  // Volumes the caller expects.
  int32_t Disks = 0;
  TKXOverwriteACE Overwrite = AceAlways;

  TOnProgressEvent OnProgress;
  // A volume starts being extracted.
  TOnChangeDiskEvent OnChangeDisk;
  // The library is ready and the extraction begins.
  TOnStartEvent OnStart;
  // The extraction has ended, successfully or not.
  TOnCompletedEvent OnCompleted;
  TOnErrorEvent OnError;
  // Asked for every existing (or encrypted) entry while Overwrite is AceAsk.
  TOnOverWriteEvent OnOverWrite;
  // A file entry has been decoded and its checksum compared: CrcOk when it matched.
  TOnEntryCheckedEvent OnEntryChecked;
  // When set, the component's own messages (the library cannot be loaded, a checksum failed)
  // come here instead of in modal dialogs: a run without a window has nobody to close them.
  TOnMessageEvent OnMessage;

  // Handed to the library when it reports an encrypted entry.
  std::string Password = "amberlattice";

  // One complete extraction of Filename into Extractpath; returns when the library has
  // finished. True when the library was reached and ran the archive to its end. False when
  // it could not be loaded or initialised (a dialog has said so and no event was raised), when
  // a name was too long for the library (OnError has said so), or when the extraction ended
  // abnormally (OnError has said so). Can be called again; a call from inside a running
  // extraction does nothing and returns false.
  bool Extract();
  // Stops the running extraction at the library's next state notification.
  void Abort();

 protected:
  // Captures the settings as the owner's description left them: see TarnAceState.h.
  void Loaded() override;

 private:
  void RaiseError(int32_t ErrorCode, const std::string& Name, const std::string& Command, const std::string& Status);

  // The executable's folder with a trailing separator, set when loaded.
  std::string AppFolder;
};
