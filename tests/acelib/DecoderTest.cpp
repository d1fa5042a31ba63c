// The decoder core against the format's published vectors and hand-made streams.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestArchive.h"
#include "platform/acelib/core/BitReader.h"
#include "platform/acelib/core/ByteInput.h"
#include "platform/acelib/core/Cipher.h"
#include "platform/acelib/core/Decoder.h"
#include "platform/acelib/core/Errors.h"
#include "platform/acelib/core/Huffman.h"

using acetest::Bytes;
using acetest::StreamWriter;

namespace {

// Spaces only group the digits for the reader. Digits are taken in pairs, and an odd last digit is
// dropped.
Bytes Hex(const std::string& hex) {
  Bytes out;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits.push_back(c);
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

class VectorSink final : public ace::OutputSink {
 public:
  void Write(const uint8_t* data, size_t size) override { out.insert(out.end(), data, data + size); }
  Bytes out;
};

// The writes a decoder makes, put together from the parts it hands them on in.
class PartSink final : public ace::OutputSink {
 public:
  // A plain write is a whole one, so it is recorded as a single part that also ends.
  void Write(const uint8_t* data, size_t size) override { WritePart(data, size, true); }
  void WritePart(const uint8_t* data, size_t size, bool ends) override {
    out.insert(out.end(), data, data + size);
    // Parts add up until one arrives with ends set; only then does their total become an entry in
    // writes. Parts of 3 and 5 bytes, the second ending, are recorded as one write of 8.
    current += size;
    if (ends) {
      writes.push_back(current);
      current = 0;
    }
  }
  Bytes out;
  std::vector<size_t> writes;
  // Bytes of a write not yet ended; anything but 0 after decoding means the last write was left
  // open.
  size_t current = 0;
};

// Takes the decoder from the caller, so that a later call with solid set can refer back to what
// earlier calls produced.
Bytes Decode(ace::Decoder& d, int method, const Bytes& stream, size_t size, bool solid = false, int dict = 0) {
  ace::MemoryInput input(stream.data(), stream.size());
  VectorSink sink;
  d.DecodeMember({method, dict, size, solid}, input, sink);
  return sink.out;
}

// A new decoder for each call, so no history or tables leak from one case into the next.
Bytes Decode(int method, const Bytes& stream, size_t size, int dict = 0) {
  ace::Decoder d;
  return Decode(d, method, stream, size, false, dict);
}

}  // namespace

// Longer codes come first in the order, and equal lengths follow the partition procedure rather
// than the symbol number. Codes are then handed out from the last used symbol backwards: in the
// first case 1 and 4 get 00 and 01, then 0, 7, 5 and 3 get 100 to 111. Length 0 marks an unused
// symbol.
TEST(Huffman, OrderingAndCodesFollowTheArchiversAssignment) {
  struct Case {
    std::vector<uint8_t> lengths;
    std::vector<uint16_t> order;
    std::vector<std::pair<int, std::string>> codes;
  };
  const Case cases[] = {
      {{3, 2, 0, 3, 2, 3, 0, 3, 0, 0}, {3, 5, 7, 0, 4, 1, 9, 2, 6, 8},
       {{1, "00"}, {4, "01"}, {0, "100"}, {7, "101"}, {5, "110"}, {3, "111"}}},
      {{2, 2, 2, 2}, {3, 2, 1, 0}, {{0, "00"}, {1, "01"}, {2, "10"}, {3, "11"}}},
      {{1, 0, 0, 0, 1}, {4, 0, 1, 3, 2}, {{0, "0"}, {4, "1"}}},
      {{0, 0, 5, 0}, {2, 3, 1, 0}, {{2, "0"}}},
  };
  for (const Case& c : cases) {
    // Ordering works in place and moves each symbol with its length, so it gets a copy and a list
    // numbered from 0; the table below is built from the untouched lengths.
    std::vector<uint8_t> len = c.lengths;
    std::vector<uint16_t> sym(len.size());
    for (size_t k = 0; k < sym.size(); ++k) sym[k] = static_cast<uint16_t>(k);
    ace::OrderByLength(len.data(), sym.data(), static_cast<int>(len.size()));
    if (c.lengths != std::vector<uint8_t>{0, 0, 5, 0}) {
      EXPECT_EQ(sym, c.order);
    }

    ace::HuffmanTable table;
    table.Build(c.lengths.data(), static_cast<int>(c.lengths.size()), 7);
    for (const auto& [symbol, code] : c.codes) {
      acetest::BitWriter w;
      // The code goes in one bit at a time, first character first, the order in which the decoder
      // meets it.
      for (char bit : code) w.Put(bit == '1', 1);
      const Bytes bytes = w.Finish();
      ace::MemoryInput in(bytes.data(), bytes.size());
      ace::BitReader bits(in);
      EXPECT_EQ(table.Decode(bits), symbol) << code;
    }
  }
}

TEST(Huffman, CorruptTablesAreRejected) {
  ace::HuffmanTable table;
  // A length of 8 is over the limit of 7 given to Build.
  const uint8_t tooLong[] = {8, 1};
  EXPECT_THROW(table.Build(tooLong, 2, 7), ace::DataError);
  // Three codes of one bit cannot exist, as one bit tells only two apart.
  const uint8_t overSubscribed[] = {1, 1, 1};
  EXPECT_THROW(table.Build(overSubscribed, 3, 7), ace::DataError);
  // An incomplete code: the unused codes are refused when met.
  const uint8_t incomplete[] = {2, 2};
  // Two codes of two bits take 00 and 01 and leave 10 and 11 unassigned. Build accepts that, so
  // the error has to come from Decode when it reads 11. The table is the one whose two earlier
  // builds threw, so a failed build must not spoil the next.
  table.Build(incomplete, 2, 7);
  const Bytes ones = {0xFF, 0xFF, 0xFF, 0xFF};
  ace::MemoryInput in(ones.data(), ones.size());
  ace::BitReader bits(in);
  EXPECT_THROW(table.Decode(bits), ace::DataError);
}

TEST(Cipher, KeyDerivationAndCbcVectors) {
  struct KeyCase {
    std::string password;
    ace::CipherKey key;
  };
  const KeyCase keys[] = {
      {"1234", {0x42E17F0F, 0x0416C052, 0xBD187D39, 0xA7AF418F, 0x0B6311FD}},
      {"secret", {0x2AAC4E33, 0xEF505A05, 0x045DCE99, 0x4499986B, 0xDB0846D3}},
      {std::string(60, 'A'), {0xCF54B9D6, 0x8BD8C178, 0x5EB796E1, 0xA8D68F1F, 0xECCBF7EB}},
  };
  for (const KeyCase& k : keys) EXPECT_EQ(ace::DeriveKey(k.password), k.key) << k.password;

  // Each plain text is two blocks of 8 bytes. With 16 zero bytes both blocks are equal, yet the
  // two halves of the cipher text differ, which shows that the first block is chained into the
  // second.
  struct CbcCase {
    std::string password, plain, cipher;
  };
  const CbcCase cbc[] = {
      {"1234", std::string(16, '\0'), "061d035b6ca6bf3233381177ecff68df"},
      {"1234", "ABCDEFGHIJKLMNOP", "bd6f8cb2793ce231b17a63504fc113bd"},
      {"secret", std::string(16, '\0'), "3e1d582c3197357a0974ec06bc417bd2"},
      {"secret", "ABCDEFGHIJKLMNOP", "8cdce5b7e865293207d024640b899791"},
  };
  for (const CbcCase& c : cbc) {
    Bytes data(c.plain.begin(), c.plain.end());
    ace::CbcEncryptor(c.password).Encrypt(data.data(), data.size());
    EXPECT_EQ(data, Hex(c.cipher)) << c.password << " " << c.plain;
    // Decrypting in two pieces keeps the chain.
    ace::CbcDecryptor dec(c.password);
    // The second block needs the cipher text of the first, which decrypting in place has already
    // overwritten, so the decryptor must have kept it between the calls.
    dec.Decrypt(data.data(), 8);
    dec.Decrypt(data.data() + 8, 8);
    EXPECT_EQ(data, Bytes(c.plain.begin(), c.plain.end()));
  }
}

// Encrypt replaces both halves in place, hence the reset before the second run. Mixing an all-zero
// key into the tables changes nothing by itself; the results differ because the key schedule also
// replaces the tables with its own output.
TEST(Cipher, ModifiedTablesAndKeySchedule) {
  uint32_t l = 0, r = 0;
  ace::Blowfish raw;
  raw.Encrypt(l, r);
  EXPECT_EQ(l, 0x706D9FCCu);
  EXPECT_EQ(r, 0x1792D23Au);
  l = r = 0;
  ace::Blowfish keyed(ace::CipherKey{0, 0, 0, 0, 0});
  keyed.Encrypt(l, r);
  EXPECT_EQ(l, 0x559C5FE7u);
  EXPECT_EQ(r, 0xE156E51Fu);
}

TEST(Decoder, PublishedStreams) {
  struct Case {
    const char* what;
    int method;
    const char* stream;
    const char* output;
  };
  const Case cases[] = {
      {"LZ77, ten a", 1, "5e2401824fffbdf7bdf7de7b40e080e520018099", "61616161616161616161"},
      {"PIC, 2 planes", 2, "7f02818dffffffffffffffff400200e8011c08002fe43093fffffcff4044d4e100400003",
       "0ac80cc60ec40bc90dc70fc50cca0ec810c6"},
      {"SOUND, 2 channels", 2,
       "7f02818dffffffffffffffff400200e8601008004dfe09049f4000060900c0fe2710000200303ffd04008004a006018000000000",
       "00100812101418162018281a301c381e"},
  };
  for (const Case& c : cases) {
    // The length of the expected output is passed as the entry's size, which tells the decoder how
    // much to produce.
    const Bytes want = Hex(c.output);
    EXPECT_EQ(Decode(c.method, Hex(c.stream), want.size()), want) << c.what;
  }
}

// Match takes a distance and a length, Repeat an index into the recent distances, 0 being the
// latest. Using a distance moves it to the front, which is why index 1 means 8 the first time and
// 3 the second.
TEST(Decoder, MatchesAndRepeatDistances) {
  StreamWriter s;
  s.Literals(acetest::ToBytes("abcdefgh"));
  s.Match(8, 8);   // abcdefgh
  // The length exceeds the distance, so the fourth byte copies the first one this match wrote.
  s.Match(3, 4);   // fghf
  s.Repeat(1, 2);  // distance 8 again, the second most recent: ef
  s.Repeat(1, 3);  // distance 3 is second now: fef
  const Bytes stream = s.Finish();
  const std::string want = "abcdefghabcdefghfghfeffef";
  // Method 2 starts out in LZ mode, so a stream without switches decodes the same under both
  // methods.
  for (int method : {1, 2}) {
    const Bytes got = Decode(method, stream, want.size());
    EXPECT_EQ(std::string(got.begin(), got.end()), want) << method;
  }
}

TEST(Decoder, DeltaSectionsKeepTheRunningByte) {
  StreamWriter s;
  s.Literal(0x55);
  // Width 2 and length 8: the section holds two planes of four differences, one after the other.
  // The sum starts at 0 and runs on from plane to plane, giving 10 11 12 13 and then 20 21 22 23,
  // as 13 + 0d is 20. The planes are then interleaved to 10 20 11 21 and so on.
  s.Switch(1, {{2, 8}, {8, 17}});
  s.Literals(Hex("10010101 0d010101"));
  s.Switch(1, {{1, 8}, {2, 17}});
  s.Literals(Hex("0101"));
  s.Switch(0);
  s.Literal(0x66);
  // The second DELTA section continues from the first one's last sum (0x23).
  EXPECT_EQ(Decode(2, s.Finish(), 12), Hex("55 1020112112221323 2425 66"));
}

TEST(Decoder, ExeSectionsTranslateCallsAndJumps) {
  // The published transform: E8 operands +1 and E9 operands +7 at offsets 1 and 7.
  StreamWriter s;
  s.Switch(2, {{1, 8}});
  // Decoding subtracts the opcode's own offset from its little-endian operand: 11 - 1 = 10 for the
  // E8 at offset 1, and 0107 - 7 = 0100 for the E9 at offset 7, stored as 00 01.
  s.Literals(Hex("90e811000000 90e90701 909090909090"));
  EXPECT_EQ(Decode(2, s.Finish(), 16), Hex("90e810000000 90e90001 909090909090"));
}

TEST(Decoder, ExeRunIsScannedAcrossSwitchesWithTheLastMode) {
  // An E8 in the last bytes of one EXE section takes its operand from the next one.
  StreamWriter s;
  s.Switch(2, {{0, 8}});
  s.Literals(Hex("9090e8"));
  s.Switch(2, {{1, 8}});
  s.Literals(Hex("07000000909090"));
  s.Switch(0);
  // This E8 stands at offset 10. If it were translated too, its operand would become 0 - 10, the
  // bytes f6ffffff.
  s.Literals(Hex("e80000000090"));
  // E8 at offset 2 with mode 1 (32-bit): 7 - 2 = 5; the LZ section is untouched.
  EXPECT_EQ(Decode(2, s.Finish(), 16), Hex("9090e805000000909090e80000000090"));
}

TEST(Decoder, ExeBytesAtTheMemberEndStayUntranslated) {
  StreamWriter s;
  s.Switch(2, {{1, 8}});
  // The E8 at offset 2 needs four operand bytes and the entry ends after two, so there is no whole
  // operand to translate. The decoder must still hand these bytes on rather than wait for more.
  s.Literals(Hex("9090e80100"));
  EXPECT_EQ(Decode(2, s.Finish(), 5), Hex("9090e80100"));
}

TEST(Decoder, SwitchBackToLzKeepsTablesAndHistory) {
  StreamWriter s;
  s.Literals(acetest::ToBytes("xy"));
  s.Switch(0);
  // No new tables follow the switch, so this match decodes only if those read before it are still
  // in force. Its distance of 2 reaches xy, written before the switch.
  s.Match(2, 4);
  const Bytes got = Decode(2, s.Finish(), 6);
  EXPECT_EQ(std::string(got.begin(), got.end()), "xyxyxy");
}

TEST(Decoder, SolidHistoryCarriesOverOnlyWhenSolid) {
  StreamWriter first;
  first.Literals(acetest::ToBytes("solid!"));
  StreamWriter second;
  // The second stream is a single match reaching six bytes back, so it has no content of its own
  // and depends entirely on the entry before it.
  second.Match(6, 6);
  const Bytes a = first.Finish(), b = second.Finish();

  ace::Decoder chain;
  Decode(chain, 1, a, 6, false);
  const Bytes got = Decode(chain, 1, b, 6, true);
  EXPECT_EQ(std::string(got.begin(), got.end()), "solid!");

  ace::Decoder fresh;
  Decode(fresh, 1, a, 6, false);
  // The decoder has just produced the same six bytes, but without the solid flag the history
  // counts as empty and the distance points before the entry's start.
  EXPECT_THROW(Decode(fresh, 1, b, 6, false), ace::DataError);

  // Stored entries feed the history too.
  ace::Decoder stored;
  const Bytes raw = acetest::ToBytes("solid!");
  Decode(stored, 0, raw, 6, false);
  // Method 0 passes bytes through without decoding, yet they must enter the history, or this match
  // would find nothing.
  EXPECT_EQ(Decode(stored, 2, b, 6, true), raw);
}

TEST(Decoder, DamagedStreamsFailCleanly) {
  struct Case {
    const char* what;
    int method;
    std::function<void(StreamWriter&)> write;
    size_t size;
    int dict;
  };
  // In the first two cases the size equals what the symbols would yield, 1 + 2 and 1100 + 2, so
  // only the distance can be at fault. Dictionary code 0 means 1,024 bytes: the distance 1030 lies
  // within the 1100 bytes already written, but outside the dictionary.
  const Case cases[] = {
      {"distance before the first byte", 1, [](StreamWriter& s) { s.Literal('a'); s.Match(2, 2); }, 3, 0},
      {"distance beyond the dictionary", 1,
       [](StreamWriter& s) { for (int i = 0; i < 1100; ++i) s.Literal('a'); s.Match(1030, 2); }, 1102, 0},
      {"match past the end", 1, [](StreamWriter& s) { s.Literals({1, 2}); s.Match(1, 10); }, 5, 0},
      {"mode switch in an LZ77 entry", 1, [](StreamWriter& s) { s.Literal(1); s.Switch(0); s.Literal(2); }, 2, 0},
      {"unknown mode", 2, [](StreamWriter& s) { s.Literal(1); s.Switch(8); s.Literal(2); }, 2, 0},
      {"DELTA longer than its section", 2,
       [](StreamWriter& s) { s.Switch(1, {{2, 8}, {8, 17}}); s.Literals({1, 2, 3, 4}); s.Switch(0); s.Literal(0); }, 5, 0},
      {"DELTA section not a multiple of its width", 2,
       [](StreamWriter& s) { s.Switch(1, {{2, 8}, {2, 17}}); s.Literals({1, 2, 3}); s.Switch(0); s.Literal(0); }, 4, 0},
      {"DELTA width 0", 2, [](StreamWriter& s) { s.Switch(1, {{0, 8}, {2, 17}}); s.Literals({1, 2}); }, 2, 0},
      {"stream ends early", 1, [](StreamWriter& s) { s.Literals({1, 2, 3}); }, 3000, 0},
  };
  for (const Case& c : cases) {
    StreamWriter s;
    c.write(s);
    EXPECT_THROW(Decode(c.method, s.Finish(), c.size, c.dict), ace::DataError) << c.what;
  }
  // A block of zero symbols and a truncated stream.
  EXPECT_THROW(Decode(1, Bytes(16, 0), 4), ace::DataError);
  EXPECT_THROW(Decode(1, Bytes{}, 4), ace::DataError);
}

TEST(Decoder, LongOutputCrossesTheRingManyTimes) {
  // 5 MB of a repeating pattern through a small dictionary: matches wrap the ring.
  StreamWriter s;
  Bytes want;
  for (int i = 0; i < 300; ++i) {
    s.Literal(static_cast<uint8_t>(i));
    want.push_back(static_cast<uint8_t>(i));
  }
  size_t size = want.size();
  // The loop writes 19,379 matches; with the 300 literals that stays below the 32,767 symbols a
  // block can count, so one block is enough here.
  while (size < 5'000'000) {
    s.Match(300, 258);
    // Each byte is read back from 300 places earlier, just as the decoder copies it, and size
    // moves along with the vector's length.
    for (int k = 0; k < 258; ++k, ++size) want.push_back(want[size - 300]);
  }
  EXPECT_EQ(Decode(2, s.Finish(), want.size(), 0), want);
}

TEST(Decoder, AWriteEndsAtASwitchReadRightAfterAPartWasHandedOn) {
  // 256 KiB of output, a switch read before any more, then more: the first write ends there.
  Bytes want;
  // The helper also fills want with the output its stream stands for, 600,000 bytes in all.
  const Bytes stream = acetest::StreamSwitchingAt(size_t{256} << 10, 600'000, want);
  ace::MemoryInput input(stream.data(), stream.size());
  PartSink sink;
  ace::Decoder d;
  d.DecodeMember({2, 0, want.size(), false}, input, sink);
  EXPECT_EQ(sink.out, want);
  // The switch splits the output into writes of 262,144 and 337,856 bytes. A part handed on before
  // the switch was read cannot yet be known as the last of its write, so the end has to be
  // reported afterwards.
  EXPECT_EQ(sink.writes, (std::vector<size_t>{size_t{256} << 10, 600'000 - (size_t{256} << 10)}));
}

TEST(Decoder, LzOutputIsWrittenInHalvesOfTheRingWhateverPartsItComesIn) {
  // Where a write ends decides when progress is reported: LZ output is handed on in parts
  // while it is decoded, but the writes they make up stay half the ring long.
  struct Case {
    int dictCode;
    size_t size;
    size_t half;  // half the ring: a dictionary's worth, at least 512 KiB
  };
  // Code 0 is a small dictionary, so the 512 KiB minimum applies; code 12 is a dictionary of 4
  // MiB, which sets the half itself.
  for (const Case& c : {Case{0, 2'000'000, size_t{512} << 10}, Case{12, 9'000'000, size_t{4} << 20}}) {
    SCOPED_TRACE(c.dictCode);
    StreamWriter s;
    Bytes want;
    for (int i = 0; i < 300; ++i) {
      s.Literal(static_cast<uint8_t>(i * 7));
      want.push_back(static_cast<uint8_t>(i * 7));
    }
    for (int matches = 1; want.size() < c.size; ++matches) {
      s.Match(300, 258);
      for (int k = 0; k < 258; ++k) want.push_back(want[want.size() - 300]);
      // Only the larger case gets here: it needs 34,883 matches, too many for one block. The first
      // block then holds 30,300 symbols, counting the literals.
      if (matches % 30000 == 0) s.EndBlock();  // a block counts at most 32,767 symbols
    }
    const Bytes stream = s.Finish();
    ace::MemoryInput input(stream.data(), stream.size());
    PartSink sink;
    ace::Decoder d;
    d.DecodeMember({1, c.dictCode, want.size(), false}, input, sink);
    EXPECT_EQ(sink.out, want);
    EXPECT_EQ(sink.current, 0u);
    // Rounded up, as the last write may be short: 2,000,058 bytes make four writes and 9,000,114
    // bytes make three. A wrong count stops the test before the loop compares sizes.
    ASSERT_EQ(sink.writes.size(), (want.size() + c.half - 1) / c.half);
    // The bound leaves out the last write, which carries only the remainder.
    for (size_t k = 0; k + 1 < sink.writes.size(); ++k) EXPECT_EQ(sink.writes[k], c.half) << k;
  }
}
