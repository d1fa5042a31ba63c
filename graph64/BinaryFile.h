// Reading and writing the raster library's image files. Every failure to open,
// read or write raises EInOutError naming the file, so a short or unreadable
// file never leaves a loader with bytes it did not get.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace graph64 {

// True when something of that name exists and is not a folder.
bool FileExists(const std::string& name);

class InputFile {
 public:
  explicit InputFile(const std::string& name);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // The file's real length, taken when it was opened: every size a header
  // claims is checked against it before anything is allocated.
  uint64_t Size() const { return size_; }
  // Raises EInOutError unless the file holds count bytes from offset on.
  void Require(uint64_t offset, uint64_t count) const;
  // Reads exactly count bytes at offset or raises EInOutError.
  void ReadAt(uint64_t offset, void* out, size_t count);

 private:
  std::string name_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

class OutputFile {
 public:
  // Creates the file or truncates an existing one.
  explicit OutputFile(const std::string& name);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(const void* data, size_t count);
  // Closes the file and reports a failure of the last writes (a full disk).
  void Close();

 private:
  std::string name_;
  int fd_ = -1;
};

inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t LoadI32(const uint8_t* p) { return static_cast<int32_t>(LoadU32(p)); }
inline void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace graph64
