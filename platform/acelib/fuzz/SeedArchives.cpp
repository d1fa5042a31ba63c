/*
 * Supplies ready-made fuzz inputs and repairs header checksums in mutated ones. Hex text becomes
 * either a whole archive or a raw decoder stream whose four-byte prefix the fuzz target's
 * DecodeRaw takes apart again. The repair works in place and keeps the length, so a mutator can
 * run it last.
 */
#include "platform/acelib/fuzz/SeedArchives.h"

#include <string>

#include "platform/acelib/core/Bytes.h"
#include "platform/acelib/core/Crc32.h"

namespace acefuzz {
namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// A raw stream for the decoder: method, dictionary code, 16-bit size, then the bits.
std::vector<uint8_t> Raw(int method, int dict, int size, const std::string& hex) {
  // DecodeRaw adds 1 to the low bit of the first byte, so method 2 is written as 1 and method 1 as
  // 0. The size goes high byte first: 18 becomes 00 12.
  std::vector<uint8_t> out = {static_cast<uint8_t>(method == 2 ? 1 : 0), static_cast<uint8_t>(dict),
                              static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
  const auto bits = FromHex(hex);
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> BuiltInSeeds() {
  return {
      // A stored entry "hello.txt".
      FromHex("b3e91b00000000002a2a4143452a2a0a14020083182258000000000000000000140c2800010100050000000500"
              "000083182258200000007959efc900000a000000090068656c6c6f2e74787468656c6c6f"),
      // An LZ77 entry of ten 'a'.
      FromHex("c2cb1b00000000002a2a4143452a2a0a1402000000000000000000000000000000bbc82400010100140000000a"
              "00000000000000200000000f32eeb30103000000000500612e7478745e2401824fffbdf7bdf7de7b40e080e520"
              "018099"),
      Raw(2, 0, 18, "7f02818dffffffffffffffff400200e8011c08002fe43093fffffcff4044d4e100400003"),
      Raw(2, 0, 16, "7f02818dffffffffffffffff400200e8601008004dfe09049f4000060900c0fe2710000200303ffd04008004"
                    "a006018000000000"),
      Raw(1, 0, 10, "5e2401824fffbdf7bdf7de7b40e080e520018099"),
  };
}

void FixHeaderChecksums(uint8_t* data, size_t size) {
  // Find the main header by its signature, then walk the blocks.
  size_t at = size;
  // The signature sits 7 bytes into its header, hence the start at 7. Without a match `at` stays
  // at size and the walk below does nothing.
  for (size_t s = 7; s + 7 <= size && s < 4096; ++s) {
    if (std::string(reinterpret_cast<const char*>(data) + s, 7) == "**ACE**") {
      at = s - 7;
      break;
    }
  }
  for (int blocks = 0; at + 4 <= size && blocks < 4096; ++blocks) {
    const size_t headSize = ace::Le16(data + at + 2);
    // An empty header or one reaching past the input ends the walk; headers repaired before it
    // stay repaired.
    if (headSize == 0 || at + 4 + headSize > size) return;
    ace::PutLe16(data + at, ace::Crc16(data + at + 4, headSize));
    uint64_t add = 0;
    const uint8_t* b = data + at + 4;
    // Flag bit 1 means data follows the header; its length takes 8 bytes when bit 4 is set too and
    // the header has room, else 4.
    if (headSize >= 7 && (ace::Le16(b + 1) & 1)) add = (ace::Le16(b + 1) & 4) && headSize >= 11 ? ace::Le64(b + 3) : ace::Le32(b + 3);
    // Checked before the addition, so that a huge 64-bit length cannot wrap the position.
    if (add > size) return;
    at += 4 + headSize + static_cast<size_t>(add);
  }
}

}  // namespace acefuzz
