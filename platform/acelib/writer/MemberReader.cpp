/*
 * Each Read takes the next bytes from memory or the open file, never past the planned size, and
 * carries the byte count and checksum forward; Finish compares those totals with the plan, so it
 * must follow the last Read.
 */
#include "platform/acelib/writer/MemberReader.h"

#include <cstring>

#include "platform/acelib/core/Crc32.h"

namespace ace::writer {

MemberReader::MemberReader(const Entry& entry, uint64_t size) : entry_(entry), size_(size), crc_(kCrcStart) {
  // Leaves file_ null, which makes Read copy from entry_.data unless the entry is a folder.
  if (entry.folder || entry.source.empty()) return;
#ifdef _WIN32
  file_ = _wfopen(entry.source.c_str(), L"rb");
#else
  file_ = std::fopen(entry.source.c_str(), "rb");
#endif
  if (file_ == nullptr) throw Error(ErrorKind::kReadInput, "cannot open " + entry.source.string());
}

MemberReader::~MemberReader() {
  if (file_ != nullptr) std::fclose(file_);
}

void MemberReader::Changed() const { throw Error(ErrorKind::kInputChanged, entry_.source.string() + " changed while being packed"); }

size_t MemberReader::Read(std::span<uint8_t> out) {
  const size_t want = static_cast<size_t>(std::min<uint64_t>(out.size(), size_ - done_));
  size_t got = 0;
  if (entry_.folder) {
  } else if (file_ == nullptr) {
    std::memcpy(out.data(), entry_.data.data() + done_, want);
    got = want;
  } else {
    while (got < want) {
      const size_t n = std::fread(out.data() + got, 1, want - got, file_);
      if (n == 0) break;
      got += n;
    }
    // fread gives 0 both at end of file and on error; ferror separates a failed read from a file
    // that shrank.
    if (got < want) {
      if (std::ferror(file_)) throw Error(ErrorKind::kReadInput, "cannot read " + entry_.source.string());
      Changed();
    }
  }
  crc_ = Crc32(out.data(), got, crc_);
  done_ += got;
  return got;
}

void MemberReader::Finish(std::optional<uint32_t> expectedCrc) {
  if (done_ != size_) Changed();
  // Read stops at size_, so growth shows only here: with 10 bytes planned and 12 present, this
  // gets the eleventh.
  if (file_ != nullptr && std::fgetc(file_) != EOF) Changed();
  if (expectedCrc && *expectedCrc != crc_) Changed();
}

}  // namespace ace::writer
