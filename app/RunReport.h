// What an installation did, written as it happens: into the log file when one was asked for,
// and, for a run without a window, each error as one line on standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

struct TArchiveSurvey;

// Creates or empties the log file at Path (UTF-8, or the system's code page on Windows) for writing text;
// null with errno set when it cannot.
std::FILE* CreateLogFile(const std::string& Path);

class TRunReport {
 public:
  TRunReport() = default;
  ~TRunReport();
  TRunReport(const TRunReport&) = delete;
  TRunReport& operator=(const TRunReport&) = delete;

  // Starts the log in File (replacing it). Empty on success, else why it cannot be written.
  std::string OpenLog(const std::string& File);
  // Errors also go to standard error, one line each.
  void EchoErrors(bool On) { echo_ = On; }
  // The log file's descriptor, for a last line written from a signal handler; -1 without a log.
  int LogDescriptor() const;

  void Note(const std::string& Text);
  // An error that is not about one entry (an archive, a volume, the target, the library).
  void Error(const std::string& Text);

  // A run begins: its clock starts and the counts go to zero.
  void BeginRun(const std::string& Target);
  void Archive(const std::string& Path, const TArchiveSurvey* Survey);
  void Volume(const std::string& Name);
  // An entry could not be written, with the reason.
  void EntryFailed(const std::string& Name, const std::string& Reason);
  // A file entry was decoded and compared with its checksum; one already reported failed stays so.
  void EntryChecked(const std::string& Name, bool CrcOk);
  // The totals and the time taken, after Outcome ("complete", "aborted", ...).
  void EndRun(const std::string& Outcome);

  int32_t Written() const { return written_; }
  int32_t Failed() const { return failed_; }

 private:
  void Line(const std::string& text);

  std::FILE* log_ = nullptr;
  bool echo_ = false;
  int32_t written_ = 0;
  int32_t failed_ = 0;
  std::string lastFailed_;
  std::chrono::steady_clock::time_point started_{};
};

// The unit's report: set while a log is kept or a run without a window is under way, else null.
extern TRunReport* RunReport;
