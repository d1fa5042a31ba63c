// Collects the symbols of an LZ77 stream and writes them in blocks: the main and length
// tables, the block's symbol count, then the symbols with their extra bits.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/acelib/writer/BitWriter.h"

namespace ace::writer {

constexpr unsigned kMainSymbols = 284;    // literals, 4 repeats, 23 distance classes, mode switch
constexpr unsigned kLengthSymbols = 256;
constexpr unsigned kMaxCodeLength = 11;
constexpr unsigned kMaxBlockSymbols = 32767;

using ByteWriter = std::function<void(std::span<const uint8_t>)>;

class BlockCoder {
 public:
  // With an output, each finished block goes there at once instead of piling up.
  explicit BlockCoder(ByteWriter output = {}) : output_(std::move(output)) {}

  void Literal(uint8_t byte) { Add({byte, 0, 0, 0}); }
  void Match(unsigned mainSymbol, uint32_t extra, unsigned extraBits, unsigned lengthSymbol) {
    Add({static_cast<uint16_t>(mainSymbol), static_cast<uint8_t>(lengthSymbol), static_cast<uint8_t>(extraBits),
         extra});
  }

  // A switch of the blocked method into `mode`, followed by its parameter bits.
  void Switch(unsigned mode, uint32_t parameters, unsigned parameterBits) {
    switches_.push_back({mode, parameters, parameterBits});
    Add({kModeSwitch, 0, 0, static_cast<uint32_t>(switches_.size() - 1)});
  }

  // Writes what is left as a last block and returns the word-padded stream (or what the
  // output has not taken yet: nothing).
  std::vector<uint8_t> Finish();

  static constexpr uint16_t kModeSwitch = 283;

 private:
  struct Token {
    uint16_t main;
    uint8_t lengthSymbol;
    uint8_t extraBits;
    uint32_t extra;
  };

  void Add(const Token& t) {
    if (tokens_.capacity() == 0) tokens_.reserve(kMaxBlockSymbols);
    tokens_.push_back(t);
    if (tokens_.size() == kMaxBlockSymbols) WriteBlock();
  }
  void WriteBlock();

  struct ModeSwitch {
    unsigned mode;
    uint32_t parameters;
    unsigned parameterBits;
  };

  std::vector<Token> tokens_;
  std::vector<ModeSwitch> switches_;
  BitWriter out_;
  ByteWriter output_;
};

}  // namespace ace::writer
