// Runs the fuzz entry point without libFuzzer: over every seed (the sample archives
// and built-in ones) and then over a fixed number of deterministic mutations, so that
// the regular sanitizer build exercises it in every test run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/acelib/fuzz/SeedArchives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// SplitMix64: the state advances by a constant and the output is a scrambled copy of it, so equal
// starting states give equal sequences.
struct Rng {
  uint64_t s;
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
};

// Makes one to four random edits, stopping early when an erase has emptied v, because each edit
// needs a valid index.
void Mutate(std::vector<uint8_t>& v, Rng& rng) {
  const int steps = 1 + static_cast<int>(rng.Below(4));
  for (int k = 0; k < steps && !v.empty(); ++k) {
    const size_t at = rng.Below(v.size());
    switch (rng.Below(6)) {
      case 0:
        v[at] ^= static_cast<uint8_t>(1u << rng.Below(8));
        break;
      case 1:
        v[at] = static_cast<uint8_t>(rng.Next());
        break;
      case 2:
        // Cuts the tail but keeps the byte at the chosen index, so this case never empties v.
        v.resize(at + 1);
        break;
      case 3: {
        // Limited to what is left: with 10 bytes and at = 8, at most 2 go.
        const size_t n = std::min<size_t>(1 + rng.Below(16), v.size() - at);
        v.erase(v.begin() + static_cast<ptrdiff_t>(at), v.begin() + static_cast<ptrdiff_t>(at + n));
        break;
      }
      case 4: {
        const size_t n = 1 + rng.Below(16);
        // Asks for begin() anew each time, as an insert may reallocate.
        for (size_t i = 0; i < n; ++i) v.insert(v.begin() + static_cast<ptrdiff_t>(at), static_cast<uint8_t>(rng.Next()));
        break;
      }
      default: {
        static const uint8_t kInteresting[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x20, 0x10};
        v[at] = kInteresting[rng.Below(sizeof kInteresting)];
      }
    }
  }
  // About half the mutants get their header checksums redone, so that edits can reach the parsing
  // behind the checksum test; the rest keep whatever the edits left.
  if (rng.Below(2)) acefuzz::FixHeaderChecksums(v.data(), v.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--write-seeds") {
    int n = 0;
    for (const auto& seed : acefuzz::BuiltInSeeds()) {
      std::ofstream(std::string(argv[2]) + "/builtin" + std::to_string(n++), std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
    return 0;
  }
  // Text that is not a number gives 0, and then only the unchanged seeds run.
  const long iterations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
  std::vector<std::vector<uint8_t>> seeds = acefuzz::BuiltInSeeds();
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    if (!std::filesystem::is_directory(argv[i], ec)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(argv[i], ec)) {
      if (!e.is_regular_file() || e.file_size() > 256 * 1024 || e.path().extension() == ".md" ||
          e.path().extension() == ".sha256")
        continue;
      std::ifstream in(e.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  // A fixed start repeats the same draws in each run; which seed a draw picks still depends on the
  // order and number of seeds.
  Rng rng{0xACE};
  for (long i = 0; i < iterations; ++i) {
    std::vector<uint8_t> v = seeds[rng.Below(seeds.size())];
    Mutate(v, rng);
    LLVMFuzzerTestOneInput(v.data(), v.size());
  }
  // The entry point's result is not looked at: a failure is a crash or sanitizer abort inside a
  // call, so getting here means none happened.
  std::printf("%zu seeds, %ld mutations: no failure\n", seeds.size(), iterations);
  return 0;
}
