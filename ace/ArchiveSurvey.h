// What an archive holds, read from the headers of every volume before anything is extracted:
// through the extraction library's listing call, so the installer reads the archive with the
// same reader its extraction will use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TSurveyedFile {
  std::string Name;  // as archived, '\' separating folders
  uint64_t Size = 0;
};

struct TArchiveSurvey {
  // The volumes read, in order, each as the library named it.
  std::vector<std::string> Volumes;
  // The file entries (folders left out), in archive order.
  std::vector<TSurveyedFile> Files;
  // Empty when every volume was read to the end; otherwise what stopped the reading, naming the
  // volume (a missing, truncated or damaged one) or the library.
  std::string Problem;
  // The volume the problem lies in; empty when it is not about a volume.
  std::string ProblemVolume;
  // Nothing of the archive could be read, or the library not even loaded: an extraction would
  // stop before writing anything.
  bool FirstVolumeUnreadable = false;
};

// Lists Archive through the library file Folder + Name. Leaves the library loaded (the
// extraction that follows reuses it) and initialised with callbacks of its own: an extraction
// initialises it again.
TArchiveSurvey SurveyArchive(const std::string& Archive, const std::string& Folder, const std::string& Name);
