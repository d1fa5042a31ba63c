/*
 * Makes the inputs of the acepack tests and judges what comes out. Seeded generators fill the
 * entries, and RoundTripCases pairs entry lists with writer options. Finished volumes are run
 * through our reader from memory, written to disk for unace, or listed header by header with Walk.
 * Reader runs and CompareTree answer with a text that is empty when nothing was wrong, so a failed
 * comparison with "" shows the reason. The generators keep no state between calls: equal arguments
 * give equal bytes.
 */
#include "tests/acepack/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/acelib/core/ArchiveReader.h"
#include "platform/acelib/core/Comment.h"
#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/core/Extraction.h"
#include "platform/acelib/core/Volumes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace acepack_test {

namespace aw = ace::writer;

namespace {

// A xorshift step: updates the caller's state and returns it as the draw. Zero maps to zero, so a
// state of 0 would repeat for ever; Seed supplies the start value.
uint32_t Next(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// The multiplier is odd, so different seeds give different start states, and the added constant
// keeps seed 0 away from the state 0 that Next cannot leave.
uint32_t Seed(uint32_t seed) { return seed * 2654435761u + 0x9E3779B9u; }

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
uint64_t U64(const uint8_t* p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }

// Kinds have no names of their own; their place in the enumeration is enough to look one up.
std::string Shown(ace::ErrorKind kind) { return "kind #" + std::to_string(static_cast<int>(kind)); }

// Gathers a run's failures as lines of text. Start, progress and existing-file calls get kYes and
// leave no trace; failed checksums, password requests and errors each add a line.
class CollectingListener final : public ace::Listener {
 public:
  std::string problems;

  ace::Answer VolumeStart(unsigned, const std::string&) override { return ace::Answer::kYes; }
  ace::Answer EntryStart(const ace::FileHeader&) override { return ace::Answer::kYes; }
  ace::Answer Progress(const ace::FileHeader&, uint64_t, uint64_t) override { return ace::Answer::kYes; }
  ace::Answer CrcChecked(const ace::FileHeader& e, bool ok) override {
    if (!ok) Note("checksum failed: " + e.name);
    return ace::Answer::kYes;
  }
  // RunReader hands over the password in the options, so being asked for one counts as a problem.
  // The string is left untouched.
  ace::Answer AskEncrypted(const ace::FileHeader& e, std::string*) override {
    Note("asked for a password: " + e.name);
    return ace::Answer::kCancel;
  }
  ace::Answer AskExists(const ace::FileHeader&, bool) override { return ace::Answer::kYes; }
  ace::Answer GlobalError(ace::ErrorKind kind) override { return Note("global error " + Shown(kind)); }
  ace::Answer ArchiveError(ace::ErrorKind kind, const std::string& v) override {
    return Note("archive error " + Shown(kind) + " in " + v);
  }
  ace::Answer EntryError(ace::ErrorKind kind, const ace::FileHeader& e) override {
    return Note("entry error " + Shown(kind) + ": " + e.name);
  }
  ace::Answer RealFileError(ace::ErrorKind kind, const std::string& name) override {
    return Note("file error " + Shown(kind) + ": " + name);
  }

 private:
  ace::Answer Note(const std::string& what) {
    problems += what + "\n";
    return ace::Answer::kNo;
  }
};

// Runs one operation on volumes held in memory and returns the listener's lines, plus one more if
// the run itself ended with an error kind. Empty means neither happened.
std::string RunReader(const std::vector<Bytes>& volumes, ace::Operation operation, const fs::path& destination,
                      const std::string& password) {
  ace::RunOptions options;
  options.password = password;
  options.operation = operation;
  options.destination = destination.string();
  CollectingListener listener;
  if (const ace::RunEnd end = ace::Run(ace::MemoryVolumes(volumes, "test.ace"), options, listener))
    listener.problems += "run ended with " + Shown(*end) + "\n";
  return listener.problems;
}

// Variants of one text, as a folder of similar sources would be.
std::vector<aw::Entry> SimilarFiles(unsigned count, size_t size) {
  std::vector<aw::Entry> entries = {Folder("src")};
  const Bytes base = Text(size, 7);
  for (unsigned k = 0; k < count; ++k) {
    Bytes b = base;
    uint32_t s = Seed(k + 100);
    for (int edit = 0; edit < 20; ++edit) b[Next(s) % b.size()] = static_cast<uint8_t>('A' + Next(s) % 26);
    // Lengths differ by 13: of 12 files of 6000 bytes the last has 6000 - 11 * 13 = 5857. The size
    // must not be below 13 * (count - 1), or the unsigned subtraction wraps.
    b.resize(size - k * 13);
    entries.push_back(File("src/file" + std::to_string(k) + ".txt", b));
  }
  return entries;
}

aw::Options With(int level, int bits = aw::kDefaultDictionaryBits) {
  aw::Options o;
  o.level = level;
  o.dictionaryBits = bits;
  return o;
}

}  // namespace

// Appends words and separators until the size is reached, then cuts, so the last word may be
// partial and a shorter text is a prefix of a longer one with the same seed.
Bytes Text(size_t size, uint32_t seed) {
  static const char* const kWords[] = {
      "the",     "archive", "volume", "install", "folder", "music",  "starfield", "window", "of",     "and",
      "to",      "a",       "in",     "is",      "that",   "with",   "extract",   "header", "pixel",  "frame",
      "surface", "dot",     "logo",   "text",    "page",   "scroll", "progress",  "error",  "report", "complete"};
  uint32_t s = Seed(seed);
  Bytes out;
  out.reserve(size);
  while (out.size() < size) {
    const char* w = kWords[Next(s) % std::size(kWords)];
    out.insert(out.end(), w, w + std::char_traits<char>::length(w));
    const uint32_t r = Next(s) % 16;
    out.push_back(r == 0 ? '\n' : r == 1 ? ',' : r == 2 ? '.' : ' ');
  }
  out.resize(size);
  return out;
}

Bytes Records(size_t size, uint32_t seed) {
  // Machine-code-like: short instruction sequences with relative calls (E8) into a few
  // routines, whose operands therefore change with the position, and padding.
  uint32_t s = Seed(seed);
  Bytes out;
  // Room for the overshoot before the cut: one routine takes at most 8 + 4 * 8 + 2 + 11 = 53
  // bytes.
  out.reserve(size + 64);
  const uint32_t routines[] = {0x400, 0x1230, 0x2000, 0x3A10, 0x5550, 0x8000};
  while (out.size() < size) {
    const uint8_t prologue[] = {0x55, 0x48, 0x89, 0xE5, 0x48, 0x83, 0xEC, static_cast<uint8_t>(8 * (Next(s) % 6))};
    out.insert(out.end(), prologue, prologue + sizeof prologue);
    for (uint32_t calls = 1 + Next(s) % 4; calls > 0; --calls) {
      const uint8_t load[] = {0x8B, 0x45, static_cast<uint8_t>(0xF0 + 4 * (Next(s) % 4))};
      out.insert(out.end(), load, load + sizeof load);
      const uint32_t target = routines[Next(s) % std::size(routines)];
      // The operand counts from the end of the five-byte call, and out.size() is still the
      // opcode's position here. A call to 0x400 stores 0x2FB at position 0x100 but 0x1FB at 0x200.
      // Backward calls wrap modulo 2^32, which gives the two's complement form x86 expects.
      const uint32_t operand = target - static_cast<uint32_t>(out.size() + 5);
      out.push_back(0xE8);
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(operand >> (8 * k)));
    }
    const uint8_t epilogue[] = {0xC9, 0xC3};
    out.insert(out.end(), epilogue, epilogue + sizeof epilogue);
    if (Next(s) % 4 == 0) out.insert(out.end(), Next(s) % 12, 0x90);
  }
  out.resize(size);
  return out;
}

Bytes Noise(size_t size, uint32_t seed) {
  uint32_t s = Seed(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<uint8_t>(Next(s) >> 11);
  return out;
}

Bytes Samples(size_t size, uint32_t seed) {
  uint32_t s = Seed(seed);
  Bytes out;
  out.reserve(size + 4);
  // Two slow waves per channel (integer steps keep it deterministic everywhere) plus a
  // little noise.
  int32_t left = 0, leftStep = 180, right = 0, rightStep = -150;
  while (out.size() < size) {
    // The step always moves against the sign of the level, so the level swings about zero. From 0
    // and step 180 the left channel takes steps 181, 180 and so on down to 0, peaks at 181 * 182 /
    // 2 = 16471 and is back at its start after 724 frames; the right one peaks at 11325. Even with
    // noise of -32 to 31 added, both fit int16_t.
    leftStep += left > 0 ? -1 : 1;
    rightStep += right > 0 ? -1 : 1;
    left += leftStep;
    right += rightStep;
    const auto l = static_cast<int16_t>(left + static_cast<int32_t>(Next(s) % 64) - 32);
    const auto r = static_cast<int16_t>(right + static_cast<int32_t>(Next(s) % 64) - 32);
    for (int16_t v : {l, r}) {
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
  }
  out.resize(size);
  return out;
}

Bytes Pixels(size_t size, uint32_t seed) {
  uint32_t s = Seed(seed);
  Bytes out;
  out.reserve(size + 3);
  // Rows of 317 three-byte pixels, so the pixel above lies 951 bytes back. Each channel is a
  // gradient plus 0 to 4 of noise, cut to eight bits: p = 318 gives x = 1, y = 1 and the bases 2,
  // 2 and 3.
  for (size_t p = 0; out.size() < size; ++p) {
    const size_t x = p % 317, y = p / 317;
    out.push_back(static_cast<uint8_t>(x + y + Next(s) % 5));
    out.push_back(static_cast<uint8_t>(2 * x + Next(s) % 5));
    out.push_back(static_cast<uint8_t>(3 * y + Next(s) % 5));
  }
  out.resize(size);
  return out;
}

aw::Entry File(std::string name, Bytes data, uint32_t time) {
  aw::Entry e;
  e.name = std::move(name);
  e.data = std::move(data);
  e.time = time;
  return e;
}

aw::Entry Folder(std::string name, uint32_t time) {
  aw::Entry e;
  e.name = std::move(name);
  e.folder = true;
  e.time = time;
  return e;
}

std::vector<aw::Entry> MixedTree() {
  return {
      Folder("docs"),
      Folder("docs/deep"),
      Folder("docs/deep/er"),
      Folder("empty folder"),
      Folder("bin"),
      File("readme.txt", Text(30000, 1)),
      File("docs/deep/er/notes.txt", Text(5000, 2)),
      File("docs/deep/empty.dat", {}),
      File("bin/tool.bin", Records(40000, 3)),
      File("bin/noise.bin", Noise(8000, 4)),
      File("empty.txt", {}),
      File("one.txt", {'x'}),
      File("bin/zeros.bin", Bytes(20000, 0)),
  };
}

TempDir::TempDir() : path_(testsupport::MakeTempFolder("acepack-test")) {}

TempDir::~TempDir() {
  // The error_code form reports a failure in ec instead of throwing; an exception leaving a
  // destructor would end the test program.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

// Binary mode keeps line ends as they are on Windows. A file that cannot be opened reads as empty,
// which is why CompareTree first checks that it exists.
Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const Bytes& data) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

fs::path WriteVolumes(const fs::path& folder, const std::string& name, const std::vector<Bytes>& volumes) {
  const fs::path first = folder / name;
  for (unsigned k = 0; k < volumes.size(); ++k) WriteFile(aw::VolumeName(first, k), volumes[k]);
  return first;
}

// Checks both directions: each entry must exist with its contents, then nothing else may lie in
// the folder. Returns the first difference found. Times and attributes are not compared.
std::string CompareTree(const fs::path& folder, const std::vector<aw::Entry>& entries) {
  std::set<std::string> expected;
  // Entry names must be relative: docs/deep/er/notes.txt adds docs/deep/er, docs/deep and docs,
  // then the empty parent ends the inner loop. A root path is its own parent and would never end
  // it.
  for (const aw::Entry& e : entries) {
    // Folders of entries are created for them even without entries of their own.
    for (fs::path parent = fs::path(e.name).parent_path(); !parent.empty(); parent = parent.parent_path())
      expected.insert(parent.generic_string());
    expected.insert(e.name);
    const fs::path p = folder / e.name;
    if (e.folder) {
      if (!fs::is_directory(p)) return "missing folder " + e.name;
      continue;
    }
    if (!fs::is_regular_file(p)) return "missing file " + e.name;
    // An entry with a source takes its contents from that file, not from data. Either way the
    // conditional yields a temporary, which the reference keeps alive for the comparison.
    const Bytes& want = e.source.empty() ? e.data : ReadFile(e.source);
    if (ReadFile(p) != want) return "different contents in " + e.name;
  }
  for (const auto& it : fs::recursive_directory_iterator(folder)) {
    const std::string rel = fs::relative(it.path(), folder).generic_string();
    if (!expected.count(rel)) return "unexpected " + rel;
  }
  return "";
}

// Steps from header to header by the sizes they state, through all volumes in order. A member
// split over volumes appears once per volume, with that volume's part of the data. Broken
// structure is a non-fatal test failure that ends the walk, so the caller still gets the headers
// found until then.
std::vector<Header> Walk(const std::vector<Bytes>& volumes) {
  std::vector<Header> headers;
  for (unsigned v = 0; v < volumes.size(); ++v) {
    const Bytes& b = volumes[v];
    size_t at = 0;
    while (at < b.size()) {
      // Seven bytes cover what is read before the type is known: checksum, size, type and flags.
      // The subtraction cannot wrap, as at is below b.size() here.
      if (b.size() - at < 7) {
        ADD_FAILURE() << "volume " << v << ": truncated header at " << at;
        return headers;
      }
      const uint8_t* p = b.data() + at;
      // The size counts from byte 4, after the checksum and the size field, hence the 4 + size
      // below.
      const size_t size = U16(p + 2);
      if (at + 4 + size > b.size()) {
        ADD_FAILURE() << "volume " << v << ": header past the end at " << at;
        return headers;
      }
      Header h;
      h.volume = v;
      h.type = p[4];
      h.flags = U16(p + 5);
      // The header stores only the low 16 bits of the CRC, taken over the bytes the size counts. A
      // mismatch is left for the caller to judge.
      h.crcOk = U16(p) == (ace::Crc32(p + 4, size) & 0xFFFF);
      size_t next = at + 4 + size;
      if (h.type == 0) {
        h.versionToExtract = p[14];
        h.volumeNumber = p[17];
        h.time = U32(p + 18);
      } else if (h.type == 1 || h.type == 3) {
        // Type 3 holds its two sizes in 8 bytes each instead of 4, which moves the fields after
        // them by 8: the name starts at 35 in type 1 and at 43 in type 3.
        const size_t w = h.type == 3 ? 8 : 0;
        h.packedSize = h.type == 3 ? U64(p + 7) : U32(p + 7);
        h.originalSize = h.type == 3 ? U64(p + 15) : U32(p + 11);
        h.time = U32(p + 15 + w);
        h.attributes = U32(p + 19 + w);
        h.crc = U32(p + 23 + w);
        h.compression = p[27 + w];
        h.quality = p[28 + w];
        h.parameters = U16(p + 29 + w);
        const size_t nameSize = U16(p + 33 + w);
        h.name.assign(reinterpret_cast<const char*>(p + 35 + w), nameSize);
        if (next + h.packedSize > b.size()) {
          ADD_FAILURE() << "volume " << v << ": data of " << h.name << " past the end";
          return headers;
        }
        h.data.assign(b.begin() + static_cast<std::ptrdiff_t>(next),
                      b.begin() + static_cast<std::ptrdiff_t>(next + h.packedSize));
        next += h.packedSize;
      } else {
        ADD_FAILURE() << "volume " << v << ": unexpected header type " << int{h.type};
        return headers;
      }
      headers.push_back(std::move(h));
      at = next;
    }
  }
  return headers;
}

std::string TestWithReader(const std::vector<Bytes>& volumes, const std::string& password) {
  return RunReader(volumes, ace::Operation::kTest, {}, password);
}

std::string ExtractWithReader(const std::vector<Bytes>& volumes, const fs::path& destination,
                              const std::string& password) {
  return RunReader(volumes, ace::Operation::kExtract, destination, password);
}

std::string MainCommentWithReader(const std::vector<Bytes>& volumes) {
  ace::ArchiveReader reader(ace::MemoryVolumes(volumes, "test.ace"), nullptr);
  reader.Open();
  return ace::DecodeComment(reader.Main().comment);
}

// The reference reader is a Linux program; a Windows build has nothing to compare with.
bool UnaceAvailable() {
#ifdef _WIN32
  return false;
#else
  return fs::exists("/usr/bin/unace");
#endif
}

// There is no destination argument: extracted files land in the working folder, so callers choose
// the place with it. The password follows -p in the same argument, spaces included. Both output
// streams are joined so that a test can search one text.
ProcessResult RunUnace(const std::string& command, const fs::path& archive, const fs::path& workingFolder,
                       const std::string& password) {
  std::vector<std::string> argv = {"/usr/bin/unace", command, "-y"};
  if (!password.empty()) argv.push_back("-p" + password);
  argv.push_back(archive.string());
  const testsupport::ProgramRun run = testsupport::RunProgram(argv, workingFolder.string());
  return {run.status, run.out + run.err};
}

// Options are copied into each case, so one object can be changed and used again for the next.
// Entries are given as functions and built only when a test asks for them. A fourth value, where
// given, is the volume count SetUp insists on.
std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  cases.push_back({"Stored", With(0), MixedTree});
  for (int level = 1; level <= 5; ++level) cases.push_back({"Level" + std::to_string(level), With(level), MixedTree});
  // The dictionary is a power of two: 10 bits are 1 KiB, far below the 40000-byte member, and 22
  // bits are 4 MiB, more than the whole tree.
  cases.push_back({"Dictionary1K", With(3, 10), MixedTree});
  cases.push_back({"Dictionary4M", With(5, 22), MixedTree});
  // Repeats exactly one 32 KiB window back, and just beyond it.
  cases.push_back({"MatchesAtWindowEdge", With(4, 15), [] {
                     Bytes b = Noise(32768, 9);
                     // Copied first, because a vector must not insert a range of its own elements.
                     const Bytes again = b;
                     b.insert(b.end(), again.begin(), again.end());
                     // This one byte makes the next distance 32769: the bytes from 65537 on repeat
                     // those from 32768 on.
                     b.push_back(1);
                     b.insert(b.end(), again.begin(), again.begin() + 5000);
                     return std::vector<aw::Entry>{File("edge.bin", b)};
                   }});
  cases.push_back({"LongRunsFastest", With(1), [] {
                     Bytes b(200000, 0);
                     const Bytes t = Text(3000, 5);
                     b.insert(b.end(), t.begin(), t.end());
                     b.insert(b.end(), 70000, 'z');
                     return std::vector<aw::Entry>{File("runs.bin", b)};
                   }});
  aw::Options solidStored = With(0);
  solidStored.solid = true;
  cases.push_back({"SolidStored", solidStored, MixedTree});
  aw::Options solid = With(3);
  solid.solid = true;
  cases.push_back({"SolidNormal", solid, [] { return SimilarFiles(12, 6000); }});
  aw::Options solidBest = With(5, 15);
  solidBest.solid = true;
  cases.push_back({"SolidBestSmallWindow", solidBest, [] {
                     auto entries = SimilarFiles(10, 9000);
                     auto mixed = MixedTree();
                     entries.insert(entries.end(), mixed.begin(), mixed.end());
                     return entries;
                   }});
  aw::Options commented = With(3);
  commented.comment = "Demo payload\r\nbuilt by acepack -- acepack -- acepack\r\n";
  cases.push_back({"MainComment", commented, MixedTree});
  cases.push_back({"NoEntries", With(3), [] { return std::vector<aw::Entry>{}; }});

  // The blocked method: x86 code (an opcode right at the end forces the EXE section to
  // end early), sound and pictures across several DELTA blocks, sizes that leave a tail
  // no record width divides, and plain members in between.
  const auto filtered = [] {
    Bytes code = Records(30000, 31);
    // In 30000 bytes this opcode sits at 29997 with two bytes after it, too few for a four-byte
    // operand. The E9 at 29993 has its operand in 29994 to 29997, which includes this E8.
    code[code.size() - 3] = 0xE8;
    code[code.size() - 7] = 0xE9;
    Bytes textThenSound = Text(20000, 32);
    const Bytes sound = Samples(90001, 33);
    textThenSound.insert(textThenSound.end(), sound.begin(), sound.end());
    return std::vector<aw::Entry>{
        File("code.exe", code),          File("clean.dll", Records(20000, 34)),
        File("sound.raw", Samples(150000, 35)), File("picture.raw", Pixels(100001, 36)),
        File("mixed.bin", textThenSound), File("readme.txt", Text(8000, 37)),
        File("small.exe", Records(3000, 38)),
    };
  };
  aw::Options blocked = With(3);
  blocked.blocked = true;
  cases.push_back({"BlockedFilters", blocked, filtered});
  aw::Options blockedSolid = With(5, 18);
  blockedSolid.blocked = true;
  blockedSolid.solid = true;
  cases.push_back({"BlockedSolid", blockedSolid, [filtered] {
                     auto entries = filtered();
                     // Fixed seeds make the second list equal to the first, so the copies repeat
                     // earlier members of the solid archive; the prefix keeps their names
                     // distinct.
                     auto again = filtered();
                     for (auto& e : again) e.name = "copy/" + e.name;
                     entries.insert(entries.end(), again.begin(), again.end());
                     return entries;
                   }});
  // Filtered but incompressible: in a solid archive the history holds the filtered
  // bytes, so the member must stay filtered rather than fall back to stored.
  cases.push_back({"BlockedSolidIncompressible", blockedSolid, [] {
                     Bytes b = Noise(30000, 41);
                     // Plants an E8 every 300 bytes and clears the top byte of its operand, so the
                     // operand is below 2^24. The bound keeps opcode and operand inside the data.
                     for (size_t k = 0; k + 5 < b.size(); k += 300) {
                       b[k] = 0xE8;
                       b[k + 4] = 0;
                     }
                     return std::vector<aw::Entry>{File("noisy.exe", b), File("again.exe", b)};
                   }});
  aw::Options blockedVolumes = blocked;
  blockedVolumes.volumeSize = 50000;
  cases.push_back({"BlockedVolumes", blockedVolumes, filtered});

  // Stored volumes hold exactly size - main header (31) - file header (35 + 11) bytes of
  // "payload.bin" each, which makes the volume counts exact.
  constexpr uint64_t kVolume = 1024;
  constexpr size_t kPerVolume = kVolume - 31 - 46;
  aw::Options volumes = With(0);
  volumes.volumeSize = kVolume;
  // 1024 - 31 - 46 = 947 bytes fill one volume to the last byte, and one byte more needs a second.
  // Further down, 48 * 947 + 500 = 45956 bytes fill 48 volumes and leave 500 for the 49th.
  cases.push_back({"OneVolume", volumes, [] { return std::vector<aw::Entry>{File("payload.bin", Noise(kPerVolume, 11))}; }, 1});
  cases.push_back({"TwoVolumes", volumes, [] { return std::vector<aw::Entry>{File("payload.bin", Noise(kPerVolume + 1, 12))}; }, 2});
  cases.push_back({"FortyNineVolumes", volumes,
                   [] { return std::vector<aw::Entry>{File("payload.bin", Noise(48 * kPerVolume + 500, 13))}; }, 49});
  aw::Options packedVolumes = With(3);
  packedVolumes.volumeSize = 20000;
  packedVolumes.comment = "In the first volume only";
  cases.push_back({"CompressedVolumes", packedVolumes, MixedTree});
  // Many small entries and folders in small volumes: volumes must end inside entries.
  aw::Options tinyVolumes = With(3);
  tinyVolumes.solid = true;
  tinyVolumes.volumeSize = 700;
  cases.push_back({"SolidTinyVolumes", tinyVolumes, [] {
                     std::vector<aw::Entry> entries;
                     for (int k = 0; k < 40; ++k) {
                       entries.push_back(Folder("d" + std::to_string(k)));
                       // Sizes step by 37 and wrap at 300: 0 for k = 0, 296 for k = 8, 33 for k =
                       // 9. This varies where the volume ends fall.
                       entries.push_back(File("d" + std::to_string(k) + "/f.txt", Text(static_cast<size_t>(k * 37 % 300), k)));
                       entries.push_back(File("d" + std::to_string(k) + "/e", {}));
                     }
                     return entries;
                   }});

  // Encrypted members: stored ones padded to whole blocks, packed ones, solid ones whose
  // cipher chain restarts at every member, and a chain that runs on across volumes.
  aw::Options encrypted = With(0);
  encrypted.password = "secret";
  cases.push_back({"EncryptedStored", encrypted, MixedTree});
  encrypted.level = 3;
  encrypted.password = "a password of fifty bytes, the most a key takes in";
  cases.push_back({"EncryptedLevel3", encrypted, MixedTree});
  // Starts from blockedSolid, so filters, shared history, encryption and volume cuts all meet in
  // one archive.
  aw::Options encryptedSolid = blockedSolid;
  encryptedSolid.password = "1234";
  encryptedSolid.volumeSize = 30000;
  cases.push_back({"EncryptedBlockedSolidVolumes", encryptedSolid, filtered});
  return cases;
}

}  // namespace acepack_test
