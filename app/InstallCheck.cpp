/*
 * Works out whether an installation can go ahead: it surveys the archives, asks about the target's
 * file system, then compares the space needed with the space free. The first obstacle ends the
 * check with a verdict and a message. The surveys made up to then stay in the result for the
 * caller.
 */
#include "app/InstallCheck.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "app/SpaceNeeded.h"
#include "platform/files/FileIo.h"
#include "platform/files/FreeSpace.h"
#include "platform/toolkit/Paths.h"

namespace {

// Going through u8string marks the bytes as UTF-8; a plain string would be read in the platform's
// own narrow encoding.
std::filesystem::path PathOf(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Figure(uint64_t bytes) { return ReadableSize(bytes) + " (" + std::to_string(bytes) + " bytes)"; }

// Only the primary archive can yield ArchiveUnreadable; trouble with the second counts as
// VolumeUnreadable, even in its first volume.
bool Unreadable(const TArchiveSurvey& survey, TInstallCheck& check, bool primary) {
  if (survey.Problem.empty()) return false;
  check.Verdict = primary && survey.FirstVolumeUnreadable ? TInstallVerdict::ArchiveUnreadable
                                                         : TInstallVerdict::VolumeUnreadable;
  check.Message = survey.Problem;
  return true;
}

}  // namespace

TInstallCheck CheckInstallation(const std::string& PrimaryArchive, const std::string& SecondArchive,
                                const std::string& Target, const std::string& LibraryFolder,
                                const std::string& LibraryName) {
  TInstallCheck check;
  check.Primary = SurveyArchive(PrimaryArchive, LibraryFolder, LibraryName);
  if (Unreadable(check.Primary, check, true)) return check;
  if (!SecondArchive.empty()) {
    check.Second = SurveyArchive(SecondArchive, LibraryFolder, LibraryName);
    if (Unreadable(check.Second, check, false)) return check;
  }

  const platform::FolderSpace space = platform::SpaceOfFolder(Target);
  // A file system that cannot be asked is not refused on a guess: the extraction reports what fails.
  if (!space.known) return check;
  if (space.readOnly) {
    check.Verdict = TInstallVerdict::TargetReadOnly;
    check.Message = "The folder " + Target + " is on a read-only file system";
    return check;
  }
  std::vector<TPlannedFile> files;
  for (const TArchiveSurvey* survey : {&check.Primary, &check.Second})
    for (const TSurveyedFile& file : survey->Files) files.push_back({file.Name, file.Size});
  std::string folder = Target;
  if (!folder.empty() && folder.back() != PathDelim) folder += PathDelim;
  // Gives the size of a regular file already at that path, and nothing when it is missing or is
  // something else. Slashes become the platform's delimiter: on Windows "C:\Games\" and
  // "data/a.txt" make "C:\Games\data\a.txt".
  const auto existing = [&folder](const std::string& name) -> std::optional<uint64_t> {
    std::string path = folder + name;
    for (char& c : path)
      if (c == '/') c = PathDelim;
    struct stat status;
    if (platform::StatPath(PathOf(path), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(status.st_size);
  };
  check.Needed = SpaceNeeded(files, existing, space.blockSize);
  check.Available = space.available;
  // An exact fit passes; one byte short is refused.
  if (check.Needed > check.Available) {
    check.Verdict = TInstallVerdict::TooLittleSpace;
    check.Message = "Not enough free space in " + Target + ": the installation needs " + Figure(check.Needed) +
                    ", the drive has " + Figure(check.Available) + " free";
  }
  return check;
}
