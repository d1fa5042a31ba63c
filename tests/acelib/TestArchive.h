// Test fixtures: a tiny encoder for LZ and blocked-mode streams (fixed-length codes,
// explicit tokens and mode switches) and a builder for archives and volume sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace acetest {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& s);

class BitWriter {
 public:
  void Put(uint32_t value, int bits);  // most significant bit first
  Bytes Finish();                      // padded to whole 32-bit words, little-endian
  const std::vector<bool>& Bits() const { return bits_; }

 private:
  std::vector<bool> bits_;
};

// Writes a Huffman table in the archive's transmission format and encodes symbols
// with the code the decoder derives from the same lengths.
class TableCoder {
 public:
  explicit TableCoder(std::vector<uint8_t> lengths, int maxLen);
  void Transmit(BitWriter& w) const;
  void Encode(BitWriter& w, int symbol) const;

 private:
  std::vector<uint8_t> lengths_;
  std::vector<uint32_t> codes_;
  std::vector<uint8_t> codeLen_;
};

// Tokens of an LZ / blocked stream, emitted as one block per Flush().
class StreamWriter {
 public:
  StreamWriter();
  void Literal(uint8_t b);
  void Literals(const Bytes& data);
  void Match(uint32_t distance, uint32_t length);  // a new match
  void Repeat(int k, uint32_t length);             // a repeat match
  void Switch(int mode, const std::vector<std::pair<uint32_t, int>>& params = {});
  // Ends the current LZ block (the next LZ symbol reads a new block header).
  void EndBlock();
  // Appends raw bits (the body of SOUND or PIC sections written by hand).
  void Raw(uint32_t value, int bits);
  Bytes Finish();
  // The stream's bits without the final padding.
  std::vector<bool> FinishBits();

 private:
  struct Token {
    int kind;  // 0 main symbol with extra bits, 1 raw bits, 2 block end
    int symbol;
    uint32_t extra;
    int extraBits;
    int lengthSymbol;  // -1 none
  };
  std::vector<Token> tokens_;
};

// Appends matches 300 bytes back to s, and what they copy to want, until want holds size
// bytes; want must hold at least 300 already.
void MatchesUpTo(StreamWriter& s, Bytes& want, size_t size);
// A stream of size bytes (into want): 300 literals, then matches, with a switch to the LZ
// mode again right after the first `at` bytes.
Bytes StreamSwitchingAt(size_t at, size_t size, Bytes& want);

struct Entry {
  std::string name;
  Bytes data;          // original content
  int method = 0;      // 0 stored; 1 and 2 take `packed` as the stream
  Bytes packed;        // for methods 1 and 2
  uint32_t attributes = 0x20;
  uint16_t extraFlags = 0;  // e.g. 0x8000 solid
  std::string password;     // encrypts when not empty
  int dictCode = 0;
  bool directory = false;
  uint32_t crcOverride = 0;  // used when non-zero
};

struct ArchiveOptions {
  bool solid = false;
  uint8_t versionExtract = 20;
  size_t volumeSize = 0;  // > 0 splits into volumes of at most this much packed data each
};

// The archive's volumes (one unless split).
std::vector<Bytes> BuildArchive(const std::vector<Entry>& entries, const ArchiveOptions& options = {});

// Writes volumes as base.ace, base.c00, ... and returns the first path.
std::string WriteVolumes(const std::string& folder, const std::string& base, const std::vector<Bytes>& volumes);

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& data);

std::string Sha256Hex(const Bytes& data);

}  // namespace acetest
