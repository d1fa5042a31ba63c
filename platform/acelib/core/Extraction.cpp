#include "platform/acelib/core/Extraction.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <chrono>
#include <thread>

#include "platform/acelib/core/ArchiveReader.h"
#include "platform/acelib/core/Cipher.h"
#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/core/Decoder.h"
#include "platform/acelib/core/EntryName.h"
#include "platform/acelib/core/Errors.h"
#include "platform/acelib/core/OutputDir.h"
#ifndef _WIN32
#include "platform/acelib/core/PartialFiles.h"
#endif

namespace ace {
namespace {

constexpr uint64_t kProgressStep = 256 * 1024;

// Thrown out of callbacks to end the run when a listener answers cancel.
struct Cancelled {};

class DecodeAhead;

class VolumeEvents final : public ArchiveReader::Events {
 public:
  explicit VolumeEvents(Listener& l) : listener_(l) {}
  void Attach(const ArchiveReader* reader) { reader_ = reader; }
  // From here on volumes start on the decoding thread and are reported when the calling
  // thread reaches them.
  void Defer(DecodeAhead* ahead) { ahead_ = ahead; }
  // Called once the volume's main header is the reader's.
  void VolumeStarted(unsigned index, const std::string& name) override;

 private:
  Listener& listener_;
  const ArchiveReader* reader_ = nullptr;
  DecodeAhead* ahead_ = nullptr;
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
    Bytes(data, size);
    Ended(size);
  }
  // A write of the decoder may come in several pieces; progress is judged at its end only,
  // so the reports fall where they would without the pieces.
  void Bytes(const uint8_t* data, size_t size) {
    crc_ = Crc32(data, size, crc_);
    if (file_ && !writeFailed_ && !file_->Write(data, size)) writeFailed_ = true;
  }
  void Ended(size_t size) {
    done_ += size;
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

// Decodes on a thread of its own, ahead of the calling thread, which checks, writes and
// reports. Headers, volume starts, decoded bytes and each entry's end reach the calling thread
// in the order the decoder met them, through a bounded buffer; the listener is only ever
// called there. Where the data an entry needs depends on the listener's answers (the password
// of an encrypted entry, or whether a folder's data feeds a solid history), the decoder waits
// for the calling thread to decide.
class DecodeAhead {
 public:
  // What follows an entry's header in the stream.
  enum class Plan : uint8_t {
    kNothing,  // no data: the entry is not decoded whatever the answers
    kData,     // its data, then its end
    kAsk,      // the decoder waits for Decide(); data and end follow when it decodes
  };
  struct End {
    bool damaged = false;  // DataError
    std::optional<ArchiveError> fatal;
    uint32_t crc = 0;      // the entry's checksum as its header gives it
  };

  DecodeAhead(ArchiveReader& reader, Decoder& decoder, const RunOptions& options, bool solid)
      : reader_(reader), decoder_(decoder), options_(options), solid_(solid) {}
  ~DecodeAhead() { Stop(); }

  void Start() {
#ifndef _WIN32
    // Termination signals go to the calling thread, whose partial file the handler knows
    // about by the time the signal is taken there.
    const partial::SignalsHeld held;
#endif
    thread_ = std::thread([this] { Work(); });
  }

  // Drops whatever was decoded ahead and ends the thread.
  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    spaceCv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Whether the decoder decodes this entry whatever the listener answers, never, or only
  // when told.
  Plan PlanFor(const FileHeader& h) const {
    if (options_.operation == Operation::kList) return Plan::kNothing;
    const bool feedsHistory = solid_ && (h.flags & fileflag::kSolid) && h.size != 0 && h.method <= 2;
    const bool selected = (options_.include.empty() || Matches(options_.include, h.name)) &&
                          !Matches(options_.exclude, h.name);
    bool decoded;
    if (!selected) {
      decoded = feedsHistory;
    } else if (h.IsDirectory() || h.method > 2) {
      // A folder or unknown method is decoded only when skipped and feeding the history.
      if (feedsHistory) return Plan::kAsk;
      decoded = false;
    } else {
      decoded = true;
    }
    if (!decoded) return Plan::kNothing;
    // Without a password given up front, each encrypted entry's comes from the listener.
    if (h.Encrypted() && options_.password.empty()) return Plan::kAsk;
    return Plan::kData;
  }

  // Moves to the next entry's header, dropping what is left of the current entry. Calls
  // onVolume for every volume start on the way. False at the archive's end; throws
  // ArchiveError when the archive cannot be read on.
  template <class OnVolume>
  bool Next(FileHeader& h, OnVolume&& onVolume) {
    if (owed_) Decide(false, nullptr);
    while (open_) {
      std::optional<End> end = Take(nullptr, onVolume);
      if (end && end->fatal) throw *end->fatal;
    }
    for (;;) {
      Event e = Pop();
      switch (e.kind) {
        case Kind::kVolume:
          onVolume(e.index, e.volume, e.main);
          continue;
        case Kind::kEntry:
          h = std::move(e.header);
          open_ = e.plan == Plan::kData;
          owed_ = e.plan == Plan::kAsk;
          return true;
        case Kind::kArchiveEnd:
          return false;
        case Kind::kArchiveError:
          throw *e.fatal;
        case Kind::kNoMemory:
          throw std::bad_alloc();
        case Kind::kFailure:
          std::rethrow_exception(e.failure);
        default:
          throw DataError("decoded data out of order");
      }
    }
  }

  // For an entry planned kAsk: whether to decode it, with which password (nullptr: none).
  void Decide(bool decode, const std::string* password) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      command_ = Command{decode, password ? *password : std::string(), password != nullptr};
    }
    spaceCv_.notify_all();
    owed_ = false;
    open_ = decode;
  }

  // The decoder waits for Decide() on the current entry.
  bool Owed() const { return owed_; }

  // Hands the current entry's bytes to sink (or drops them without one) up to its end.
  // Empty when the entry had no data coming.
  template <class OnVolume>
  std::optional<End> Take(EntrySink* sink, OnVolume&& onVolume) {
    if (!open_) return std::nullopt;
    for (;;) {
      Event e = Pop();
      switch (e.kind) {
        case Kind::kData: {
          const size_t at = tail_ & (kRing - 1);
          const size_t first = std::min(e.size, kRing - at);
          if (sink) {
            sink->Bytes(ring_.get() + at, first);
            if (first < e.size) sink->Bytes(ring_.get(), e.size - first);
          }
          Release(e.size);
          if (sink && e.last) sink->Ended(e.logical);
          continue;
        }
        case Kind::kVolume:
          onVolume(e.index, e.volume, e.main);
          continue;
        case Kind::kEnd:
          open_ = false;
          return std::move(e.end);
        case Kind::kNoMemory:
          open_ = false;
          throw std::bad_alloc();
        case Kind::kFailure:
          open_ = false;
          std::rethrow_exception(e.failure);
        default:
          open_ = false;
          throw DataError("decoded data out of order");
      }
    }
  }

  // From the reader on the decoding thread.
  void VolumeStarted(unsigned index, const std::string& name, const MainHeader& main) {
    Event e;
    e.kind = Kind::kVolume;
    e.index = index;
    e.volume = name;
    e.main = main;
    Push(std::move(e));
  }

 private:
  enum class Kind : uint8_t { kVolume, kEntry, kData, kEnd, kArchiveEnd, kArchiveError, kNoMemory, kFailure };
  struct Event {
    Kind kind = Kind::kData;
    // kData: bytes in the ring, and whether they end one write of the decoder (logical bytes)
    size_t size = 0;
    size_t logical = 0;
    bool last = false;
    // kVolume
    unsigned index = 0;
    std::string volume;
    MainHeader main;
    // kEntry
    FileHeader header;
    Plan plan = Plan::kNothing;
    // kEnd, kArchiveError
    End end;
    std::optional<ArchiveError> fatal;
    // kFailure: anything else the decoding thread met, for the calling thread to throw
    std::exception_ptr failure;
  };
  struct Command {
    bool decode = false;
    std::string password;
    bool withPassword = false;
  };
  struct StopDecoding {};

  // Decoded bytes ahead of the writer: several of the parts LZ output comes in, enough that
  // neither side waits on the other's bursts, and little enough to stay in the processor's
  // cache between the two threads. Larger writes (other methods) go through in pieces.
  static constexpr size_t kRing = size_t{2} << 20;
  // Headers ahead of the writer: bounds the memory that many tiny entries take.
  static constexpr size_t kMaxEvents = 4096;

  // Decoded bytes as the decoding thread's sink.
  class RingSink final : public OutputSink {
   public:
    explicit RingSink(DecodeAhead& ahead) : ahead_(ahead) {}
    void Write(const uint8_t* data, size_t size) override { ahead_.PutBytes(data, size, true); }
    void WritePart(const uint8_t* data, size_t size, bool ends) override { ahead_.PutBytes(data, size, ends); }

   private:
    DecodeAhead& ahead_;
  };

  // Each wake is a switch between the threads, which for small entries costs more than
  // decoding them: a waiting calling thread is woken for a batch of events, or at once when
  // the decoder is about to wait itself or has nothing more to say, and the decoder is
  // woken once half of the room is free again. A calling thread that waits longer than
  // kBatchWait takes whatever has come, so that progress never lags far behind.
  static constexpr size_t kWakeEvents = 64;
  static constexpr size_t kWakeBytes = size_t{1} << 20;
  static constexpr std::chrono::milliseconds kBatchWait{20};

  // With the lock held, before the decoding thread waits.
  void WakeTakerBeforeWaiting() {
    if (takerWaiting_) dataCv_.notify_one();
  }
  bool HalfFree() const { return events_.size() <= kMaxEvents / 2 && head_ - tail_ <= kRing / 2; }

  // `last`: the decoder says nothing more for now (the archive's end, a failure).
  void Push(Event&& e, bool last = false) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (events_.size() >= kMaxEvents) {
      WakeTakerBeforeWaiting();
      workerWaiting_ = true;
      spaceCv_.wait(lock, [&] { return stopped_ || events_.size() < kMaxEvents; });
      workerWaiting_ = false;
    }
    if (stopped_) throw StopDecoding{};
    events_.push_back(std::move(e));
    const bool wake = takerWaiting_ && (last || events_.size() >= kWakeEvents || head_ - tail_ >= kWakeBytes);
    lock.unlock();
    if (wake) dataCv_.notify_one();
  }

  Event Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (events_.empty()) {
      takerWaiting_ = true;
      while (events_.empty()) dataCv_.wait_for(lock, kBatchWait);
      takerWaiting_ = false;
    }
    Event e = std::move(events_.front());
    events_.pop_front();
    const bool wake = workerWaiting_ && HalfFree();
    lock.unlock();
    if (wake) spaceCv_.notify_one();
    return e;
  }

  void Release(size_t size) {
    std::unique_lock<std::mutex> lock(mutex_);
    tail_ += size;
    const bool wake = workerWaiting_ && HalfFree();
    lock.unlock();
    if (wake) spaceCv_.notify_one();
  }

  // On the decoding thread: copies a write of the decoder (or a part of one, which `ends`
  // or not) into the ring, in pieces when the ring has less room.
  void PutBytes(const uint8_t* data, size_t size, bool ends) {
    partsSoFar_ += size;
    const size_t logical = partsSoFar_;
    if (ends) partsSoFar_ = 0;
    // An empty last part still ends its write.
    bool endStillOwed = ends && size == 0;
    while (size > 0 || endStillOwed) {
      endStillOwed = false;
      size_t room;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (head_ - tail_ == kRing || events_.size() >= kMaxEvents) {
          WakeTakerBeforeWaiting();
          workerWaiting_ = true;
          spaceCv_.wait(lock, [&] { return stopped_ || (head_ - tail_ < kRing && events_.size() < kMaxEvents); });
          workerWaiting_ = false;
        }
        if (stopped_) throw StopDecoding{};
        room = kRing - (head_ - tail_);
      }
      // Only this thread moves head_; the bytes up to it are the taker's once the event is in.
      const size_t n = std::min(size, room);
      const size_t at = head_ & (kRing - 1);
      const size_t first = std::min(n, kRing - at);
      std::memcpy(ring_.get() + at, data, first);
      if (first < n) std::memcpy(ring_.get(), data + first, n - first);
      Event e;
      e.kind = Kind::kData;
      e.size = n;
      e.last = ends && n == size;
      e.logical = logical;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        head_ += n;
      }
      Push(std::move(e));
      data += n;
      size -= n;
    }
  }

  Command WaitCommand() {
    std::unique_lock<std::mutex> lock(mutex_);
    WakeTakerBeforeWaiting();
    workerWaiting_ = true;
    spaceCv_.wait(lock, [&] { return stopped_ || command_.has_value(); });
    workerWaiting_ = false;
    if (stopped_) throw StopDecoding{};
    Command c = std::move(*command_);
    command_.reset();
    return c;
  }

  void Work() {
    try {
      try {
        for (;;) {
          FileHeader h;
          if (!reader_.Next(h)) break;
          const Plan plan = PlanFor(h);
          Event e;
          e.kind = Kind::kEntry;
          e.header = h;
          e.plan = plan;
          Push(std::move(e));
          if (plan == Plan::kNothing) continue;
          std::string password;
          bool withPassword = h.Encrypted();
          if (plan == Plan::kAsk) {
            Command c = WaitCommand();
            if (!c.decode) continue;
            password = std::move(c.password);
            withPassword = c.withPassword;
          } else if (withPassword) {
            password = options_.password;
          }
          if (!DecodeEntry(h, withPassword ? &password : nullptr)) return;
        }
        Event e;
        e.kind = Kind::kArchiveEnd;
        Push(std::move(e), true);
      } catch (const ArchiveError& error) {
        Event e;
        e.kind = Kind::kArchiveError;
        e.fatal = error;
        Push(std::move(e), true);
      } catch (const std::bad_alloc&) {
        Event e;
        e.kind = Kind::kNoMemory;
        Push(std::move(e), true);
      } catch (const StopDecoding&) {
        throw;
      } catch (...) {
        Event e;
        e.kind = Kind::kFailure;
        e.failure = std::current_exception();
        Push(std::move(e), true);
      }
    } catch (const StopDecoding&) {
    }
  }

  // False when the archive cannot be read on: the run ends at that entry.
  bool DecodeEntry(const FileHeader& h, const std::string* password) {
    partsSoFar_ = 0;  // what a failed entry left of a write
    Event e;
    e.kind = Kind::kEnd;
    {
      EntryInput input(reader_, password);
      RingSink sink(*this);
      const MemberInfo info{h.method, h.DictCode(), h.size, (h.flags & fileflag::kSolid) != 0};
      try {
        decoder_.DecodeMember(info, input, sink);
      } catch (const DataError&) {
        e.end.damaged = true;
      } catch (const ArchiveError& error) {
        e.end.fatal = error;
      }
    }
    e.end.crc = reader_.EntryCrc();
    const bool fatal = e.end.fatal.has_value();
    Push(std::move(e), fatal);
    return !fatal;
  }

  ArchiveReader& reader_;
  Decoder& decoder_;
  const RunOptions& options_;
  const bool solid_;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable dataCv_;   // the calling thread waits for events
  std::condition_variable spaceCv_;  // the decoding thread waits for room or a decision
  std::deque<Event> events_;
  std::optional<Command> command_;
  size_t partsSoFar_ = 0;  // bytes of the decoder's current write (decoding thread)
  bool stopped_ = false;
  bool takerWaiting_ = false;
  bool workerWaiting_ = false;
  std::unique_ptr<uint8_t[]> ring_{new uint8_t[kRing]};
  size_t head_ = 0;  // bytes put into the ring so far
  size_t tail_ = 0;  // bytes taken out

  // The calling thread's view of the current entry.
  bool open_ = false;  // data and end still to come
  bool owed_ = false;  // the decoder waits for Decide()
};

void VolumeEvents::VolumeStarted(unsigned index, const std::string& name) {
  if (ahead_) {
    ahead_->VolumeStarted(index, name, reader_->Main());
    return;
  }
  if (listener_.VolumeOpened(index, name, reader_->Main()) == Answer::kCancel) throw Cancelled{};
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
  void VolumeReached(unsigned index, const std::string& volume, const MainHeader& main) {
    Ask(listener_.VolumeOpened(index, volume, main));
  }
  auto OnVolume() {
    return [this](unsigned index, const std::string& volume, const MainHeader& main) {
      VolumeReached(index, volume, main);
    };
  }
  void TakeEnd(std::optional<DecodeAhead::End> end) {
    if (end && end->fatal) fatal_ = *end->fatal;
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
  // Last: it ends before the reader and the decoder it uses go.
  std::unique_ptr<DecodeAhead> ahead_;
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
    ahead_ = std::make_unique<DecodeAhead>(reader_, decoder_, options_, solid_);
    events_.Defer(ahead_.get());
    ahead_->Start();
    for (;;) {
      FileHeader h;
      try {
        if (!ahead_->Next(h, OnVolume())) break;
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
  EntrySink sink(h, options_.operation == Operation::kAnalyse ? nullptr : &listener_, file);
  *ok = false;
  if (ahead_->Owed()) ahead_->Decide(true, password);
  const std::optional<DecodeAhead::End> end = ahead_->Take(&sink, OnVolume());
  if (end && end->fatal) {
    fatal_ = *end->fatal;
  } else if (end && !end->damaged) {
    sink.Finish();
    *ok = sink.Done() == h.size && sink.Crc() == end->crc && !sink.WriteFailed();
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
  // Decoded ahead whatever the answers: what was decoded goes.
  if (!ahead_->Owed()) return TakeEnd(ahead_->Take(nullptr, OnVolume()));
  if (!solid_ || !(h.flags & fileflag::kSolid) || h.size == 0 || h.method > 2) return ahead_->Decide(false, nullptr);
  // Without a password so far, the listener is asked for this entry's: the later entries
  // need its history.
  if (h.Encrypted() && password_.empty()) ObtainPassword(h);
  if (h.Encrypted() && password_.empty()) return ahead_->Decide(false, nullptr);
  ahead_->Decide(true, h.Encrypted() ? &password_ : nullptr);
  TakeEnd(ahead_->Take(nullptr, OnVolume()));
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
      if (out_.OpenFolder(parts, parts.size(), &problem) < 0) {
        if (TargetRefuses(problem)) return Refused(ErrorKind::kCreation, problem, h);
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
    Ask(listener_.EntryError(ErrorKind::kNameInUse, h));
    return Skip(h);
  }
  if (existing != Existing::kNone) {
    const Answer a = listener_.AskExists(h, existing == Existing::kReadOnlyFile);
    if (a != Answer::kYes) {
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
