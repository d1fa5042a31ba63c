/*
 * Carries out an installation without a window and turns its outcome into an exit status.
 * RunUnattended sets up the report and the signal handling, then Install prepares the folder and
 * the library, has the archives checked, and extracts one or two of them. During extraction the
 * component's callbacks feed the report, and its failure count together with the results of
 * Extract decides the status.
 */
#include "app/Unattended.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "ace/ErrorTexts.h"
#include "ace/TarnAce.h"
#include "app/ContentInForce.h"
#include "app/InstallCheck.h"
#include "app/RunReport.h"
#include "app/Unit1.h"
#include "platform/files/FileIo.h"
#include "platform/files/PrivateFile.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/toolkit/Paths.h"
#include "platform/toolkit/TempFiles.h"

namespace {

// main returns these as the exit status. It also gives 2 for refused options, so 2 stands for a
// run that did not get going.
constexpr int AllInstalled = 0;
constexpr int SomeFailed = 1;
constexpr int NothingDone = 2;

std::filesystem::path PathOf(const std::string& name) {
  // From char8_t the path reads the bytes as UTF-8; from plain char, Windows would take them in
  // the system's code page.
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool IsFile(const std::string& name) { return platform::KindAt(PathOf(name)) == platform::PathKind::kFile; }

// Holds the extraction component as a window would: loaded once its settings are made.
class TOwner : public TComponent {
 public:
  TOwner() : TComponent(nullptr) {}
  void Ready() { NotifyLoaded(); }
};

#ifndef _WIN32
// A signal handler receives only the signal number, so the descriptor has to be kept here; -1
// means no log.
int LogDescriptor = -1;

// The library's own handler has removed the entry being written and hands the signal on to this
// one: the temporary files go, the log gets its last line, and the status says nothing was done.
void OnTerminationSignal(int) {
  toolkit::RemoveRememberedTempFiles();
  static const char line[] = "installer: interrupted; the entry being written was removed\n";
  static const char logged[] = "aborted by a signal\n";
  // write and _exit may be called from a signal handler, unlike the stdio functions and exit. The
  // - 1 leaves out the terminating zero.
  [[maybe_unused]] auto ignored = write(2, line, sizeof line - 1);
  if (LogDescriptor >= 0) ignored = write(LogDescriptor, logged, sizeof logged - 1);
  _exit(NothingDone);
}

void AbortOnTermination(int logDescriptor) {
  LogDescriptor = logDescriptor;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous;
    // A signal that was ignored at the start stays ignored, such as SIGHUP under nohup.
    if (sigaction(sig, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction handler = {};
    handler.sa_handler = OnTerminationSignal;
    sigemptyset(&handler.sa_mask);
    // All three are held back while the handler runs, so a second signal cannot interrupt the
    // cleanup.
    for (const int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&handler.sa_mask, other);
    sigaction(sig, &handler, nullptr);
  }
}
#else
void AbortOnTermination(int) {}
#endif

int Install(const TInstallerOptions& options, TRunReport& report) {
  // Tested before any folder or temporary file is made, so there is nothing to undo.
  if (!ContentProblem().empty()) {
    report.Error(ContentProblem());
    return NothingDone;
  }
  const content::Tables& content = ContentInForce();
  const std::string exeFolder = WithBackslash(ExtractFilePath(platform::ProgramPath()));
  std::string archiveName = content.archiveName;
  // The stored name is padded with spaces, which file names here would keep.
  while (!archiveName.empty() && archiveName.back() == ' ') archiveName.pop_back();
  const std::string primary = exeFolder + archiveName;
  const std::string secondCandidate = exeFolder + content.secondArchiveName;
  const std::string second = IsFile(secondCandidate) ? secondCandidate : std::string();

  // The folders made here, deepest first: a run that can do nothing takes them away again.
  std::vector<std::filesystem::path> made;
  std::filesystem::path deepest = PathOf(options.Target).lexically_normal();
  // "a/b/" has an empty last part. Dropping it gives "a/b"; otherwise the walk below would list
  // the same folder twice.
  if (!deepest.has_filename()) deepest = deepest.parent_path();
  // This has to come before create_directories, while the missing folders can still be told from
  // existing ones. For /srv/new/app with only /srv present, made holds /srv/new/app and then
  // /srv/new. A root is its own parent, hence the break.
  for (std::filesystem::path folder = deepest;
       !folder.empty() && platform::KindAt(folder) == platform::PathKind::kMissing; folder = folder.parent_path()) {
    made.push_back(folder);
    if (folder == folder.parent_path()) break;
  }
  const auto unmake = [&made] {
    std::error_code ignored;
    // remove takes a folder only when it is empty, so the order from the deepest up matters, and a
    // folder that has gained other content stays.
    for (const std::filesystem::path& folder : made) std::filesystem::remove(folder, ignored);
  };
  std::error_code error;
  std::filesystem::create_directories(PathOf(options.Target), error);
  // What counts is whether a folder is there now, so one that existed before passes; error only
  // supplies the reason.
  if (platform::KindAt(PathOf(options.Target)) != platform::PathKind::kFolder) {
    report.Error("The folder " + options.Target + " cannot be made" + (error ? ": " + error.message() : ""));
    return NothingDone;
  }
  const std::string target = WithBackslash(options.Target);

  std::string library;
  try {
    library = WriteAssetFile(UnaceAsset);
  } catch (const std::exception& failure) {
    report.Error(failure.what());
    unmake();
    return NothingDone;
  }
  const std::string libraryFolder = ExtractFilePath(library);
  const std::string libraryName = ExtractFileName(library);

  const TInstallCheck check = CheckInstallation(primary, second, options.Target, libraryFolder, libraryName);
  // Stricter than the window, which lets an unreadable primary archive or a read-only target go on
  // to the run: here every verdict but Go ends it.
  if (check.Verdict != TInstallVerdict::Go) {
    report.Error(check.Message);
    unmake();
    return NothingDone;
  }
  report.BeginRun(target);
  report.Archive(primary, &check.Primary);
  if (!second.empty()) report.Archive(second, &check.Second);
  report.Note("space needed " + std::to_string(check.Needed) + " bytes, free " + std::to_string(check.Available));

  TOwner owner;
  auto* unace = new TkxUnace(&owner);
  // Existing files are replaced, as the window's installation replaces them.
  unace->Overwrite = AceAlways;
  unace->OnChangeDisk = [&report](TObject*, int32_t, int32_t, const std::string& Volume) { report.Volume(Volume); };
  unace->OnEntryChecked = [&report](TObject*, const std::string& Name, bool CrcOk) {
    report.EntryChecked(Name, CrcOk);
  };
  unace->OnError = [&report](TObject*, int32_t ErrorCode, const std::string& Filename, const std::string&,
                             const std::string&, const std::string& Status) {
    // Only entry errors raise the failure count. For the others the outcome rests on what Extract
    // returns.
    if (IsEntryErrorCode(ErrorCode)) report.EntryFailed(Filename, Status);
    else report.Error(Filename.empty() ? Status : Filename + ": " + Status);
  };
  unace->OnMessage = [&report](TObject*, const std::string& Text) {
    // A damaged entry is reported once, by name, when its check arrives.
    if (Text != AceCrcErrorText) report.Error(Text);
  };
  // Set before Ready, so the component is loaded with its count; extract sets Disks again for each
  // archive.
  unace->Disks = content.archiveVolumes;
  owner.Ready();

  const auto extract = [&](const std::string& archive, int32_t disks) {
    unace->Filename = archive;
    unace->Disks = disks;
    unace->Extractpath = target;
    unace->DllPath = libraryFolder;
    unace->DllName = libraryName;
    return unace->Extract();
  };
  bool finished = extract(primary, content.archiveVolumes);
  // extract stands first so that the second archive is unpacked even when the first failed; the
  // other way round, && would skip it.
  if (!second.empty()) finished = extract(second, 1) && finished;

  // Both are needed: a checksum mismatch reported through OnEntryChecked shows in Failed(),
  // whatever Extract returns.
  const bool whole = finished && report.Failed() == 0;
  report.EndRun(whole ? "complete" : "incomplete");
  return whole ? AllInstalled : SomeFailed;
}

}  // namespace

int RunUnattended(const TInstallerOptions& Options) {
  TRunReport report;
  // Switched on before the log is opened, so that a failure to open it still reaches standard
  // error.
  report.EchoErrors(true);
  if (!Options.LogFile.empty()) {
    if (const std::string why = report.OpenLog(Options.LogFile); !why.empty()) {
      report.Error(why);
      return NothingDone;
    }
  }
  RunReport = &report;
  // The descriptor exists only after OpenLog, and the handler has to be in place before the
  // library, whose own handler passes the signal on to it, is used.
  AbortOnTermination(report.LogDescriptor());
  const int status = Install(Options, report);
  // Reached after every return from Install, when the component's owner, a local there, is already
  // gone.
  toolkit::RemoveRememberedTempFiles();
  return status;
}
