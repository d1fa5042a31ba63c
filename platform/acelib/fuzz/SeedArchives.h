// Seeds for fuzzing, and a repair step that gives mutated archives valid header
// checksums so that mutations reach past the header checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace acefuzz {

std::vector<std::vector<uint8_t>> BuiltInSeeds();

// Recomputes the checksum of every header it can walk to.
void FixHeaderChecksums(uint8_t* data, size_t size);

}  // namespace acefuzz
