/*
 * Tells whether a stream is a terminal and reads a password without echo, once for the Windows
 * console and once for POSIX terminals. ReadPassword opens the console itself, so redirected
 * standard input does not matter. The old mode is put in globals before the handlers are
 * installed, and the handlers before echo goes off; on the way out the mode returns before the
 * handlers go. These globals serve one call at a time in the whole process.
 */
#include "tools/common/Terminal.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace tools {

#ifdef _WIN32

bool IsTerminal(std::FILE* stream) { return stream != nullptr && _isatty(_fileno(stream)) != 0; }

namespace {

HANDLE g_input = INVALID_HANDLE_VALUE;
DWORD g_savedMode = 0;

// Ctrl+C ends the process; the console outlives it, so its echo must come back first.
BOOL WINAPI RestoreOnBreak(DWORD) {
  if (g_input != INVALID_HANDLE_VALUE) SetConsoleMode(g_input, g_savedMode);
  // FALSE hands the event on to the next handler, which by default ends the process.
  return FALSE;
}

}  // namespace

std::optional<std::string> ReadPassword(const char* prompt) {
  HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return std::nullopt;
  HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode)) {
    CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    return std::nullopt;
  }
  g_input = in;
  g_savedMode = mode;
  SetConsoleCtrlHandler(RestoreOnBreak, TRUE);
  SetConsoleMode(in, (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT);
  DWORD written = 0;
  if (out != INVALID_HANDLE_VALUE && prompt != nullptr)
    WriteConsoleA(out, prompt, static_cast<DWORD>(std::string_view(prompt).size()), &written, nullptr);

  std::string line;
  bool ended = false;
  for (;;) {
    char c = 0;
    DWORD got = 0;
    if (!ReadFile(in, &c, 1, &got, nullptr) || got == 0) break;
    if (c == '\n') {
      ended = true;
      break;
    }
    if (c != '\r') line.push_back(c);
  }

  SetConsoleMode(in, mode);
  SetConsoleCtrlHandler(RestoreOnBreak, FALSE);
  g_input = INVALID_HANDLE_VALUE;
  if (out != INVALID_HANDLE_VALUE) {
    WriteConsoleA(out, "\r\n", 2, &written, nullptr);
    CloseHandle(out);
  }
  CloseHandle(in);
  // An empty line ended by Enter is an empty password, not nullopt; text cut off by the end of
  // input is still returned.
  if (!ended && line.empty()) return std::nullopt;
  return line;
}

#else

bool IsTerminal(std::FILE* stream) { return stream != nullptr && isatty(fileno(stream)) != 0; }

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Read by the handler; -1 means there is no mode to restore.
volatile sig_atomic_t g_fd = -1;
termios g_saved{};
// One slot per signal, at the same index as in kEndingSignals.
struct sigaction g_previous[sizeof kEndingSignals / sizeof kEndingSignals[0]];

// A signal while echo is off would leave the user's shell blind: restore the mode, then let the signal take the
// course it would have taken without us.
extern "C" void RestoreAndResend(int sig) {
  // TCSAFLUSH also drops unread input, so a half-typed password does not reach the shell.
  if (g_fd >= 0) tcsetattr(g_fd, TCSAFLUSH, &g_saved);
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    if (kEndingSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  // The signal is blocked while its own handler runs, so this one arrives on return and meets the
  // action just put back.
  raise(sig);
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::optional<std::string> ReadPassword(const char* prompt) {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) {
    close(fd);
    return std::nullopt;
  }
  g_saved = saved;
  g_fd = fd;
  struct sigaction restore {};
  restore.sa_handler = RestoreAndResend;
  sigemptyset(&restore.sa_mask);
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    // The old action is stored before ours goes in, so the handler finds it from the first moment.
    sigaction(kEndingSignals[i], nullptr, &g_previous[i]);
    // A signal the caller ignores (nohup) must stay ignored.
    if (g_previous[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &restore, nullptr);
  }

  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK);
  // In canonical mode the terminal driver handles backspace and delivers whole lines, so the loop
  // below sees only finished input.
  quiet.c_lflag |= ICANON;
  tcsetattr(fd, TCSAFLUSH, &quiet);
  // The prompt follows the mode change, so that nothing typed after it can echo.
  if (prompt != nullptr) WriteAll(fd, prompt);

  std::string line;
  bool ended = false;
  for (;;) {
    char c = 0;
    ssize_t n = read(fd, &c, 1);
    // A signal whose handler returns may interrupt the read; what was typed so far is kept.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (c == '\n') {
      ended = true;
      break;
    }
    if (c != '\r') line.push_back(c);
  }

  tcsetattr(fd, TCSAFLUSH, &saved);
  g_fd = -1;
  for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  WriteAll(fd, "\n");
  close(fd);
  if (!ended && line.empty()) return std::nullopt;
  return line;
}

#endif

}  // namespace tools
