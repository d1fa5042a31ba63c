// The order in which the format assigns prefix codes: (length, symbol) pairs sorted by
// descending length through a particular partition procedure, whose handling of equal
// lengths decides which code each symbol gets. Encoder and decoder must agree exactly.
#pragma once

#include <cstdint>

namespace ace::format {

// Reorders both arrays together.
void OrderByLength(uint8_t* lengths, uint16_t* symbols, int count);

}  // namespace ace::format
