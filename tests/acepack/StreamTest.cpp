// Bit packing, table transmission, block layout and comments, against the format's
// published vectors and against our reader's decoders.
#include <gtest/gtest.h>

#include <string>

#include "platform/acelib/core/Comment.h"
#include "platform/acelib/writer/BitWriter.h"
#include "platform/acelib/writer/BlockCoder.h"
#include "platform/acelib/writer/CommentEncoder.h"

namespace ace::writer {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(BitWriter, PacksMostSignificantBitFirstIntoLittleEndianWords) {
  BitWriter w;
  w.Put(1, 1);
  w.Put(0x7F, 9);
  w.Put(0xABCDE, 20);
  w.Put(0x3, 3);
  EXPECT_EQ(w.BitCount(), 33u);
  // 1 001111111 10101011110011011110 01 | 1: the first word, then one bit padded.
  const Bytes out = w.Finish();
  ASSERT_EQ(out.size(), 8u);  // padded to whole words
  const uint32_t first = out[0] | out[1] << 8 | out[2] << 16 | uint32_t{out[3]} << 24;
  EXPECT_EQ(first, 0x9FEAF379u);
  const uint32_t second = out[4] | out[5] << 8 | out[6] << 16 | uint32_t{out[7]} << 24;
  EXPECT_EQ(second, 0x80000000u);
}

TEST(BlockCoder, ReproducesThePublishedStreamOfTenBytes) {
  // Ten 'a': the literal, then a new match with distance value 0 and length 9
  // (length symbol 7). Table lengths, width codes and block count are all determined.
  BlockCoder coder;
  coder.Literal('a');
  coder.Match(260, 0, 0, 7);
  const Bytes expected = {0x5e, 0x24, 0x01, 0x82, 0x4f, 0xff, 0xbd, 0xf7, 0xbd, 0xf7,
                          0xde, 0x7b, 0x40, 0xe0, 0x80, 0xe5, 0x20, 0x01, 0x80, 0x99};
  EXPECT_EQ(coder.Finish(), expected);
}

TEST(CommentEncoder, OurReaderDecodesTheText) {
  const std::string texts[] = {
      "a",
      "ab",
      "Demo payload\r\nbuilt by acepack\r\n",
      std::string(5000, '=') + "\r\n" + "repeat repeat repeat repeat, and a line: the end.",
      std::string(kMaxCommentLength, 'x'),
  };
  for (const std::string& text : texts) {
    const Bytes packed = EncodeComment(text);
    EXPECT_EQ(packed.size() % 4, 0u);
    EXPECT_EQ(ace::DecodeComment(std::string(packed.begin(), packed.end())), text) << text.substr(0, 40);
  }
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  all += all;
  EXPECT_EQ(ace::DecodeComment([&] {
              const Bytes p = EncodeComment(all);
              return std::string(p.begin(), p.end());
            }()),
            all);
}

}  // namespace
}  // namespace ace::writer
