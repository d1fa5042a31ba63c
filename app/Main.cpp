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
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/TempFiles.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "platform/files/WidePath.h"
#endif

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

// The arguments after the program's name, as UTF-8. On Windows the C runtime's 8-bit ones have lost every
// character outside the system's code page: they are taken from the wide command line instead.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(platform::Narrow(wide[i]));
    LocalFree(wide);
    return arguments;
  }
#endif
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
  const TInstallerOptions options = ParseCommandLine(Arguments(argc, argv), WindowsForms);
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
