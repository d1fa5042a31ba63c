#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tools/common/Version.h"

namespace tools {

bool IsTerminal(std::FILE* stream);

// Reads one line from the controlling terminal with echo off; the terminal's previous mode comes back on every
// path out, including a signal that ends the process. nullopt when there is no terminal or input ends first.
std::optional<std::string> ReadPassword(const char* prompt);

// A name as it may safely reach a terminal: control characters, invalid UTF-8 and characters that reorder or
// break lines become visible escapes (\n, \t, \r, \xHH, \uXXXX); printable ASCII and valid UTF-8 stay as they are.
std::string EscapeName(std::string_view name);

// The text of one progress line: percent (when the total is known), bytes done and total, speed.
std::string FormatProgress(std::uint64_t done, std::uint64_t total, double seconds);

// One line on a terminal rewritten in place, a few times a second at most; quiet when not enabled and during
// the first half second, so short runs print nothing.
class ProgressLine {
 public:
  explicit ProgressLine(bool enabled, std::FILE* out = stderr);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(std::uint64_t done, std::uint64_t total);
  // Wipes the line so that a message can be printed on a clean row; the next update draws it again.
  void Clear();
  // Draws the final figures and ends the line, if a line was shown at all.
  void Finish();

 private:
  void Draw(std::uint64_t done, std::uint64_t total);

  bool enabled_;
  std::FILE* out_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
  bool shown_ = false;
  bool everShown_ = false;
  std::size_t width_ = 0;
  std::uint64_t done_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace tools
