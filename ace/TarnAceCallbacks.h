// The four callbacks the component hands the library in its initialisation record. Each takes
// one callback record and answers 0 (go on, or yes), 1 (no: skip this entry) or 2 (cancel).
#pragma once

#include <cstdint>
#include <string>

#include "platform/acelib/api/UnaceApi.h"

class TkxUnace;

namespace TarnAce {

// The component's own message: to its OnMessage when set, else in a modal error dialog.
void ShowComponentMessage(TkxUnace* unace, const std::string& text);

// Notes while the library builds its entry list: ignored.
int32_t ACE_CALL InfoCallback(AceCallbackRecord* Record);
// Errors: OnError with readable texts; the answer depends on the record's type and code.
int32_t ACE_CALL ErrorCallback(AceCallbackRecord* Record);
// Questions: archive questions are answered yes, entry questions follow Overwrite.
int32_t ACE_CALL RequestCallback(AceCallbackRecord* Record);
// Notifications: volume and entry starts, progress (with the window's messages processed), CRC results.
int32_t ACE_CALL StateCallback(AceCallbackRecord* Record);

// Extracted * 100 / FileSize on the full 64-bit byte counts, without overflow; 0 for an empty entry.
int32_t ProgressPercent(uint64_t Extracted, uint64_t FileSize);

}  // namespace TarnAce
