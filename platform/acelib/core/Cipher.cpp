/*
 * Turns a password into a key and runs Blowfish with it over 8-byte blocks. DeriveKey() yields
 * five words, which the keyed constructor mixes into the tables, and after that the tables stay
 * constant. The CBC classes keep the previous ciphertext block between calls, so the pieces of an
 * entry must come in order and through one object.
 */
#include "platform/acelib/core/Cipher.h"

#include <algorithm>
#include <cstring>

#include "platform/acelib/core/Bytes.h"
#include "platform/acelib/format/Layout.h"
#include "platform/acelib/core/PiTable.h"

namespace ace {
namespace {

uint32_t Rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

}  // namespace

CipherKey DeriveKey(std::string_view password) {
  uint8_t block[60] = {};
  const size_t n = std::min(password.size(), format::kMaxPasswordLength);
  std::memcpy(block, password.data(), n);
  // The end marker needs a free byte, so n must stay below 60. A 5-byte password puts it at
  // block[5], and w[15] becomes 40, the length in bits.
  block[n] = 0x80;

  uint32_t w[80];
  for (int t = 0; t < 15; ++t) w[t] = Le32(block + 4 * t);
  w[15] = static_cast<uint32_t>(8 * n);
  // Unlike SHA-1, the expansion has no one-bit rotation.
  for (int t = 16; t < 80; ++t) w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];

  static constexpr uint32_t kInit[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u,
                                        0xC3D2E1F0u};
  uint32_t a = kInit[0], b = kInit[1], c = kInit[2], d = kInit[3], e = kInit[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const uint32_t tmp = Rotl(a, 5) + f + e + k + w[t];
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = tmp;
  }
  return {a + kInit[0], b + kInit[1], c + kInit[2], d + kInit[3], e + kInit[4]};
}

Blowfish::Blowfish() {
  std::memcpy(p_, kPiWords, sizeof p_);
  std::memcpy(s_, kPiWords + 18, sizeof s_);
  // The archiver's tables differ from the digits of pi in three entries of the first S-box.
  s_[0][48] = 0x2DA9C55Du;
  s_[0][51] = 0x9B87901Eu;
  s_[0][139] = 0x412C7279u;
}

Blowfish::Blowfish(const CipherKey& key) : Blowfish() {
  // The five key words repeat over the 18 subkeys, so p_[5] gets key[0] again.
  for (int i = 0; i < 18; ++i) p_[i] ^= key[i % 5];
  uint32_t l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    // Each result feeds the next encryption, which already uses the entries replaced so far. The
    // order of these 9 + 512 steps therefore determines the tables.
    Encrypt(l, r);
    p_[i] = l;
    p_[i + 1] = r;
  }
  for (auto& box : s_) {
    for (int i = 0; i < 256; i += 2) {
      Encrypt(l, r);
      box[i] = l;
      box[i + 1] = r;
    }
  }
}

uint32_t Blowfish::F(uint32_t x) const {
  return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
}

void Blowfish::Encrypt(uint32_t& l, uint32_t& r) const {
  uint32_t xl = l, xr = r;
  for (int i = 0; i < 16; ++i) {
    xl ^= p_[i];
    xr ^= F(xl);
    const uint32_t t = xl;
    xl = xr;
    xr = t;
  }
  // Undoes the swap of the last round before the two remaining subkeys are applied.
  const uint32_t t = xl;
  xl = xr;
  xr = t;
  xr ^= p_[16];
  xl ^= p_[17];
  l = xl;
  r = xr;
}

// Runs the same rounds with the subkeys from 17 down to 0, so F() needs no inverse.
void Blowfish::Decrypt(uint32_t& l, uint32_t& r) const {
  uint32_t xl = l, xr = r;
  for (int i = 17; i > 1; --i) {
    xl ^= p_[i];
    xr ^= F(xl);
    const uint32_t t = xl;
    xl = xr;
    xr = t;
  }
  const uint32_t t = xl;
  xl = xr;
  xr = t;
  xr ^= p_[1];
  xl ^= p_[0];
  l = xl;
  r = xr;
}

void CbcDecryptor::Decrypt(uint8_t* data, size_t size) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    // The ciphertext is saved first because the block is overwritten in place and the next one
    // needs it. Bytes after the last whole block stay unchanged.
    const uint32_t cl = Le32(data + i), cr = Le32(data + i + 4);
    uint32_t l = cl, r = cr;
    cipher_.Decrypt(l, r);
    PutLe32(data + i, l ^ prevL_);
    PutLe32(data + i + 4, r ^ prevR_);
    prevL_ = cl;
    prevR_ = cr;
  }
}

void CbcEncryptor::Encrypt(uint8_t* data, size_t size) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t l = Le32(data + i) ^ prevL_, r = Le32(data + i + 4) ^ prevR_;
    cipher_.Encrypt(l, r);
    PutLe32(data + i, l);
    PutLe32(data + i + 4, r);
    // Chains on the output, the same value the decryptor keeps from its input.
    prevL_ = l;
    prevR_ = r;
  }
}

}  // namespace ace
