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
  void Attach(const ArchiveReader* reader) { reader_ = reader; }
  // Called once the volume's main header is the reader's.
  void VolumeStarted(unsigned index, const std::string& name) override {
    if (listener_.VolumeOpened(index, name, reader_->Main()) == Answer::kCancel) throw Cancelled{};
  }

 private:
  Listener& listener_;
  const ArchiveReader* reader_ = nullptr;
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

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A pattern names the entry itself or a folder above it; a trailing separator names the
// folder all the same.
bool Matches(const std::vector<std::string>& patterns, const std::string& name) {
  for (const std::string& pattern : patterns) {
    size_t n = pattern.size();
    while (n > 0 && IsSeparator(pattern[n - 1])) --n;
    if (n == 0 || n > name.size()) continue;
    if (!SameName(pattern, name, n)) continue;
    if (n == name.size() || IsSeparator(name[n])) return true;
  }
  return false;
}

ErrorKind CreationFault(FsProblem problem) {
  return problem == FsProblem::kNotDirectory || problem == FsProblem::kIsDirectory ? ErrorKind::kNameInUse
                                                                                   : ErrorKind::kCreation;
}

bool TargetRefuses(FsProblem problem) {
  return problem == FsProblem::kNoSpace || problem == FsProblem::kWriteProtected;
}

class Runner {
 public:
  Runner(const VolumeOpener& volumes, const RunOptions& options, Listener& listener)
      : options_(options),
        listener_(listener),
        events_(listener),
        reader_(volumes, &events_),
        password_(options.password),
        passwordGiven_(!options.password.empty()) {
    events_.Attach(&reader_);
  }

  RunEnd Go();

 private:
  // kStopped: the target cannot take more; the run ends with stopKind_.
  enum class Outcome { kDone, kFatal, kStopped };
  Outcome ProcessEntry(const FileHeader& h);
  Outcome ExtractFile(const FileHeader& h, const std::vector<std::string>& parts);
  Outcome Skip(const FileHeader& h);
  Outcome Refused(ErrorKind kind, FsProblem problem, const FileHeader& h);
  Answer ObtainPassword(const FileHeader& h);
  void DiscardDecode(const FileHeader& h);
  Outcome Decode(const FileHeader& h, const std::string* password, PendingFile* file, bool* ok);
  Outcome Current() const { return fatal_ ? Outcome::kFatal : Outcome::kDone; }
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
  ErrorKind stopKind_ = ErrorKind::kCreation;
  // The run's password: the one it was given, else the last one the listener supplied. It
  // serves every later entry, the ones skipped in a solid archive included.
  std::string password_;
  bool passwordGiven_;
};

RunEnd Runner::Go() {
  try {
    try {
      reader_.Open();
    } catch (const ArchiveError& e) {
      listener_.ArchiveError(e.Kind(), e.Volume());
      return e.Kind();
    }
    solid_ = (reader_.Main().flags & mainflag::kSolid) != 0;
    if (options_.operation == Operation::kExtract && !out_.Open(options_.destination)) {
      listener_.RealFileError(ErrorKind::kCreation, options_.destination);
      return ErrorKind::kCreation;
    }
    for (;;) {
      FileHeader h;
      try {
        if (!reader_.Next(h)) break;
      } catch (const ArchiveError& e) {
        listener_.ArchiveError(e.Kind(), e.Volume());
        return e.Kind();
      }
      switch (ProcessEntry(h)) {
        case Outcome::kDone:
          break;
        case Outcome::kFatal:
          listener_.ArchiveError(fatal_->Kind(), fatal_->Volume());
          return fatal_->Kind();
        case Outcome::kStopped:
          return stopKind_;
      }
    }
    if (selected_ == 0 && !options_.include.empty()) {
      // The caller named entries and none of them is in the archive.
      listener_.ArchiveError(ErrorKind::kNoMatch, reader_.VolumeName());
      return ErrorKind::kNoMatch;
    }
    return std::nullopt;
  } catch (const Cancelled&) {
    return ErrorKind::kCancelled;
  } catch (const OutputStopped&) {
    return ErrorKind::kCancelled;
  } catch (const std::bad_alloc&) {
    listener_.GlobalError(ErrorKind::kNoMemory);
    return ErrorKind::kNoMemory;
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
    if (TargetRefuses(file->Problem())) return Refused(ErrorKind::kCreation, file->Problem(), h);
    Ask(listener_.EntryError(ErrorKind::kWrite, h));
  } else if (fatal_) {
    // The entry was cut short by the archive itself (a missing or damaged volume): that
    // error is the one report, not a checksum.
  } else if (options_.operation != Operation::kAnalyse) {
    Ask(listener_.CrcChecked(h, *ok));
  }
  return Current();
}

// The target cannot take more: reported once, and the run ends instead of failing every entry
// that follows.
Runner::Outcome Runner::Refused(ErrorKind kind, FsProblem problem, const FileHeader& h) {
  stopKind_ = problem == FsProblem::kNoSpace ? ErrorKind::kNoSpace : kind;
  Ask(listener_.EntryError(stopKind_, h));
  return Outcome::kStopped;
}

Answer Runner::ObtainPassword(const FileHeader& h) {
  std::string supplied;
  const Answer a = listener_.AskEncrypted(h, &supplied);
  Ask(a);
  if (!supplied.empty()) password_ = supplied;
  return a;
}

// Entries that are not extracted still feed the history of a solid archive.
void Runner::DiscardDecode(const FileHeader& h) {
  if (options_.operation == Operation::kList) return;
  if (!solid_ || !(h.flags & fileflag::kSolid) || h.size == 0 || h.method > 2) return;
  // Without a password so far, the listener is asked for this entry's: the later entries
  // need its history.
  if (h.Encrypted() && password_.empty()) ObtainPassword(h);
  if (h.Encrypted() && password_.empty()) return;
  EntryInput input(reader_, h.Encrypted() ? &password_ : nullptr);
  EntrySink sink(h, nullptr, nullptr);
  MemberInfo info{h.method, h.DictCode(), h.size, true};
  try {
    decoder_.DecodeMember(info, input, sink);
  } catch (const DataError&) {
  } catch (const ArchiveError& e) {
    fatal_ = e;
  }
}

// Whatever the reason an entry is not written, this is its one way past.
Runner::Outcome Runner::Skip(const FileHeader& h) {
  DiscardDecode(h);
  return Current();
}

Runner::Outcome Runner::ProcessEntry(const FileHeader& h) {
  const bool selected = (options_.include.empty() || Matches(options_.include, h.name)) &&
                        !Matches(options_.exclude, h.name);
  if (!selected) return Skip(h);
  ++selected_;
  const Answer start = listener_.EntryStart(h);
  Ask(start);
  const Operation op = options_.operation;
  if (op == Operation::kList) return Outcome::kDone;
  if (start == Answer::kNo) return Skip(h);

  std::vector<std::string> parts;
  if (op == Operation::kExtract) {
    NameProblem why;
    parts = SplitEntryName(h.name, &why);
    if (why != NameProblem::kNone) {
      Ask(listener_.EntryError(ErrorKind::kCreation, h));
      return Skip(h);
    }
  }

  if (h.IsDirectory()) {
    if (op == Operation::kExtract && !options_.withoutPaths) {
      FsProblem problem;
      const int fd = out_.OpenFolder(parts, parts.size(), &problem);
      if (fd >= 0) {
        ::close(fd);
      } else if (TargetRefuses(problem)) {
        return Refused(ErrorKind::kCreation, problem, h);
      } else {
        Ask(listener_.EntryError(CreationFault(problem), h));
      }
    }
    return Outcome::kDone;
  }

  if (h.method > 2) {
    Ask(listener_.EntryError(ErrorKind::kUnknownMethod, h));
    return Outcome::kDone;
  }

  if (h.Encrypted() && !passwordGiven_ && ObtainPassword(h) == Answer::kNo) return Skip(h);
  if (op != Operation::kExtract) {
    bool ok;
    return Decode(h, h.Encrypted() ? &password_ : nullptr, nullptr, &ok);
  }
  return ExtractFile(h, parts);
}

Runner::Outcome Runner::ExtractFile(const FileHeader& h, const std::vector<std::string>& parts) {
  FsProblem problem;
  const std::vector<std::string> path =
      options_.withoutPaths ? std::vector<std::string>{parts.back()} : parts;
  const int dirFd = out_.OpenFolder(path, path.size() - 1, &problem);
  if (dirFd < 0) {
    if (TargetRefuses(problem)) return Refused(ErrorKind::kCreation, problem, h);
    Ask(listener_.EntryError(CreationFault(problem), h));
    return Skip(h);
  }
  PendingFile file;
  const std::string& leaf = path.back();
  const Existing existing = Inspect(dirFd, leaf);
  if (existing == Existing::kDirectory) {
    ::close(dirFd);
    Ask(listener_.EntryError(ErrorKind::kNameInUse, h));
    return Skip(h);
  }
  if (existing != Existing::kNone) {
    const Answer a = listener_.AskExists(h, existing == Existing::kReadOnlyFile);
    if (a != Answer::kYes) {
      ::close(dirFd);
      Ask(a);
      return Skip(h);
    }
  }
  if (!file.Create(dirFd, leaf)) {
    if (TargetRefuses(file.Problem())) return Refused(ErrorKind::kCreation, file.Problem(), h);
    Ask(listener_.EntryError(ErrorKind::kOpenWrite, h));
    return Skip(h);
  }
  bool ok = false;
  Outcome outcome;
  try {
    outcome = Decode(h, h.Encrypted() ? &password_ : nullptr, &file, &ok);
  } catch (...) {
    file.Discard();
    throw;
  }
  if (outcome == Outcome::kStopped) {
    file.Discard();
    return outcome;
  }
  if (ok) {
    if (!file.Commit(h.time, (h.attributes & kAttrReadOnly) != 0, &problem)) {
      if (TargetRefuses(problem)) return Refused(ErrorKind::kCreation, problem, h);
      Ask(listener_.EntryError(problem == FsProblem::kIsDirectory ? ErrorKind::kNameInUse : ErrorKind::kWrite, h));
    }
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

RunEnd Run(const VolumeOpener& volumes, const RunOptions& options, Listener& listener) {
  try {
    auto runner = std::make_unique<Runner>(volumes, options, listener);
    return runner->Go();
  } catch (const std::bad_alloc&) {
    listener.GlobalError(ErrorKind::kNoMemory);
    return ErrorKind::kNoMemory;
  }
}

}  // namespace ace
