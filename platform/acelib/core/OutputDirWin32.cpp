// The Windows side of OutputDir.h. Folder descriptors are C runtime descriptors around folder
// handles: a handle held open pins its folder and every folder above it (Windows refuses to
// rename or remove a folder while something below it is open), so the path of a held folder
// stays the folder that was checked. No component is ever opened through a reparse point
// (symbolic link, junction, mount point): each is opened as itself and refused if it is one.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <random>

#include "platform/acelib/core/OutputDir.h"
#include "platform/acelib/core/WindowsNames.h"
#include "platform/acelib/format/DosTime.h"
#include "platform/files/WidePath.h"

namespace ace {
namespace {

// Archives carry names in the DOS OEM code page of their maker; 437 is the one the format's
// DOS and Windows hosts default to.
constexpr UINT kArchiveCodePage = 437;

std::wstring ComponentName(const std::string& component) {
  if (component.empty()) return {};
  const int n = ::MultiByteToWideChar(kArchiveCodePage, 0, component.data(), static_cast<int>(component.size()),
                                      nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(kArchiveCodePage, 0, component.data(), static_cast<int>(component.size()), wide.data(), n);
  return wide;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The full path of an open folder, in the long-path form, with a trailing backslash.
std::wstring FolderPath(int dirFd) {
  const HANDLE h = HandleOf(dirFd);
  std::wstring path(512, L'\0');
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(n + 1);
  }
  if (path.rfind(L"\\\\?\\", 0) != 0) path.insert(0, L"\\\\?\\");
  if (path.back() != L'\\') path += L'\\';
  return path;
}

FsProblem FromError(DWORD error, FsProblem otherwise) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FsProblem::kNoSpace;
    case ERROR_WRITE_PROTECT:
    case ERROR_ACCESS_DENIED:
      return FsProblem::kWriteProtected;
    default:
      return otherwise;
  }
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Opens a folder as itself (never through a reparse point); -1 with *problem set otherwise.
int OpenFolderHandle(const std::wstring& path, FsProblem* problem) {
  // Asked by name too: a Windows layer may open what a link points to even when told to open
  // the link itself, reporting the target's attributes by handle but the link's by name.
  const DWORD named = ::GetFileAttributesW(path.c_str());
  if (named != INVALID_FILE_ATTRIBUTES && (named & FILE_ATTRIBUTE_REPARSE_POINT)) {
    *problem = FsProblem::kSymlink;
    return -1;
  }
  const HANDLE h = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    *problem = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? FsProblem::kNone
                                                                                 : FromError(error, FsProblem::kCreate);
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(h, &info)) {
    ::CloseHandle(h);
    *problem = FsProblem::kCreate;
    return -1;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    ::CloseHandle(h);
    *problem = FsProblem::kSymlink;
    return -1;
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::CloseHandle(h);
    *problem = FsProblem::kNotDirectory;
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY);
  if (fd < 0) {
    ::CloseHandle(h);
    *problem = FsProblem::kCreate;
  }
  return fd;
}

bool MakeDirs(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t slash = path.find_last_of(L'\\', path.size() > 1 ? path.size() - 2 : 0);
  if (slash != std::wstring::npos && slash > 0) MakeDirs(path.substr(0, slash));
  return ::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

// Removes the partial files a killed process left in the folder. A live writer holds its
// file open without sharing, so deleting that one fails and it stays.
void SweepStale(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((folder + L".acex.*.part").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    const bool partial = name.size() == 23 && name.rfind(L".acex.", 0) == 0 &&
                         name.compare(18, 5, L".part") == 0 &&
                         name.find_first_not_of(L"0123456789abcdef", 6) == 18;
    if (partial && !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      ::DeleteFileW((folder + name).c_str());
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace

OutputDir::~OutputDir() {
  if (lastFd_ >= 0) ::_close(lastFd_);
  if (fd_ >= 0) ::_close(fd_);
}

void OutputDir::SweepOnce(int dirFd) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(HandleOf(dirFd), &info)) return;
  const std::pair<uint64_t, uint64_t> id{info.dwVolumeSerialNumber,
                                         (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  for (const auto& seen : swept_) {
    if (seen == id) return;
  }
  swept_.push_back(id);
  SweepStale(FolderPath(dirFd));
}

bool OutputDir::Open(const std::string& path) {
  // The folder the user chose may itself be reached through links or be a junction; only what
  // lies below it is guarded.
  const std::wstring wide = platform::WidePath(path.empty() ? "." : path);
  if (!MakeDirs(wide)) return false;
  const HANDLE h = ::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY);
  if (fd_ < 0) ::CloseHandle(h);
  return fd_ >= 0;
}

int OutputDir::OpenFolder(const std::vector<std::string>& parts, size_t count, FsProblem* problem) {
  *problem = FsProblem::kNone;
  int fd = ::_dup(fd_);
  if (fd < 0) {
    *problem = FsProblem::kCreate;
    return -1;
  }
  for (size_t k = 0; k < count; ++k) {
    const std::wstring name = ComponentName(parts[k]);
    const std::wstring folder = FolderPath(fd);
    if (!ace::IsPlainWindowsName(name) || folder.empty()) {
      *problem = FsProblem::kCreate;
      ::_close(fd);
      return -1;
    }
    const std::wstring path = folder + name;
    int next = OpenFolderHandle(path, problem);
    if (next < 0 && *problem == FsProblem::kNone) {
      if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        *problem = FromError(::GetLastError(), FsProblem::kCreate);
        ::_close(fd);
        return -1;
      }
      next = OpenFolderHandle(path, problem);
      if (next < 0 && *problem == FsProblem::kNone) *problem = FsProblem::kCreate;
    }
    ::_close(fd);
    if (next < 0) return -1;
    fd = next;
  }
  SweepOnce(fd);
  if (lastFd_ >= 0) ::_close(lastFd_);
  lastFd_ = fd;
  return fd;
}

Existing Inspect(int dirFd, const std::string& name) {
  const std::wstring wide = ComponentName(name);
  if (!IsPlainWindowsName(wide)) return Existing::kNone;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW((FolderPath(dirFd) + wide).c_str(), GetFileExInfoStandard, &data)) {
    return Existing::kNone;
  }
  // A link counts as a file: replacing it replaces the link, never what it points to.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return Existing::kFile;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Existing::kDirectory;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return Existing::kReadOnlyFile;
  return Existing::kFile;
}

PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Create(int dirFd, std::string finalName) {
  dirFd_ = dirFd;
  finalName_ = std::move(finalName);
  problem_ = FsProblem::kCreate;
  const std::wstring folder = FolderPath(dirFd_);
  if (folder.empty() || !IsPlainWindowsName(ComponentName(finalName_))) return false;
  static std::mt19937_64 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".acex.%012llx.part", static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
    tempName_ = name;
    // Not shared: a later run's sweep cannot delete it while this process writes it.
    const HANDLE h = ::CreateFileW((folder + ComponentName(tempName_)).c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES,
                                   0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
      if (fd_ < 0) {
        ::CloseHandle(h);
        break;
      }
      problem_ = FsProblem::kNone;
      return true;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      problem_ = FromError(error, FsProblem::kCreate);
      break;
    }
  }
  tempName_.clear();
  return false;
}

bool PendingFile::Write(const uint8_t* data, size_t size) {
  const HANDLE h = HandleOf(fd_);
  while (size > 0) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    if (!::WriteFile(h, data, want, &put, nullptr) || put == 0) {
      problem_ = FromError(::GetLastError(), FsProblem::kWrite);
      return false;
    }
    data += put;
    size -= put;
  }
  return true;
}

bool PendingFile::Commit(uint32_t dosTime, bool readOnly, FsProblem* problem) {
  *problem = FsProblem::kNone;
  // Seconds since 1970 to 100-nanosecond units since 1601.
  const uint64_t ticks = (static_cast<uint64_t>(DosTimeToUnix(dosTime)) + 11644473600ull) * 10000000ull;
  FILETIME when;
  when.dwLowDateTime = static_cast<DWORD>(ticks);
  when.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  ::SetFileTime(HandleOf(fd_), nullptr, &when, &when);
  const bool closed = ::_close(fd_) == 0;
  fd_ = -1;
  if (!closed) {
    *problem = problem_ = FsProblem::kWrite;
    Discard();
    return false;
  }
  const std::wstring folder = FolderPath(dirFd_);
  const std::wstring target = folder + ComponentName(finalName_);
  const std::wstring temp = folder + ComponentName(tempName_);
  // The caller has agreed to replace a read-only file; Windows would refuse while the
  // attribute is set. A link is replaced as itself and its target keeps its attributes.
  const DWORD existing = ::GetFileAttributesW(target.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) &&
      !(existing & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    ::SetFileAttributesW(target.c_str(), existing & ~FILE_ATTRIBUTE_READONLY);
  }
  if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = ::GetLastError();
    const DWORD now = ::GetFileAttributesW(target.c_str());
    *problem = problem_ = (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY))
                              ? FsProblem::kIsDirectory
                              : FromError(error, FsProblem::kCreate);
    Discard();
    return false;
  }
  if (readOnly) ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
  tempName_.clear();
  dirFd_ = -1;
  return true;
}

void PendingFile::Discard() {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  if (!tempName_.empty() && dirFd_ >= 0) ::DeleteFileW((FolderPath(dirFd_) + ComponentName(tempName_)).c_str());
  tempName_.clear();
  dirFd_ = -1;
}

int64_t DosTimeToUnix(uint32_t dosTime) {
  const format::CivilTime c = format::CivilFromDosTime(dosTime);
  SYSTEMTIME local{};
  local.wSecond = static_cast<WORD>(c.second);
  local.wMinute = static_cast<WORD>(c.minute);
  local.wHour = static_cast<WORD>(c.hour);
  local.wDay = static_cast<WORD>(c.day);
  local.wMonth = static_cast<WORD>(c.month);
  local.wYear = static_cast<WORD>(c.year);
  // A day past the month's end moves back to its last day, as the POSIX side's mktime would not:
  // it rolls over, so both sides agree only on valid dates.
  SYSTEMTIME utc;
  FILETIME file;
  while (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &file)) {
    if (local.wDay <= 28) return 0;
    --local.wDay;
  }
  const uint64_t ticks = (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  return static_cast<int64_t>(ticks / 10000000ull) - 11644473600ll;
}

}  // namespace ace
