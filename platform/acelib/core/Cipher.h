// Entry encryption: a key derived from the password by a one-block SHA-1-like
// compression, and Blowfish (three S-box entries changed, little-endian halves)
// in CBC mode with a zero IV at the start of every entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ace {

using CipherKey = std::array<uint32_t, 5>;

// Only the first format::kMaxPasswordLength bytes of the password count.
CipherKey DeriveKey(std::string_view password);

class Blowfish {
 public:
  explicit Blowfish(const CipherKey& key);
  // Tables as they are before any key is mixed in (for checks).
  Blowfish();

  void Encrypt(uint32_t& l, uint32_t& r) const;
  void Decrypt(uint32_t& l, uint32_t& r) const;

 private:
  uint32_t F(uint32_t x) const;

  uint32_t p_[18];
  uint32_t s_[4][256];
};

// CBC decryption of one entry's packed stream, fed in pieces of any length.
class CbcDecryptor {
 public:
  explicit CbcDecryptor(std::string_view password) : cipher_(DeriveKey(password)) {}

  // Decrypts whole 8-byte blocks in place; size must be a multiple of 8.
  void Decrypt(uint8_t* data, size_t size);

 private:
  Blowfish cipher_;
  uint32_t prevL_ = 0;
  uint32_t prevR_ = 0;
};

// CBC encryption, the inverse, for tests and tools that make fixtures.
class CbcEncryptor {
 public:
  explicit CbcEncryptor(std::string_view password) : cipher_(DeriveKey(password)) {}
  void Encrypt(uint8_t* data, size_t size);

 private:
  Blowfish cipher_;
  uint32_t prevL_ = 0;
  uint32_t prevR_ = 0;
};

}  // namespace ace
