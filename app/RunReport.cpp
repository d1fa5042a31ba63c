/*
 * Turns the events of an installation into timestamped log lines, two counts and, with echoing on,
 * error lines on standard error. BeginRun zeroes the counts and starts the clock, the calls for
 * archives, volumes and entries report in between, and EndRun writes the totals. Log text goes
 * through Line, which does nothing without an open log; counting and echoing go on regardless, so
 * Failed() can be relied on without a log.
 */
#include "app/RunReport.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "ace/ArchiveSurvey.h"
#include "platform/files/FileIo.h"

TRunReport* RunReport = nullptr;

std::FILE* CreateLogFile(const std::string& Path) {
  // Opened by the same rules as every other file the installer names, so that a name in any script works.
  const int fd = platform::CreateForWriting(Path);
  if (fd < 0) return nullptr;
#ifdef _WIN32
  // Lines end as Windows text files' do.
  _setmode(fd, _O_TEXT);
  std::FILE* file = _fdopen(fd, "w");
#else
  std::FILE* file = fdopen(fd, "w");
#endif
  // A failed fdopen leaves the descriptor open, so it is closed here. Closing may change errno,
  // from which OpenLog takes its reason, so the value is carried across.
  if (!file) {
    const int error = errno;
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
    errno = error;
  }
  return file;
}

namespace {

std::string Clock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// A name as one line: control characters would break the log's lines apart.
std::string OneLine(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count
    // as control characters. As it is they pass unchanged, while a newline becomes the four
    // characters \x0A.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

TRunReport::~TRunReport() {
  if (log_) std::fclose(log_);
  // Only a pointer to this very report is cleared; another report in force stays.
  if (RunReport == this) RunReport = nullptr;
}

std::string TRunReport::OpenLog(const std::string& File) {
  if (log_) std::fclose(log_);
  log_ = CreateLogFile(File);
  if (!log_) return "The log " + File + " cannot be written: " + std::strerror(errno);
  // Each line lands as it is written: an interrupted run still leaves what it did.
  std::setvbuf(log_, nullptr, _IOLBF, 4096);
  return {};
}

int TRunReport::LogDescriptor() const {
#ifdef _WIN32
  return log_ ? _fileno(log_) : -1;
#else
  return log_ ? fileno(log_) : -1;
#endif
}

void TRunReport::Line(const std::string& text) {
  if (!log_) return;
  std::fprintf(log_, "%s %s\n", Clock().c_str(), OneLine(text).c_str());
  // The signal handler of a run without a window writes straight to the descriptor and leaves
  // through _exit, which flushes no stream. Flushing here keeps earlier lines from being lost or
  // landing out of order.
  std::fflush(log_);
}

void TRunReport::Note(const std::string& Text) { Line(Text); }

void TRunReport::Error(const std::string& Text) {
  Line("error: " + Text);
  if (echo_) std::fprintf(stderr, "installer: %s\n", OneLine(Text).c_str());
}

void TRunReport::BeginRun(const std::string& Target) {
  written_ = 0;
  failed_ = 0;
  lastFailed_.clear();
  started_ = std::chrono::steady_clock::now();
  Line("installing into " + Target);
}

void TRunReport::Archive(const std::string& Path, const TArchiveSurvey* Survey) {
  Line("archive " + Path);
  if (!Survey) return;
  for (const std::string& volume : Survey->Volumes) Line("  volume " + volume);
  uint64_t bytes = 0;
  for (const TSurveyedFile& file : Survey->Files) bytes += file.Size;
  Line("  " + std::to_string(Survey->Files.size()) + " files, " + std::to_string(bytes) + " bytes unpacked");
}

void TRunReport::Volume(const std::string& Name) { Line("volume " + Name); }

void TRunReport::EntryFailed(const std::string& Name, const std::string& Reason) {
  ++failed_;
  lastFailed_ = Name;
  Line("failed " + Name + ": " + Reason);
  if (echo_) std::fprintf(stderr, "installer: %s: %s\n", OneLine(Name).c_str(), OneLine(Reason).c_str());
}

void TRunReport::EntryChecked(const std::string& Name, bool CrcOk) {
  // An error and the check of the same entry count once: after EntryFailed("a.txt"), the check of
  // "a.txt" returns here with failed_ still 1. The test for empty keeps a nameless entry from
  // matching when nothing has failed.
  if (!lastFailed_.empty() && Name == lastFailed_) return;
  if (!CrcOk) return EntryFailed(Name, "damaged data (checksum mismatch), not written");
  ++written_;
  Line("written " + Name);
}

void TRunReport::EndRun(const std::string& Outcome) {
  // The steady clock keeps the duration right when the system time is changed during the run.
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", elapsed);
  Line(Outcome + ": " + std::to_string(written_) + " files written, " + std::to_string(failed_) + " failed, in " +
       seconds + " s");
}
