// The state the library's callbacks share. The callbacks carry no pointer back to a component,
// so they reach the component loaded last through ActiveUnace; only that one can extract.
#pragma once

#include <cstdint>
#include <string>

class TkxUnace;

namespace TarnAce {

// The component that receives the callbacks: the one loaded last (null once it is gone).
extern TkxUnace* ActiveUnace;
// The volume being extracted; until the first volume starts, the Filename the component had when loaded.
extern std::string CurrentVolume;
// The entry being extracted.
extern std::string CurrentFile;
// Disks as the component had it when loaded: the TotalDisks of every volume start.
extern int32_t DiskTotal;
// Volume starts seen since loading, plus one; never reset between extractions.
extern int32_t DiskCounter;
// Abort was asked for; the next state notification ends the extraction.
extern bool AbortRequested;
// The code of the last error report raised during the current extraction (0: none), and whether
// a volume of it has started. A run that ends mid-way with the code just reported (a missing
// volume, a full or write-protected target) gets no second report.
extern int32_t ReportedCode;
extern bool VolumeStarted;

}  // namespace TarnAce
