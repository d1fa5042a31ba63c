/*
 * Turns a text score into the bytes of a four-channel module, samples included. ReadScore parses
 * line by line into a Score, and the small parsers below report failure by return value so that it
 * can name the line. References between orders, patterns and samples are checked once the whole
 * text is read, because a name may be used before it is defined. WriteModule then lays out header,
 * patterns and sample data in that order, calling SynthesizeSample for each slot with a length.
 */
#include "Module.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SourceText.h"

namespace gen {
namespace {

// ProTracker periods for octaves 1 to 3 at finetune 0.
constexpr int kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                              428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                              214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
// The position here is the semitone within an octave and must match the column order of kPeriods.
constexpr const char* kNoteNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
constexpr double kPalClock = 7093789.2;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// There is no overflow check; the callers pass two or three digits, so the value stays at or below
// 0xFFF.
bool ParseHex(std::string_view text, int& value) {
  value = 0;
  if (text.empty()) return false;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    value = value * 16 + d;
  }
  return true;
}

// std::stod throws on text that is no number or out of range, and stops quietly at trailing
// characters. Comparing the used count rejects the latter: "1.5x" uses 3 of 4 characters.
bool ParseDouble(const std::string& text, double& value) {
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

// "C-2 01 A04": note or "...", sample in hex or "..", effect and parameter in hex or "...".
bool ParseCell(std::string_view text, Cell& cell) {
  text = Trim(text);
  cell = {};
  // The columns are fixed: note at 0, sample at 4, effect at 7, with single spaces at 3 and 6.
  if (text.size() != 10 || text[3] != ' ' || text[6] != ' ') return false;
  const std::string_view note = text.substr(0, 3), sample = text.substr(4, 2), effect = text.substr(7, 3);
  if (note != "...") {
    cell.period = PeriodOf(note);
    if (cell.period == 0) return false;
  }
  if (sample != ".." && !ParseHex(sample, cell.sample)) return false;
  if (effect != "...") {
    int value = 0;
    if (!ParseHex(effect, value)) return false;
    // The first hex digit is the effect and the other two its parameter: "A04" gives effect 10 and
    // parameter 4.
    cell.effect = value >> 8;
    cell.param = value & 0xFF;
  }
  return true;
}

// A fixed-seed noise source: the same drums on every build.
struct Noise {
  uint32_t state;
  // The seed must not be zero: shifts and exclusive-ors would keep a zero state at zero for good.
  explicit Noise(uint32_t seed) : state(seed) {}
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The low 16 bits, 0 to 65535, map onto -1.0 to 1.0 with both ends included.
    return (state & 0xFFFF) / 32767.5 - 1.0;
  }
};

// Playback rate in samples per second for a period, which must not be zero. Period 428 (C-2) gives
// 7093789.2 / 856, about 8287. The drums use it to turn sample positions into seconds, so their
// pitch and decay hold only at the note they are tuned to.
double RateOf(int period) { return kPalClock / (2.0 * period); }

std::vector<double> Kick(const SampleVoice& v) {
  std::vector<double> out(static_cast<size_t>(v.length));
  const double rate = RateOf(v.note);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    // The pitch falls exponentially from 'from' towards 'to', covering about half the distance in
    // the first 25 ms.
    const double freq = v.to + (v.from - v.to) * std::exp(-t * 28.0);
    // Phase is summed step by step because the frequency changes; computing it as frequency times
    // time would bend the sweep.
    phase += 2.0 * std::numbers::pi * freq / rate;
    const double body = std::sin(phase) * std::exp(-t * v.decay);
    // A short ramp from 0.5 down to zero over the first 12 samples adds the attack.
    const double click = i < 12 ? (1.0 - i / 12.0) * 0.5 : 0.0;
    out[i] = std::tanh(1.6 * (body + click));
  }
  return out;
}

std::vector<double> Snare(const SampleVoice& v) {
  std::vector<double> out(static_cast<size_t>(v.length));
  const double rate = RateOf(v.note);
  Noise noise(0x9E3779B9u);
  double phase = 0, lowpassed = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    // The body starts at 1.6 times its tone and settles quickly to the tone itself.
    phase += 2.0 * std::numbers::pi * v.tone * (1.0 + 0.6 * std::exp(-t * 60.0)) / rate;
    const double n = noise.next();
    // A one-pole low-pass: each step moves 55 percent of the way to the new noise value, which
    // dulls the hiss.
    lowpassed += 0.55 * (n - lowpassed);
    // The body dies away 1.8 times as fast as the rattle, so the tail is mostly noise.
    const double body = std::sin(phase) * std::exp(-t * v.decay * 1.8);
    const double rattle = lowpassed * std::exp(-t * v.decay);
    out[i] = std::tanh(1.4 * (0.55 * body + 0.8 * rattle));
  }
  return out;
}

std::vector<double> Hat(const SampleVoice& v) {
  std::vector<double> out(static_cast<size_t>(v.length));
  const double rate = RateOf(v.note);
  Noise noise(0x1234567u);
  double previous = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    const double n = noise.next();
    const double high = n - previous;  // a plain high-pass: the hiss without the rumble
    previous = n;
    // This can exceed 1.0, which does no harm because SynthesizeSample scales by the peak
    // afterwards.
    out[i] = 0.6 * high * std::exp(-t * v.decay);
  }
  return out;
}

// Builds exactly one cycle over the whole length by adding sines; the first harmonic is the
// fundamental. Harmonics "1 0 0.5" give sin(x) + 0.5 sin(3x). x stops one step short of a full
// turn, so the loop does not repeat its first sample.
std::vector<double> Wave(const SampleVoice& v) {
  std::vector<double> out(static_cast<size_t>(v.length));
  for (size_t i = 0; i < out.size(); ++i) {
    const double x = 2.0 * std::numbers::pi * i / out.size();
    double s = 0;
    for (size_t h = 0; h < v.harmonics.size(); ++h) s += v.harmonics[h] * std::sin((h + 1) * x);
    out[i] = s;
  }
  return out;
}

std::vector<double> Pulse(const SampleVoice& v) {
  std::vector<double> out(static_cast<size_t>(v.length));
  // The number of high samples: length 32 at duty 25 gives 8 high and 24 low.
  const size_t high = static_cast<size_t>(std::lround(out.size() * v.duty / 100.0));
  for (size_t i = 0; i < out.size(); ++i) out[i] = i < high ? 1.0 : -1.0;
  // Round the edges a little so the wave is bright without buzzing.
  std::vector<double> soft(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    // Neighbours wrap around the ends because the wave loops. Adding the size before subtracting 1
    // keeps the unsigned index from underflowing at i = 0.
    const double a = out[(i + out.size() - 1) % out.size()], b = out[i], c = out[(i + 1) % out.size()];
    soft[i] = 0.25 * a + 0.5 * b + 0.25 * c;
  }
  return soft;
}

// Drums play once and the other kinds loop. Tuning check, fade, centring and loop header all
// depend on this, so a new drum kind belongs here as well as in ReadScore's list and
// SynthesizeSample's choice.
bool IsOneShot(const SampleVoice& v) { return v.kind == "kick" || v.kind == "snare" || v.kind == "hat"; }

// Stores the high byte first, as the module format requires: 300 becomes 0x01, 0x2C. The buffer
// must already reach at + 1.
void PutBigEndian16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>((value >> 8) & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

// Octave and semitone together index the table: "F#2" is 1 * 12 + 6 = 18, period 302. No real
// period is 0, so 0 can mean failure.
int PeriodOf(std::string_view note) {
  if (note.size() != 3 || note[2] < '1' || note[2] > '3') return 0;
  for (int n = 0; n < 12; ++n)
    if (note.substr(0, 2) == kNoteNames[n]) return kPeriods[(note[2] - '1') * 12 + n];
  return 0;
}

Score ReadScore(const std::filesystem::path& path) {
  const SourceFile file = ReadSource(path);
  Score score;
  int pattern = -1;
  int nextRow = 0;
  for (const SourceLine& line : file.lines) {
    std::string_view text = line.text;
    // '#' could not start a comment here, as it is part of notes such as "C#2". Without a ';' the
    // minimum keeps the whole line.
    text = Trim(text.substr(0, std::min(text.size(), text.find(';'))));  // ';' starts a comment
    if (text.empty()) continue;
    const std::vector<std::string> words = SplitWords(text);
    if (words[0] == "title") {
      // Taken from the text after the five letters of "title", not from the words, so inner runs
      // of spaces survive.
      score.title = std::string(Trim(text.substr(5)));
      if (score.title.size() > 20) Fail(file, line.number, "a title has at most 20 characters");
    } else if (words[0] == "order") {
      for (size_t i = 1; i < words.size(); ++i) {
        int p = 0;
        // Only the range is checked here, since the pattern itself may be defined further down.
        if (!ParseInt(words[i], p) || p < 0 || p > 63) Fail(file, line.number, "orders are pattern numbers");
        score.order.push_back(p);
      }
    } else if (words[0] == "sample") {
      // Slots are decimal here but hexadecimal in cells: sample 16 is written "10" in a row.
      int slot = 0;
      if (words.size() < 3 || !ParseInt(words[1], slot) || slot < 1 || slot > kSampleSlots)
        Fail(file, line.number, "sample needs a number from 1 to 31 and a name");
      SampleVoice v;
      v.name = words[2];
      for (size_t i = 3; i < words.size(); ++i) {
        const std::string& key = words[i];
        if (key == "harmonics") {
          // Harmonics take every remaining word, so they must be the last setting on the line.
          for (++i; i < words.size(); ++i) {
            double a = 0;
            if (!ParseDouble(words[i], a)) Fail(file, line.number, "harmonics are numbers");
            v.harmonics.push_back(a);
          }
          break;
        }
        if (i + 1 >= words.size()) Fail(file, line.number, "'" + key + "' needs a value");
        // Settings come in pairs, so this steps over the value as well. The length must be even
        // because the module counts it in two-byte words.
        const std::string& value = words[++i];
        bool ok = true;
        if (key == "kind") v.kind = value;
        else if (key == "volume") ok = ParseInt(value, v.volume) && v.volume >= 0 && v.volume <= 64;
        else if (key == "length") ok = ParseInt(value, v.length) && v.length > 2 && v.length % 2 == 0;
        else if (key == "note") ok = (v.note = PeriodOf(value)) != 0;
        else if (key == "from") ok = ParseDouble(value, v.from);
        else if (key == "to") ok = ParseDouble(value, v.to);
        else if (key == "decay") ok = ParseDouble(value, v.decay);
        else if (key == "tone") ok = ParseDouble(value, v.tone);
        else if (key == "duty") ok = ParseDouble(value, v.duty) && v.duty > 0 && v.duty < 100;
        else ok = false;
        if (!ok) Fail(file, line.number, "bad sample setting '" + key + " " + value + "'");
      }
      const bool known = v.kind == "kick" || v.kind == "snare" || v.kind == "hat" || v.kind == "wave" || v.kind == "pulse";
      if (!known || v.length == 0) Fail(file, line.number, "a sample needs a kind and an even length");
      if (IsOneShot(v) && v.note == 0) Fail(file, line.number, "a drum is tuned to the note it is played at");
      if (v.kind == "wave" && v.harmonics.empty()) Fail(file, line.number, "a wave needs harmonics");
      score.samples[static_cast<size_t>(slot - 1)] = v;
    } else if (words[0] == "pattern") {
      if (pattern >= 0 && nextRow != kRowsPerPattern) Fail(file, line.number, "the previous pattern is not complete");
      int p = 0;
      // The number must equal the count of patterns so far, which makes it the index of the one
      // added next.
      if (words.size() != 2 || !ParseInt(words[1], p) || p != static_cast<int>(score.patterns.size()))
        Fail(file, line.number, "patterns are numbered from 0 in order");
      score.patterns.emplace_back();
      pattern = p;
      nextRow = 0;
    } else {
      // A row: its number, then one cell per channel separated by '|'.
      int row = -1;
      // Rows must come in order without gaps. The upper limit is still needed: after row 63 a row
      // 64 would match nextRow.
      if (pattern < 0 || !ParseInt(words[0], row) || row != nextRow || row >= kRowsPerPattern)
        Fail(file, line.number, "expected row " + std::to_string(nextRow) + " of a pattern");
      std::string_view rest = Trim(text.substr(words[0].size()));
      for (int c = 0; c < kChannels; ++c) {
        const size_t bar = rest.find('|');
        // Fails when a bar is missing after one of the first three cells or present after the
        // last.
        if ((bar == std::string_view::npos) != (c == kChannels - 1)) Fail(file, line.number, "a row has four cells");
        Cell cell;
        if (!ParseCell(rest.substr(0, bar), cell)) Fail(file, line.number, "bad cell in channel " + std::to_string(c + 1));
        score.patterns[static_cast<size_t>(pattern)][static_cast<size_t>(row)][static_cast<size_t>(c)] = cell;
        if (bar != std::string_view::npos) rest = rest.substr(bar + 1);
      }
      ++nextRow;
    }
  }
  if (pattern >= 0 && nextRow != kRowsPerPattern) Fail(file, 0, "the last pattern is not complete");
  // The order table in the header has room for 128 entries, ending right before the "M.K." tag.
  if (score.order.empty() || score.order.size() > 128) Fail(file, 0, "the song needs 1 to 128 orders");
  for (int p : score.order)
    if (p >= static_cast<int>(score.patterns.size())) Fail(file, 0, "an order names a missing pattern");
  for (const auto& rows : score.patterns)
    for (const auto& row : rows)
      for (const Cell& cell : row)
        if (cell.sample > 0 && score.samples[static_cast<size_t>(cell.sample - 1)].length == 0)
          Fail(file, 0, "a note uses undefined sample " + std::to_string(cell.sample));
  return score;
}

std::vector<int8_t> SynthesizeSample(const SampleVoice& voice) {
  std::vector<double> wave;
  if (voice.kind == "kick") wave = Kick(voice);
  else if (voice.kind == "snare") wave = Snare(voice);
  else if (voice.kind == "hat") wave = Hat(voice);
  else if (voice.kind == "wave") wave = Wave(voice);
  else wave = Pulse(voice);
  if (IsOneShot(voice)) {
    // Fade the last fifth out: a drum cut off at full swing would end in a click.
    const size_t fadeFrom = wave.size() * 4 / 5;
    // The gain follows half a cosine from 1 towards 0: with 1000 samples the fade starts at 800,
    // and sample 900 is halved.
    for (size_t i = fadeFrom; i < wave.size(); ++i) {
      const double t = static_cast<double>(i - fadeFrom) / static_cast<double>(wave.size() - fadeFrom);
      wave[i] *= 0.5 * (1.0 + std::cos(std::numbers::pi * t));
    }
  } else {
    // A looped wave must swing around zero, or every note would start and stop with a thump.
    double mean = 0;
    for (double s : wave) mean += s;
    // A pulse that is high for a quarter of its cycle has a mean of -0.5, so its levels move from
    // 1 and -1 to 1.5 and -0.5.
    mean /= static_cast<double>(wave.size());
    for (double& s : wave) s -= mean;
  }
  // The tiny starting value avoids dividing by zero when the wave is silent.
  double peak = 1e-9;
  for (double s : wave) peak = std::max(peak, std::abs(s));
  std::vector<int8_t> out(wave.size());
  // The largest swing becomes 120 for every voice, so relative loudness comes from the volume
  // setting. The peak has to be measured after fading or centring, which change it.
  for (size_t i = 0; i < wave.size(); ++i)
    out[i] = static_cast<int8_t>(std::clamp<long>(std::lround(wave[i] / peak * 120.0), -128, 127));
  // A one-shot sample starts with a silent word: once it has played, the player keeps looping
  // that word, which must not click or hum.
  if (IsOneShot(voice)) out[0] = out[1] = 0;
  return out;
}

std::vector<uint8_t> WriteModule(const Score& score) {
  // The fixed header: 20 title bytes, 31 sample records of 30 bytes up to 950, two single bytes,
  // 128 orders up to 1080 and the four-byte tag. Unwritten bytes stay zero, which pads the names.
  std::vector<uint8_t> out(1084, 0);
  for (size_t i = 0; i < score.title.size() && i < 20; ++i) out[i] = static_cast<uint8_t>(score.title[i]);
  for (int s = 0; s < kSampleSlots; ++s) {
    const SampleVoice& v = score.samples[static_cast<size_t>(s)];
    const size_t at = 20 + static_cast<size_t>(s) * 30;
    for (size_t i = 0; i < v.name.size() && i < 22; ++i) out[at + i] = static_cast<uint8_t>(v.name[i]);
    // Lengths and loop positions are counted in two-byte words, hence the halving.
    PutBigEndian16(out, at + 22, v.length / 2);
    out[at + 24] = 0;  // finetune
    out[at + 25] = static_cast<uint8_t>(v.volume);
    if (v.length > 0 && !IsOneShot(v)) {
      PutBigEndian16(out, at + 26, 0);
      PutBigEndian16(out, at + 28, v.length / 2);  // single-cycle waves loop whole
    } else {
      // A loop of one word at the start makes a finished drum repeat the two zero bytes
      // SynthesizeSample puts there.
      PutBigEndian16(out, at + 26, 0);
      PutBigEndian16(out, at + 28, 1);
    }
  }
  out[950] = static_cast<uint8_t>(score.order.size());
  out[951] = 127;
  // Players derive the number of stored patterns from the highest order. With patterns 0 to 2 but
  // orders 0 1 1, pattern 2 would be taken for sample data, so such a score is refused below.
  int highest = 0;
  for (size_t i = 0; i < score.order.size(); ++i) {
    out[952 + i] = static_cast<uint8_t>(score.order[i]);
    highest = std::max(highest, score.order[i]);
  }
  out[1080] = 'M';
  out[1081] = '.';
  out[1082] = 'K';
  out[1083] = '.';
  // Every pattern up to the highest one in the order list is stored.
  if (highest + 1 != static_cast<int>(score.patterns.size()))
    throw SourceError("every pattern must appear in the order list");
  for (const auto& rows : score.patterns) {
    for (const auto& row : rows) {
      for (const Cell& cell : row) {
        // Four bytes per cell, with the sample number split over the first and third. Sample 0x1F,
        // period 428 (0x1AC), effect 0xC and parameter 0x40 become 11 AC FC 40.
        out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F)));
        out.push_back(static_cast<uint8_t>(cell.period & 0xFF));
        out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
        out.push_back(static_cast<uint8_t>(cell.param));
      }
    }
  }
  // The data has no separators: a player finds each sample by adding up the header lengths, so
  // slot order and byte counts must match the headers.
  for (const SampleVoice& v : score.samples) {
    if (v.length == 0) continue;
    for (int8_t s : SynthesizeSample(v)) out.push_back(static_cast<uint8_t>(s));
  }
  return out;
}

}  // namespace gen
