/*
 * Keeps the start of a member in memory and the rest in a file, then plays both back as one
 * sequence. A cycle runs Reset, Write calls, Rewind, then Read. The file is opened on first need,
 * reused by later cycles and deleted by the destructor.
 */
#include "platform/acelib/writer/Spool.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/acelib/writer/AceWriter.h"

namespace ace::writer {

Spool::Spool(std::filesystem::path spill) : spillPath_(std::move(spill)) {}

Spool::~Spool() { CloseSpill(); }

void Spool::CloseSpill() {
  if (spill_ == nullptr) return;
  std::fclose(spill_);
  spill_ = nullptr;
  std::error_code ec;
  std::filesystem::remove(spillPath_, ec);
}

void Spool::Reset(uint64_t keepUpTo) {
  memory_.clear();
  size_ = 0;
  readAt_ = 0;
  keepUpTo_ = keepUpTo;
  // Rewinds without truncating, so bytes of a longer earlier member may remain behind the new
  // ones; Read stops at the kept count and does not reach them.
  if (spill_ != nullptr && std::fseek(spill_, 0, SEEK_SET) != 0) throw Error(ErrorKind::kWrite, "cannot write " + spillPath_.string());
}

void Spool::Write(std::span<const uint8_t> bytes) {
  const uint64_t before = size_;
  size_ += bytes.size();
  // size_ counts dropped bytes too, which is how Complete notices them: with keepUpTo_ 100, 30
  // bytes arriving after 90 leave 10 kept and size_ at 120.
  if (before >= keepUpTo_) return;
  bytes = bytes.first(static_cast<size_t>(std::min<uint64_t>(bytes.size(), keepUpTo_ - before)));
  const size_t inMemory = spillPath_.empty() ? bytes.size()
                          : memory_.size() < kMemoryLimit ? std::min(bytes.size(), kMemoryLimit - memory_.size())
                                                          : 0;
  memory_.insert(memory_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(inMemory));
  bytes = bytes.subspan(inMemory);
  if (bytes.empty()) return;
  if (spill_ == nullptr) {
#ifdef _WIN32
    spill_ = _wfopen(spillPath_.c_str(), L"w+b");
#else
    spill_ = std::fopen(spillPath_.c_str(), "w+b");
#endif
    if (spill_ == nullptr) throw Error(ErrorKind::kCreation, "cannot create " + spillPath_.string());
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), spill_) != bytes.size())
    throw Error(ErrorKind::kWrite, "cannot write " + spillPath_.string());
}

void Spool::Rewind() {
  readAt_ = 0;
  // C streams need a flush or seek between writing and reading the same file.
  if (spill_ != nullptr && (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0))
    throw Error(ErrorKind::kWrite, "cannot read " + spillPath_.string());
}

size_t Spool::Read(std::span<uint8_t> out) {
  size_t got = 0;
  const uint64_t kept = std::min(size_, keepUpTo_);
  while (got < out.size() && readAt_ < kept) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(out.size() - got, kept - readAt_));
    size_t n;
    // Memory fills up before anything spills, so positions below memory_.size() are there and the
    // file continues from that point.
    if (readAt_ < memory_.size()) {
      n = std::min(want, memory_.size() - static_cast<size_t>(readAt_));
      std::memcpy(out.data() + got, memory_.data() + readAt_, n);
    } else {
      n = std::fread(out.data() + got, 1, want, spill_);
      if (n == 0) throw Error(ErrorKind::kWrite, "cannot read " + spillPath_.string());
    }
    got += n;
    readAt_ += n;
  }
  return got;
}

}  // namespace ace::writer
