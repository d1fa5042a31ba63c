// The soundtrack: a four-channel module in the ProTracker layout ("M.K."), built from a score
// written as a tracker grid and from samples synthesized here.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

constexpr int kChannels = 4;
constexpr int kRowsPerPattern = 64;
constexpr int kSampleSlots = 31;

struct Cell {
  int period = 0;  // 0: no note
  int sample = 0;  // 0: none
  int effect = 0;
  int param = 0;
};

struct SampleVoice {
  std::string name;
  std::string kind;  // kick, snare, hat, wave, pulse
  int volume = 64;
  int length = 0;  // bytes, even
  int note = 0;    // period the sample is tuned for (drums)
  double from = 0, to = 0, decay = 0, tone = 0, duty = 50;
  std::vector<double> harmonics;
};

struct Score {
  std::string title;
  std::vector<int> order;
  std::array<SampleVoice, kSampleSlots> samples;  // unused slots have an empty name and no length
  std::vector<std::array<std::array<Cell, kChannels>, kRowsPerPattern>> patterns;
};

Score ReadScore(const std::filesystem::path& path);

// Eight-bit signed sample data for one voice.
std::vector<int8_t> SynthesizeSample(const SampleVoice& voice);

std::vector<uint8_t> WriteModule(const Score& score);

// Amiga period of a note name such as "C-2" or "F#1" in octaves 1 to 3; 0 when it is none.
int PeriodOf(std::string_view note);

}  // namespace gen
