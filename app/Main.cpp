// The program entry: the options, then either the installation without a window or the
// application object, the main window and the message loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RunReport.h"
#include "app/Unattended.h"
#include "app/Unit1.h"
#include "effects/Random.h"
#include "platform/files/Arguments.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/TempFiles.h"

namespace {

#ifdef _WIN32
constexpr bool WindowsForms = true;
#else
constexpr bool WindowsForms = false;
#endif

// Usage and refusals go to standard error and, where one was asked for, into the log: a
// program without a console has nowhere else to say them.
int Tell(const TInstallerOptions& options, const std::string& text, int status) {
  std::fputs(text.c_str(), status == 0 ? stdout : stderr);
  if (!options.LogFile.empty()) {
    if (std::FILE* log = CreateLogFile(options.LogFile)) {
      std::fputs(text.c_str(), log);
      std::fclose(log);
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const TInstallerOptions options = ParseCommandLine(platform::ProgramArguments(argc, argv), WindowsForms);
  switch (options.Mode) {
    case TRunMode::Help:
      return Tell(options, UsageText(WindowsForms), 0);
    case TRunMode::Refused:
      return Tell(options, "installer: " + options.Problem + " (--help lists the options)\n", 2);
    case TRunMode::Unattended:
      toolkit::RemoveTempFilesOnTermination();
      return RunUnattended(options);
    case TRunMode::Window:
      break;
  }

  toolkit::RemoveTempFilesOnTermination();
  TApplication application(argc, argv);
  Application->SetTitle("Install");
  TRunReport report;
  if (!options.LogFile.empty()) {
    if (const std::string why = report.OpenLog(options.LogFile); !why.empty()) {
      MessageBox(nullptr, why, "Install", MB_OK | MB_ICONERROR);
      return 2;
    }
    RunReport = &report;
  }
  StartMusicOff = options.NoMusic;
  // The stars take their places from the generator while the window is created.
  SeedRandomFromClock();
  Application->CreateForm(Form1);
  if (!Form1->CreationComplete) {
    // The failure has been reported; a half-built window is not shown.
    Form1->DeleteTempFiles();
    return 1;
  }
  Application->Run();
  return 0;
}
