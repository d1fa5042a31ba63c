// Runs a piece of code or a program with a fresh pseudo-terminal as its controlling terminal and as its
// standard streams, answering what it shows: a user at a keyboard, in a test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace ptytest {

struct Reply {
  std::string waitFor;  // text on the screen that triggers the reply
  std::string keys;     // typed on the keyboard
  int signal = 0;       // or sent to the process instead
  int pauseMs = 0;      // how long the user waits before answering
};

struct Outcome {
  int exitCode = -1;      // -1 unless the process exited
  int killedBy = 0;       // signal that ended the process, if any
  std::string screen;     // everything written to the terminal
  bool echoAfter = false; // the terminal echoes again once the process is gone
  bool timedOut = false;
};

// `redirectStdout` (when not empty) sends standard output to that file instead of the terminal.
inline Outcome RunOnPty(const std::function<int()>& child, const std::vector<Reply>& replies,
                        const std::string& redirectStdout = {}) {
  Outcome outcome;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return outcome;
  const std::string slaveName = ptsname(master);
  // Held open here so that the terminal's mode can still be read after the process ends.
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int tty = open(slaveName.c_str(), O_RDWR);
    if (tty < 0) _exit(120);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    if (!redirectStdout.empty()) {
      const int file = open(redirectStdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (file < 0) _exit(121);
      dup2(file, 1);
    }
    _exit(child());
  }
  std::size_t next = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  bool ended = false;
  auto drain = [&] {
    char buffer[4096];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, ended ? 0 : 20) <= 0) return;
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return;
      outcome.screen.append(buffer, static_cast<std::size_t>(n));
    }
  };
  while (!ended) {
    drain();
    if (next < replies.size() && outcome.screen.find(replies[next].waitFor) != std::string::npos) {
      if (replies[next].pauseMs > 0) usleep(static_cast<useconds_t>(replies[next].pauseMs) * 1000);
      if (replies[next].signal != 0)
        kill(pid, replies[next].signal);
      else if (write(master, replies[next].keys.data(), replies[next].keys.size()) < 0)
        break;
      ++next;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
    if (!ended && std::chrono::steady_clock::now() > deadline) {
      outcome.timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ended = true;
    }
  }
  drain();
  termios mode{};
  outcome.echoAfter = tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
  close(slave);
  close(master);
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.killedBy = WTERMSIG(status);
  return outcome;
}

// Runs a program by path with arguments on a fresh terminal.
inline Outcome RunProgramOnPty(const std::vector<std::string>& argv, const std::vector<Reply>& replies,
                               const std::string& redirectStdout = {}) {
  return RunOnPty(
      [&argv]() -> int {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        return 127;
      },
      replies, redirectStdout);
}

}  // namespace ptytest
