// Archive comments: a 15-bit length, one code table, then literals and copies predicted
// from a hash of the two preceding bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ace::writer {

constexpr size_t kMaxCommentLength = 32767;

// The compressed comment, a whole number of 32-bit words. The text must not be longer
// than kMaxCommentLength bytes.
std::vector<uint8_t> EncodeComment(std::string_view text);

}  // namespace ace::writer
