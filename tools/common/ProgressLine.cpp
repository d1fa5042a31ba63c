/*
 * Formats byte counts and progress text, and keeps one terminal line current by redrawing it from
 * a carriage return. Update stores the figures and passes them to Draw unless the time limits hold
 * it back; Clear wipes the row for other output, and Finish draws the stored figures once more and
 * ends the row. Without Finish, the destructor wipes the line.
 */
#include <algorithm>

#include "platform/common/MulDiv.h"
#include "tools/common/Terminal.h"

namespace tools {

namespace {

constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kInterval = std::chrono::milliseconds(250);

std::string FormatBytes(double bytes) {
  static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  std::size_t unit = 0;
  while (bytes >= 1024.0 && unit + 1 < std::size(kUnits)) {
    bytes /= 1024.0;
    ++unit;
  }
  char text[32];
  if (unit == 0)
    std::snprintf(text, sizeof text, "%.0f %s", bytes, kUnits[unit]);
  else
    std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
  return text;
}

}  // namespace

std::string FormatProgress(std::uint64_t done, std::uint64_t total, double seconds) {
  std::string line;
  if (total > 0) {
    // Percent stops at 100 when done runs past total, though the byte figure still shows the real
    // count. 1536 of 3072 in one second gives " 50%  1.5 KiB of 3.0 KiB  1.5 KiB/s".
    const std::uint64_t shown = std::min(done, total);
    // Rounded down in full precision: a double would show a premature 100 % near the end of a huge payload.
    const auto percent = static_cast<unsigned>(muldiv::MulDivSaturated(shown, 100, total));
    char text[16];
    std::snprintf(text, sizeof text, "%3u%%  ", percent);
    line += text;
    line += FormatBytes(static_cast<double>(done)) + " of " + FormatBytes(static_cast<double>(total));
  } else {
    line += FormatBytes(static_cast<double>(done));
  }
  if (seconds > 0.0) line += "  " + FormatBytes(static_cast<double>(done) / seconds) + "/s";
  return line;
}

ProgressLine::ProgressLine(bool enabled, std::FILE* out)
    : enabled_(enabled && out != nullptr), out_(out), start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Update(std::uint64_t done, std::uint64_t total) {
  done_ = done;
  total_ = total;
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - start_ < kQuietStart) return;
  // The interval counts only while a line is visible, so the first update after Clear draws at
  // once.
  if (shown_ && now - lastDraw_ < kInterval) return;
  Draw(done, total);
}

void ProgressLine::Draw(std::uint64_t done, std::uint64_t total) {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::string text = FormatProgress(done, total, seconds);
  // Taken before the padding, so that width_ records text and not blanks.
  const std::size_t length = text.size();
  // Pad over a longer previous line instead of relying on an erase sequence every terminal may not know.
  if (text.size() < width_) text.append(width_ - text.size(), ' ');
  std::fprintf(out_, "\r%s", text.c_str());
  std::fflush(out_);
  width_ = std::max(width_, length);
  lastDraw_ = now;
  shown_ = true;
  everShown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  std::fprintf(out_, "\r%s\r", std::string(width_, ' ').c_str());
  std::fflush(out_);
  shown_ = false;
}

void ProgressLine::Finish() {
  if (!everShown_) return;
  Draw(done_, total_);
  std::fputc('\n', out_);
  std::fflush(out_);
  // With both flags down, the destructor's Clear leaves the finished row alone and a second Finish
  // does nothing.
  shown_ = false;
  everShown_ = false;
}

}  // namespace tools
