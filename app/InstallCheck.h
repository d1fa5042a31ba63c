// The check before an installation writes anything: every volume of both archives is read and
// what they unpack to is compared with the free space of the target's file system.
#pragma once

#include <cstdint>
#include <string>

#include "ace/ArchiveSurvey.h"

enum class TInstallVerdict : unsigned char {
  Go,                     // everything readable, and it fits
  ArchiveUnreadable,      // nothing of the primary archive can be read: the run would stop at once
  VolumeUnreadable,       // a volume is missing, truncated or damaged: the run would stop part-way
  TooLittleSpace,         // the target's file system cannot take what the archives unpack to
  TargetReadOnly,         // the target's file system takes nothing
};

struct TInstallCheck {
  TInstallVerdict Verdict = TInstallVerdict::Go;
  std::string Message;  // one line for a person; empty with Go
  TArchiveSurvey Primary;
  TArchiveSurvey Second;  // empty when there is no second archive
  uint64_t Needed = 0;
  uint64_t Available = 0;
};

// PrimaryArchive and SecondArchive (empty: none) as the run will extract them into the existing
// folder Target, through the library file LibraryFolder + LibraryName.
TInstallCheck CheckInstallation(const std::string& PrimaryArchive, const std::string& SecondArchive,
                                const std::string& Target, const std::string& LibraryFolder,
                                const std::string& LibraryName);
