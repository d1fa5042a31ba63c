// Module bytes on Windows: the file name arrives as UTF-8, the text the host's toolkit uses for every path, and
// is opened through the wide-character API so that any folder name works.
#include "platform/modplay/ModuleSource.h"

#include <windows.h>

#include <string>

namespace modplay {
namespace {

// Malformed UTF-8 gives an empty string instead of a name with replacement characters, which could
// mean another file.
std::wstring Wide(const char* utf8) {
  const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (count <= 0)
    return {};
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), count);
  // With an input length of -1 the count includes the terminating zero, so "a.xm" counts 5 and is
  // cut back to 4 characters.
  wide.resize(static_cast<std::size_t>(count - 1));
  return wide;
}

// Sole owner of the handle, so each early return in readModuleFile closes it exactly once.
class FileHandle {
public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    // CreateFileW reports failure with this value, not with null.
    if (h_ != INVALID_HANDLE_VALUE)
      CloseHandle(h_);
  }
  HANDLE get() const { return h_; }

private:
  HANDLE h_;
};

} // namespace

std::optional<std::vector<std::byte>> readModuleFile(const char* path, std::uint32_t offset, std::uint32_t length) {
  if (path == nullptr || path[0] == '\0')
    return std::nullopt;
  const std::wstring name = Wide(path);
  if (name.empty())
    return std::nullopt;
  // Sharing is fully open: other programs may write, rename or delete the file while it is being
  // read.
  FileHandle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Pipes and consoles are refused, since the code below needs a file size and a seekable
  // position.
  if (file.get() == INVALID_HANDLE_VALUE || GetFileType(file.get()) != FILE_TYPE_DISK)
    return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::nullopt;
  // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
  const std::uint64_t fileSize = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  const std::optional<std::uint64_t> size = moduleBytesInFile(fileSize, offset, length);
  if (!size)
    return std::nullopt;
  // The 64-bit field keeps offsets of 2 GB and more positive.
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  if (!SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN))
    return std::nullopt;
  std::vector<std::byte> bytes(static_cast<std::size_t>(*size));
  std::size_t done = 0;
  // A read may deliver less than asked, so each pass continues at done; a partial result is never
  // returned.
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(bytes.size() - done);
    if (!ReadFile(file.get(), bytes.data() + done, want, &got, nullptr) || got == 0)
      return std::nullopt; // error, or the file shrank under us
    done += got;
  }
  return bytes;
}

} // namespace modplay
