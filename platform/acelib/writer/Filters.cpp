#include "platform/acelib/writer/Filters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/acelib/writer/AceWriter.h"

namespace ace::writer {
namespace {

constexpr unsigned kExeMode32 = 1;  // E8 operands are 32 bits

// Members this small do not repay a filter.
constexpr size_t kMinFiltered = 4096;

// DELTA blocks of one size that every record width tried divides.
constexpr size_t kDeltaChunk = kMaxDeltaSection - kMaxDeltaSection % 12;
constexpr unsigned kMaxDeltaDistance = 4;

uint32_t Load32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Store32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

double Entropy(const std::array<uint32_t, 256>& counts, size_t total) {
  double bits = 0;
  for (uint32_t c : counts)
    if (c) bits -= static_cast<double>(c) * std::log2(static_cast<double>(c) / static_cast<double>(total));
  return bits;
}

// The record width whose differences look cheapest to code, or 0 when plain bytes do.
// Only dense data (samples, pixels) is considered: there the order-0 estimate is
// meaningful, while text and code compress through matches the estimate does not see.
unsigned BestDeltaDistance(std::span<const uint8_t> chunk) {
  std::array<std::array<uint32_t, 256>, kMaxDeltaDistance + 1> counts{};
  for (size_t i = 0; i < chunk.size(); ++i) {
    ++counts[0][chunk[i]];
    for (unsigned d = 1; d <= kMaxDeltaDistance; ++d)
      if (i >= d) ++counts[d][static_cast<uint8_t>(chunk[i] - chunk[i - d])];
  }
  const double plain = Entropy(counts[0], chunk.size());
  if (plain < 6.0 * static_cast<double>(chunk.size())) return 0;
  unsigned best = 0;
  double bestBits = 0.8 * plain;
  for (unsigned d = 1; d <= kMaxDeltaDistance; ++d) {
    const double bits = Entropy(counts[d], chunk.size() - d);
    if (bits < bestBits) {
      best = d;
      bestBits = bits;
    }
  }
  return best;
}

// Translates the opcode at p (member offset i, four bytes after it present) and returns
// how far the decoder's scan moves on.
size_t ExeStep(uint8_t* p, uint64_t i) {
  if (p[0] == 0xE8) {
    Store32(p + 1, Load32(p + 1) + static_cast<uint32_t>(i));
    return 5;
  }
  if (p[0] == 0xE9) {
    const auto v = static_cast<uint16_t>(p[1] | p[2] << 8);
    const auto t = static_cast<uint16_t>(v + i);
    p[1] = static_cast<uint8_t>(t);
    p[2] = static_cast<uint8_t>(t >> 8);
    return 3;
  }
  return 1;
}

size_t ScanStep(uint8_t opcode) { return opcode == 0xE8 ? 5 : opcode == 0xE9 ? 3 : 1; }

// What one pass over a member learns for the plan.
class Planner {
 public:
  explicit Planner(uint64_t size) : size_(size) {}

  // Chunks of kDeltaChunk bytes, in order; only the last may be shorter.
  void Chunk(std::span<const uint8_t> chunk) {
    const uint64_t at = done_;
    // Call opcodes whose operand ends inside this chunk, some starting in the one before.
    uint8_t joined[8];
    const size_t carried = static_cast<size_t>(std::min<uint64_t>(at, 4));
    std::copy_n(carry_ + 4 - carried, carried, joined);
    const size_t head = std::min<size_t>(chunk.size(), 4);
    std::copy_n(chunk.begin(), head, joined + carried);
    for (size_t i = 0; i + 4 < carried + head; ++i)
      if (i < carried && joined[i] == 0xE8 && (joined[i + 4] == 0x00 || joined[i + 4] == 0xFF)) ++calls_;
    for (size_t i = 0; i + 4 < chunk.size(); ++i)
      if (chunk[i] == 0xE8 && (chunk[i + 4] == 0x00 || chunk[i + 4] == 0xFF)) ++calls_;
    for (size_t k = 0; k < 4; ++k) {
      const size_t from = chunk.size() + k;
      carry_[k] = from >= 4 ? chunk[from - 4] : carry_[k + chunk.size()];
    }
    // The decoder's scan positions near the end, and the bytes there.
    while (scan_ < at + chunk.size()) {
      if (scan_ + kTail >= size_) scanned_.push_back(scan_);
      scan_ += ScanStep(chunk[static_cast<size_t>(scan_ - at)]);
    }
    for (size_t k = 0; k < chunk.size(); ++k)
      if (at + k + kTail >= size_) tail_[static_cast<size_t>(at + k + kTail - size_)] = chunk[k];
    distances_.push_back(chunk.size() >= kMinFiltered ? BestDeltaDistance(chunk) : 0);
    done_ += chunk.size();
  }

  std::vector<ModeSection> Sections() const {
    std::vector<ModeSection> sections;
    if (size_ < kMinFiltered) return sections;
    if (calls_ * 400 > size_) {
      const uint64_t end = CleanExeEnd();
      if (end == 0) return sections;
      sections.push_back({0, format::mode::kExe, kExeMode32, 8});
      if (end < size_) sections.push_back({static_cast<size_t>(end), format::mode::kLz, 0, 0});
      return sections;
    }
    bool inDelta = false;
    for (size_t k = 0; k < distances_.size(); ++k) {
      const size_t at = k * kDeltaChunk;
      const size_t chunk = static_cast<size_t>(std::min<uint64_t>(kDeltaChunk, size_ - at));
      const unsigned distance = distances_[k];
      const size_t length = distance == 0 ? 0 : chunk - chunk % distance;
      if (length == 0) {
        if (inDelta) sections.push_back({at, format::mode::kLz, 0, 0});
        inDelta = false;
        continue;
      }
      sections.push_back({at, format::mode::kDelta, static_cast<uint32_t>(distance << 17 | length), 25});
      inDelta = true;
      if (length < chunk) {
        sections.push_back({at + length, format::mode::kLz, 0, 0});
        inDelta = false;
      }
    }
    return sections;
  }

 private:
  static constexpr uint64_t kTail = 72;  // covers the ends CleanExeEnd tries and their scans

  uint8_t Tail(uint64_t position) const { return tail_[static_cast<size_t>(position + kTail - size_)]; }

  // The decoder withholds the bytes from the first E8 or E9 after the scan's end until a
  // later section; at the end of a member the original reader loses them. An EXE
  // section therefore ends where that cannot happen.
  uint64_t CleanExeEnd() const {
    for (uint64_t end = size_; end + 64 > size_ && end > 16; --end) {
      uint64_t stop = size_;
      for (uint64_t i : scanned_)
        if (i + 4 >= end) {
          stop = i;
          break;
        }
      bool held = false;
      for (uint64_t q = stop + 1; q < end; ++q) held = held || Tail(q) == 0xE8 || Tail(q) == 0xE9;
      if (!held) return end;
    }
    return 0;
  }

  uint64_t size_;
  uint64_t done_ = 0;
  uint64_t calls_ = 0;
  uint8_t carry_[4] = {};
  uint64_t scan_ = 0;
  std::vector<uint64_t> scanned_;
  uint8_t tail_[kTail] = {};
  std::vector<unsigned> distances_;
};

}  // namespace

void ExeTranslate(std::span<uint8_t> data, size_t end) {
  for (size_t i = 0; i + 4 < end;) i += ExeStep(&data[i], i);
}

void DeltaEncode(std::span<const uint8_t> block, unsigned distance, uint8_t* running, std::span<uint8_t> out) {
  const size_t per = block.size() / distance;
  size_t k = 0;
  uint8_t previous = *running;
  for (unsigned plane = 0; plane < distance; ++plane) {
    for (size_t pos = 0; pos < per; ++pos) {
      const uint8_t b = block[pos * distance + plane];
      out[k++] = static_cast<uint8_t>(b - previous);
      previous = b;
    }
  }
  *running = previous;
}

std::vector<ModeSection> PlanFilterSections(uint64_t size, const ByteReader& read) {
  Planner planner(size);
  std::vector<uint8_t> chunk(kDeltaChunk);
  for (uint64_t at = 0; at < size; at += kDeltaChunk) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kDeltaChunk, size - at));
    if (read(std::span<uint8_t>(chunk).first(n)) != n) throw Error(ErrorKind::kInputChanged, "the input ended early");
    planner.Chunk(std::span<const uint8_t>(chunk).first(n));
  }
  return planner.Sections();
}

FilterPlan PlanFilters(std::span<const uint8_t> data) {
  FilterPlan plan;
  plan.sections = PlanFilterSections(data.size(), SpanReader(data));
  if (plan.sections.empty()) return plan;
  const ByteReader read = SpanReader(data);
  FilterStream stream(data.size(), read, plan.sections);
  plan.bytes.resize(data.size());
  stream.Read(plan.bytes);
  return plan;
}

FilterStream::FilterStream(uint64_t size, const ByteReader& read, std::span<const ModeSection> sections)
    : size_(size), read_(read), sections_(sections) {
  exe_ = !sections.empty() && sections[0].mode == format::mode::kExe;
  if (exe_) exeEnd_ = sections.size() > 1 ? sections[1].start : size;
}

size_t FilterStream::Read(std::span<uint8_t> out) {
  size_t got = 0;
  while (got < out.size()) {
    if (taken_ == ready_) {
      if (fed_ == size_ && ready_ == buffer_.size()) break;
      Refill();
      continue;
    }
    const size_t n = std::min(out.size() - got, ready_ - taken_);
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(taken_), n, out.begin() + static_cast<std::ptrdiff_t>(got));
    taken_ += n;
    got += n;
  }
  return got;
}

void FilterStream::Refill() {
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(taken_));
  base_ += taken_;
  ready_ -= taken_;
  taken_ = 0;
  // Whole DELTA chunks, so that every block is transformed at once.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(kDeltaChunk, size_ - fed_));
  raw_.resize(n);
  if (read_(raw_) != n) throw Error(ErrorKind::kInputChanged, "the input ended early");
  const uint64_t at = fed_;
  fed_ += n;
  const size_t old = buffer_.size();
  buffer_.resize(old + n);
  uint8_t* fresh = buffer_.data() + old;
  if (exe_) {
    std::copy(raw_.begin(), raw_.end(), fresh);
    const uint64_t end = base_ + buffer_.size();
    while (scan_ + 4 < exeEnd_ && scan_ + 4 < end) scan_ += ExeStep(&buffer_[static_cast<size_t>(scan_ - base_)], scan_);
    ready_ = scan_ + 4 >= exeEnd_ ? buffer_.size() : static_cast<size_t>(std::min(scan_, end) - base_);
    return;
  }
  while (next_ < sections_.size() && sections_[next_].start < at) ++next_;
  const ModeSection* delta =
      next_ < sections_.size() && sections_[next_].start == at && sections_[next_].mode == format::mode::kDelta
          ? &sections_[next_]
          : nullptr;
  const size_t length = delta != nullptr ? delta->parameters & 0x1FFFF : 0;
  if (length > 0) DeltaEncode(std::span<const uint8_t>(raw_).first(length), delta->parameters >> 17, &running_,
                              std::span<uint8_t>(fresh, length));
  std::copy(raw_.begin() + static_cast<std::ptrdiff_t>(length), raw_.end(), fresh + length);
  ready_ = buffer_.size();
}

}  // namespace ace::writer
