// Archive and entry comments: a small LZP coder with one Huffman table.
#pragma once

#include <string>

namespace ace {

// Decodes a stored comment; damaged comments give the text decoded up to the damage.
std::string DecodeComment(const std::string& packed);

}  // namespace ace
