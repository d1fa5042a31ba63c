#include "platform/acelib/core/Extraction.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "platform/acelib/core/ArchiveReader.h"
#include "platform/acelib/core/Cipher.h"
#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/core/Decoder.h"
#include "platform/acelib/core/EntryName.h"
#include "platform/acelib/core/Errors.h"
#include "platform/acelib/core/OutputDir.h"

namespace ace {
namespace {

constexpr uint64_t kProgressStep = 256 * 1024;

// Thrown out of callbacks to end the run when a listener answers cancel.
struct Cancelled {};

class VolumeEvents final : public ArchiveReader::Events {
 public:
  explicit VolumeEvents(Listener& l) : listener_(l) {}
  void VolumeStarted(unsigned index, const std::string& name) override {
    if (listener_.VolumeStart(index, name) == Answer::kCancel) throw Cancelled{};
  }

 private:
  Listener& listener_;
};

// Packed bytes of the current entry, decrypted when a password applies.
class EntryInput final : public ByteInput {
 public:
  EntryInput(ArchiveReader& reader, const std::string* password) : reader_(reader) {
    if (password) cbc_.emplace(*password);
  }
  size_t Read(uint8_t* dst, size_t size) override {
    if (!cbc_) return reader_.ReadPacked(dst, size);
    // Hand out only whole decrypted blocks; a cut block at the very end is damage.
    size_t filled = 0;
    while (filled < size) {
      if (bufPos_ < bufLen_) {
        const size_t n = std::min(size - filled, bufLen_ - bufPos_);
        std::memcpy(dst + filled, buf_ + bufPos_, n);
        bufPos_ += n;
        filled += n;
        continue;
      }
      bufLen_ = 0;
      bufPos_ = 0;
      while (bufLen_ < sizeof buf_) {
        const size_t n = reader_.ReadPacked(buf_ + bufLen_, sizeof buf_ - bufLen_);
        if (n == 0) break;
        bufLen_ += n;
      }
      if (bufLen_ % 8 != 0) throw DataError("encrypted data is not a whole number of blocks");
      if (bufLen_ == 0) break;
      cbc_->Decrypt(buf_, bufLen_);
    }
    return filled;
  }

 private:
  ArchiveReader& reader_;
  std::optional<CbcDecryptor> cbc_;
  uint8_t buf_[64 * 1024];
  size_t bufLen_ = 0;
  size_t bufPos_ = 0;
};

// Checksums, writes (when extracting) and reports progress.
class EntrySink final : public OutputSink {
 public:
  EntrySink(const FileHeader& entry, Listener* listener, PendingFile* file)
      : entry_(entry), listener_(listener), file_(file) {}

  void Write(const uint8_t* data, size_t size) override {
    crc_ = Crc32(data, size, crc_);
    done_ += size;
    if (file_ && !writeFailed_ && !file_->Write(data, size)) writeFailed_ = true;
    if (listener_ && (done_ - reported_ >= kProgressStep || done_ == entry_.size)) Report();
  }
  void Finish() {
    if (listener_ && reported_ != done_) Report();
    if (listener_ && done_ == 0 && !reportedOnce_) Report();
  }
  uint32_t Crc() const { return crc_; }
  uint64_t Done() const { return done_; }
  bool WriteFailed() const { return writeFailed_; }

 private:
  void Report() {
    reported_ = done_;
    reportedOnce_ = true;
    if (listener_->Progress(entry_, done_, entry_.size) == Answer::kCancel) throw OutputStopped();
  }

  const FileHeader& entry_;
  Listener* listener_;
  PendingFile* file_;
  uint32_t crc_ = kCrcStart;
  uint64_t done_ = 0;
  uint64_t reported_ = 0;
  bool reportedOnce_ = false;
  bool writeFailed_ = false;
};

bool SameName(const std::string& a, const std::string& b, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    char x = a[k], y = b[k];
    if (x == '/') x = '\\';
    if (y == '/') y = '\\';
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A pattern names the entry itself or a folder above it.
bool Matches(const std::vector<std::string>& patterns, const std::string& name) {
  for (const std::string& p : patterns) {
    if (p.size() > name.size()) continue;
    if (!SameName(p, name, p.size())) continue;
    if (p.size() == name.size() || name[p.size()] == '\\' || name[p.size()] == '/') return true;
  }
  return false;
}

class Runner {
 public:
  Runner(const VolumeOpener& volumes, const RunOptions& options, Listener& listener)
      : options_(options), listener_(listener), events_(listener), reader_(volumes, &events_) {}

  int Go();

 private:
  enum class Outcome { kDone, kFatal };
  Outcome ProcessEntry(const FileHeader& h);
  void DiscardDecode(const FileHeader& h);
  Outcome Decode(const FileHeader& h, const std::string* password, PendingFile* file, bool* ok);
  void Ask(Answer a) {
    if (a == Answer::kCancel) throw Cancelled{};
  }

  const RunOptions& options_;
  Listener& listener_;
  VolumeEvents events_;
  ArchiveReader reader_;
  Decoder decoder_;
  OutputDir out_;
  bool solid_ = false;
  int selected_ = 0;
  std::optional<ArchiveError> fatal_;
};

int Runner::Go() {
  try {
    try {
      reader_.Open();
    } catch (const ArchiveError& e) {
      listener_.ArchiveError(static_cast<int>(e.Fault()), e.Volume());
      return static_cast<int>(e.Fault());
    }
    solid_ = (reader_.Main().flags & mainflag::kSolid) != 0;
    if (options_.operation == Operation::kExtract && !out_.Open(options_.destination)) {
      listener_.RealFileError(code::kCreation, options_.destination);
      return code::kCreation;
    }
    for (;;) {
      FileHeader h;
      try {
        if (!reader_.Next(h)) break;
      } catch (const ArchiveError& e) {
        listener_.ArchiveError(static_cast<int>(e.Fault()), e.Volume());
        return static_cast<int>(e.Fault());
      }
      if (ProcessEntry(h) == Outcome::kFatal) {
        listener_.ArchiveError(static_cast<int>(fatal_->Fault()), fatal_->Volume());
        return static_cast<int>(fatal_->Fault());
      }
    }
    if (selected_ == 0 && !options_.include.empty()) {
      // The caller named entries and none of them is in the archive.
      listener_.ArchiveError(code::kNoFiles, reader_.VolumeName());
      return code::kNoFiles;
    }
    return result::kOk;
  } catch (const Cancelled&) {
    return result::kCancelled;
  } catch (const OutputStopped&) {
    return result::kCancelled;
  } catch (const std::bad_alloc&) {
    listener_.GlobalError(code::kNotEnoughMemory);
    return code::kNotEnoughMemory;
  }
}

Runner::Outcome Runner::Decode(const FileHeader& h, const std::string* password, PendingFile* file, bool* ok) {
  EntryInput input(reader_, password);
  EntrySink sink(h, options_.operation == Operation::kAnalyse ? nullptr : &listener_, file);
  MemberInfo info;
  info.method = h.method;
  info.dictCode = h.DictCode();
  info.size = h.size;
  info.solid = (h.flags & fileflag::kSolid) != 0;
  *ok = false;
  try {
    decoder_.DecodeMember(info, input, sink);
    sink.Finish();
    *ok = sink.Done() == h.size && sink.Crc() == reader_.EntryCrc() && !sink.WriteFailed();
  } catch (const DataError&) {
  } catch (const ArchiveError& e) {
    fatal_ = e;
  }
  if (file && sink.WriteFailed()) {
    Ask(listener_.EntryError(file->OutOfSpace() ? code::kExtractSpace : code::kWrite, h));
  } else if (options_.operation != Operation::kAnalyse) {
    Ask(listener_.CrcChecked(h, *ok));
  }
  return fatal_ ? Outcome::kFatal : Outcome::kDone;
}

// Entries that are not extracted still feed the history of a solid archive.
void Runner::DiscardDecode(const FileHeader& h) {
  if (!solid_ || !(h.flags & fileflag::kSolid) || h.size == 0 || h.method > 2) return;
  if (h.Encrypted() && options_.password.empty()) return;
  EntryInput input(reader_, h.Encrypted() ? &options_.password : nullptr);
  EntrySink sink(h, nullptr, nullptr);
  MemberInfo info{h.method, h.DictCode(), h.size, true};
  try {
    decoder_.DecodeMember(info, input, sink);
  } catch (const DataError&) {
  } catch (const ArchiveError& e) {
    fatal_ = e;
  }
}

Runner::Outcome Runner::ProcessEntry(const FileHeader& h) {
  const bool selected = (options_.include.empty() || Matches(options_.include, h.name)) &&
                        !Matches(options_.exclude, h.name);
  if (!selected) {
    DiscardDecode(h);
    return fatal_ ? Outcome::kFatal : Outcome::kDone;
  }
  ++selected_;
  const Answer start = listener_.EntryStart(h);
  Ask(start);
  const Operation op = options_.operation;
  if (op == Operation::kList) return Outcome::kDone;
  if (start == Answer::kNo) {
    DiscardDecode(h);
    return fatal_ ? Outcome::kFatal : Outcome::kDone;
  }

  std::vector<std::string> parts;
  if (op == Operation::kExtract) {
    NameProblem why;
    parts = SplitEntryName(h.name, &why);
    if (why != NameProblem::kNone) {
      Ask(listener_.EntryError(code::kCreation, h));
      DiscardDecode(h);
      return fatal_ ? Outcome::kFatal : Outcome::kDone;
    }
  }

  if (h.IsDirectory()) {
    if (op == Operation::kExtract && !options_.withoutPaths) {
      FsProblem problem;
      const int fd = out_.OpenFolder(parts, parts.size(), &problem);
      if (fd < 0)
        Ask(listener_.EntryError(problem == FsProblem::kNotDirectory ? code::kCreationNameInUse : code::kCreation, h));
      else
        ::close(fd);
    }
    return Outcome::kDone;
  }

  if (h.method > 2) {
    Ask(listener_.EntryError(code::kMethod, h));
    return Outcome::kDone;
  }

  std::string password = options_.password;
  if (h.Encrypted()) {
    const Answer a = listener_.AskEncrypted(h, &password);
    Ask(a);
    if (a == Answer::kNo) {
      DiscardDecode(h);
      return fatal_ ? Outcome::kFatal : Outcome::kDone;
    }
  }
  const std::string* key = h.Encrypted() ? &password : nullptr;

  if (op != Operation::kExtract) {
    bool ok;
    return Decode(h, key, nullptr, &ok);
  }

  FsProblem problem;
  const std::vector<std::string> path =
      options_.withoutPaths ? std::vector<std::string>{parts.back()} : parts;
  const int dirFd = out_.OpenFolder(path, path.size() - 1, &problem);
  if (dirFd < 0) {
    Ask(listener_.EntryError(problem == FsProblem::kNotDirectory ? code::kCreationNameInUse : code::kCreation, h));
    DiscardDecode(h);
    return fatal_ ? Outcome::kFatal : Outcome::kDone;
  }
  PendingFile file;
  const std::string& leaf = path.back();
  const Existing existing = Inspect(dirFd, leaf);
  if (existing == Existing::kDirectory) {
    ::close(dirFd);
    Ask(listener_.EntryError(code::kCreationNameInUse, h));
    DiscardDecode(h);
    return fatal_ ? Outcome::kFatal : Outcome::kDone;
  }
  if (existing != Existing::kNone) {
    const Answer a = listener_.AskExists(h, existing == Existing::kReadOnlyFile);
    if (a != Answer::kYes) {
      ::close(dirFd);
      Ask(a);
      DiscardDecode(h);
      return fatal_ ? Outcome::kFatal : Outcome::kDone;
    }
  }
  if (!file.Create(dirFd, leaf)) {
    Ask(listener_.EntryError(code::kOpenWrite, h));
    DiscardDecode(h);
    return fatal_ ? Outcome::kFatal : Outcome::kDone;
  }
  bool ok = false;
  Outcome outcome;
  try {
    outcome = Decode(h, key, &file, &ok);
  } catch (...) {
    file.Discard();
    throw;
  }
  if (ok) {
    if (!file.Commit(h.time, (h.attributes & kAttrReadOnly) != 0, &problem))
      Ask(listener_.EntryError(problem == FsProblem::kIsDirectory ? code::kCreationNameInUse : code::kWrite, h));
  } else {
    file.Discard();
  }
  return outcome;
}

}  // namespace

std::vector<std::string> SplitNameList(const char* text) {
  std::vector<std::string> out;
  if (!text) return out;
  std::string cur;
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c == '\0' || c == '\n' || c == '\r' || c == ';') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      if (c == '\0') break;
    } else {
      cur.push_back(c);
    }
  }
  return out;
}

int Run(const VolumeOpener& volumes, const RunOptions& options, Listener& listener) {
  try {
    auto runner = std::make_unique<Runner>(volumes, options, listener);
    return runner->Go();
  } catch (const std::bad_alloc&) {
    listener.GlobalError(code::kNotEnoughMemory);
    return code::kNotEnoughMemory;
  }
}

}  // namespace ace
