// Fuzz entry point over the whole reader: the input is read as a one-volume archive
// (listed, tested, comments decoded, names checked); input that is not an archive is
// also fed to the decoder directly as one entry's packed stream, so that mutations
// reach every compression mode without passing header checksums.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/acelib/core/ByteInput.h"
#include "platform/acelib/core/Comment.h"
#include "platform/acelib/core/Decoder.h"
#include "platform/acelib/core/EntryName.h"
#include "platform/acelib/core/Errors.h"
#include "platform/acelib/core/Extraction.h"

namespace {

class NullSink final : public ace::OutputSink {
 public:
  void Write(const uint8_t* data, size_t size) override {
    if (size) last_ ^= data[size - 1];
  }
  uint8_t last_ = 0;
};

// Answers yes to everything and offers a password, like an installer would.
class FuzzListener final : public ace::Listener {
 public:
  ace::Answer VolumeStart(unsigned, const std::string&) override { return ace::Answer::kYes; }
  ace::Answer EntryStart(const ace::FileHeader& h) override {
    ace::NameProblem why;
    ace::SplitEntryName(h.name, &why);
    return ace::Answer::kYes;
  }
  ace::Answer Progress(const ace::FileHeader&, uint64_t, uint64_t) override { return ace::Answer::kYes; }
  ace::Answer CrcChecked(const ace::FileHeader&, bool) override { return ace::Answer::kYes; }
  ace::Answer AskEncrypted(const ace::FileHeader&, std::string* password) override {
    *password = "test";
    return ace::Answer::kYes;
  }
  ace::Answer AskExists(const ace::FileHeader&, bool) override { return ace::Answer::kNo; }
  ace::Answer GlobalError(ace::ErrorKind) override { return ace::Answer::kYes; }
  ace::Answer ArchiveError(ace::ErrorKind, const std::string&) override { return ace::Answer::kYes; }
  ace::Answer EntryError(ace::ErrorKind, const ace::FileHeader&) override { return ace::Answer::kYes; }
  ace::Answer RealFileError(ace::ErrorKind, const std::string&) override { return ace::Answer::kYes; }
};

void DecodeRaw(const uint8_t* data, size_t size) {
  if (size < 4) return;
  ace::MemberInfo info;
  info.method = 1 + (data[0] & 1);
  info.dictCode = data[1] & 15;
  // Keep outputs small enough for quick iterations.
  info.size = size_t{data[2]} << 8 | data[3];
  ace::MemoryInput input(data + 4, size - 4);
  ace::Decoder decoder;
  NullSink sink;
  try {
    decoder.DecodeMember(info, input, sink);
  } catch (const ace::DataError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzListener listener;
  ace::RunOptions options;
  options.operation = ace::Operation::kTest;
  ace::Run(ace::MemoryVolume(data, size, "fuzz.ace"), options, listener);

  const std::string bytes(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096));
  ace::DecodeComment(bytes);
  if (size < 14 || std::string(reinterpret_cast<const char*>(data) + 7, 7) != "**ACE**") DecodeRaw(data, size);
  return 0;
}

#ifdef ACELIB_LIBFUZZER
#include "platform/acelib/fuzz/SeedArchives.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Half of the mutants get valid header checksums, so that damage reaches the decoder.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (seed & 1) acefuzz::FixHeaderChecksums(data, size);
  return size;
}
#endif
