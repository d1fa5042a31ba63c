// The fractional hexadecimal digits of pi, the cipher's initial P-array and S-boxes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ace {

constexpr size_t kPiWordCount = 18 + 4 * 256;
extern const uint32_t kPiWords[kPiWordCount];

}  // namespace ace
