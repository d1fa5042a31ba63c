// Transmission of a code table's lengths: a small "width" code over the differences of
// successive lengths, with runs of unchanged lengths folded into one symbol.
#pragma once

#include <cstdint>
#include <span>

#include "platform/acelib/writer/BitWriter.h"

namespace ace::writer {

// Writes lengths (1..512 entries, each at most 15) in the order and widths the decoder
// reads them.
void WriteCodeLengths(BitWriter& out, std::span<const uint8_t> lengths);

}  // namespace ace::writer
