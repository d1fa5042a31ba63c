#include "tools/common/Terminal.h"

namespace tools {

namespace {

void AppendHex(std::string& out, const char* prefix, std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

// Length of a valid UTF-8 sequence at the start of text and its code point; 0 when the bytes are not one
// (overlong forms, surrogates and values past U+10FFFF included, since terminals treat them unpredictably).
std::size_t DecodeUtf8(std::string_view text, std::uint32_t& code) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  std::uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Characters that a terminal acts on instead of showing: C1 controls, line and paragraph separators, and the
// marks that reorder the rest of the line.
bool Unsafe(std::uint32_t code) {
  return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string EscapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    const auto byte = static_cast<unsigned char>(name[0]);
    if (byte < 0x80) {
      switch (byte) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
          if (byte < 0x20 || byte == 0x7F)
            AppendHex(out, "\\x", byte, 2);
          else
            out.push_back(static_cast<char>(byte));
      }
      name.remove_prefix(1);
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = DecodeUtf8(name, code);
    if (length == 0) {
      AppendHex(out, "\\x", byte, 2);
      name.remove_prefix(1);
    } else {
      if (Unsafe(code))
        AppendHex(out, "\\u", code, 4);
      else
        out.append(name.substr(0, length));
      name.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace tools
