#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <system_error>

#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/writer/AceWriter.h"
#include "platform/acelib/writer/CommentEncoder.h"
#include "platform/acelib/writer/Filters.h"
#include "platform/acelib/writer/Headers.h"
#include "platform/acelib/writer/LzEncoder.h"
#include "platform/acelib/writer/MemberName.h"
#include "platform/acelib/writer/Volumes.h"

namespace ace::writer {
namespace {

void CheckOptions(const Options& o) {
  if (o.level < 0 || o.level > 5) throw Error("the compression level must be 0 to 5");
  if (o.dictionaryBits < kMinDictionaryBits || o.dictionaryBits > kMaxDictionaryBits)
    throw Error("the dictionary must be 2^10 to 2^22 bytes (bits 10 to 22)");
  if (o.comment.size() > kMaxCommentLength) throw Error("the comment is longer than 32767 bytes");
}

std::vector<uint8_t> ReadSource(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot open " + path.string());
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Error("cannot read " + path.string());
  return data;
}

uint64_t EntrySize(const Entry& e) {
  if (e.folder) return 0;
  if (e.source.empty()) return e.data.size();
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(e.source, ec);
  if (ec) throw Error("cannot read " + e.source.string() + ": " + ec.message());
  return size;
}

struct Packed {
  uint8_t method = compression::kStored;
  std::vector<uint8_t> bytes;
};

// Compresses a member, through the blocked method's filters where they apply, and falls
// back to storing it when that comes out no smaller.
Packed Pack(LzEncoder& encoder, const Options& options, std::span<const uint8_t> data) {
  Packed p;
  p.method = compression::kLz77;
  if (options.blocked) {
    const FilterPlan plan = PlanFilters(data);
    if (!plan.sections.empty()) {
      p.bytes = encoder.Encode(plan.bytes, options.solid, plan.sections);
      p.method = compression::kBlocked;
    }
  }
  if (p.method == compression::kLz77) p.bytes = encoder.Encode(data, options.solid);
  // Stored bytes enter a solid history as they are, while the encoder's history holds
  // what it coded, which differs after a filter: a filtered member stays coded.
  const bool keepFiltered = options.solid && p.method == compression::kBlocked;
  if (p.bytes.size() >= data.size() && !keepFiltered) p.method = compression::kStored;
  return p;
}

void Build(std::span<const Entry> entries, const Options& options, VolumeSink& sink, Summary& summary) {
  CheckOptions(options);

  std::vector<std::string> names;
  std::set<std::string> seen;
  bool wide = false;
  uint32_t newest = kDosTimeMin;
  uint64_t total = 0;
  uint64_t largest = 0;
  for (const Entry& e : entries) {
    names.push_back(StoredName(e.name));
    if (!seen.insert(names.back()).second) throw Error("the name \"" + e.name + "\" occurs twice");
    const uint64_t size = EntrySize(e);
    wide = wide || size > 0xFFFFFFFFu;
    total += size;
    largest = std::max(largest, size);
    newest = std::max(newest, e.time);
  }
  // Matches cannot reach further back than the data goes, so a smaller window serves
  // small inputs just as well and saves the encoder's memory; the archive still states
  // the dictionary asked for.
  const uint64_t reach = options.solid ? total : largest;
  unsigned windowBits = kMinDictionaryBits;
  while (windowBits < static_cast<unsigned>(options.dictionaryBits) && (uint64_t{1} << windowBits) < reach)
    ++windowBits;

  MainHeader first;
  first.flags = static_cast<uint16_t>((options.solid ? flags::kSolid : 0) |
                                      (options.volumeSize != 0 ? flags::kMultiVolume : 0));
  first.versionToExtract = wide || options.blocked ? 20 : 10;
  first.time = options.time.value_or(newest);
  if (!options.comment.empty()) first.comment = EncodeComment(options.comment);
  if (MainHeaderSize(first) - 4 > kMaxHeaderBody) throw Error("the comment does not fit in the archive header");
  const auto mainHeader = [first](unsigned index) {
    MainHeader h = first;
    h.volume = static_cast<uint8_t>(index);
    if (index > 0) h.comment.clear();  // the comment belongs to the archive, shown once
    return EncodeMainHeader(h);
  };

  VolumeLayout layout(sink, options.volumeSize, mainHeader);
  std::unique_ptr<LzEncoder> encoder;
  if (options.level > 0) encoder = std::make_unique<LzEncoder>(windowBits, LevelSettings(options.level));

  for (size_t k = 0; k < entries.size(); ++k) {
    const Entry& e = entries[k];
    FileHeader h;
    h.name = names[k];
    h.time = e.time;
    h.quality = static_cast<uint8_t>(options.level);
    h.parameters = static_cast<uint16_t>(options.dictionaryBits - kMinDictionaryBits);
    h.attributes = e.attributes != 0 ? e.attributes : e.folder ? attributes::kFolder : attributes::kArchive;
    // Readers tell folders from files by this bit alone.
    if (e.folder)
      h.attributes |= attributes::kFolder;
    else
      h.attributes &= ~attributes::kFolder;

    std::vector<uint8_t> loaded;
    if (!e.folder && !e.source.empty()) {
      loaded = ReadSource(e.source);
      if (loaded.size() > 0xFFFFFFFFu && !wide)
        throw Error(e.source.string() + " changed while being packed");
    }
    const std::span<const uint8_t> data = e.folder ? std::span<const uint8_t>() : e.source.empty() ? e.data : loaded;

    Packed packed;
    std::span<const uint8_t> out = data;
    if (!data.empty()) {
      h.originalSize = data.size();
      h.crc = Crc32(data.data(), data.size());
      if (options.solid) h.flags |= flags::kSolid;
      if (encoder) {
        packed = Pack(*encoder, options, data);
        h.compression = packed.method;
        if (packed.method != compression::kStored) out = packed.bytes;
      }
    }
    layout.Add(h, out);
    summary.originalBytes += data.size();
    summary.packedBytes += out.size();
    if (options.onEntry) options.onEntry(e, out.size());
  }
  summary.volumes = layout.Finish();
}

class MemorySink : public VolumeSink {
 public:
  void Begin(unsigned) override { volumes.emplace_back(); }
  void Write(std::span<const uint8_t> bytes) override {
    volumes.back().insert(volumes.back().end(), bytes.begin(), bytes.end());
  }
  void End() override {}

  std::vector<std::vector<uint8_t>> volumes;
};

class FileSink : public VolumeSink {
 public:
  explicit FileSink(std::filesystem::path archive) : archive_(std::move(archive)) {}
  ~FileSink() override {
    if (!kept_) Discard();
  }

  // Volumes are written under temporary names and renamed once all are complete, so a
  // failure leaves an earlier archive of the same name untouched.
  void Begin(unsigned index) override {
    const std::filesystem::path path = Partial(VolumeName(archive_, index));
    written_.push_back(path);
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) throw Error("cannot create " + path.string());
  }
  void Write(std::span<const uint8_t> bytes) override {
    file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes_ += bytes.size();
    if (!file_) throw Error("cannot write " + written_.back().string());
  }
  void End() override {
    file_.close();
    if (!file_) throw Error("cannot write " + written_.back().string());
  }

  void Keep() {
    for (unsigned index = 0; index < written_.size(); ++index) {
      std::error_code ec;
      std::filesystem::rename(written_[index], VolumeName(archive_, index), ec);
      if (ec) throw Error("cannot create " + VolumeName(archive_, index).string() + ": " + ec.message());
    }
    kept_ = true;
  }
  uint64_t Bytes() const { return bytes_; }

 private:
  void Discard() {
    if (file_.is_open()) file_.close();
    std::error_code ec;
    for (const auto& p : written_) std::filesystem::remove(p, ec);
  }

  static std::filesystem::path Partial(std::filesystem::path p) { return p += ".partial"; }

  std::filesystem::path archive_;
  std::ofstream file_;
  std::vector<std::filesystem::path> written_;
  uint64_t bytes_ = 0;
  bool kept_ = false;
};

}  // namespace

std::filesystem::path VolumeName(const std::filesystem::path& archive, unsigned index) {
  if (index == 0) return archive;
  std::filesystem::path name = archive;
  // After .c99 the number takes the whole extension (.100, .101, ...): that is where the
  // original reader looks for the next volume.
  char extension[16];
  std::snprintf(extension, sizeof extension, index <= 100 ? ".c%02u" : ".%u", index - 1);
  name.replace_extension(extension);
  return name;
}

std::vector<std::vector<uint8_t>> BuildArchive(std::span<const Entry> entries, const Options& options) {
  MemorySink sink;
  Summary summary;
  Build(entries, options, sink, summary);
  return std::move(sink.volumes);
}

Summary WriteArchive(const std::filesystem::path& archive, std::span<const Entry> entries, const Options& options) {
  std::error_code ec;
  if (!options.overwrite) {
    for (unsigned index : {0u, 1u})
      if (std::filesystem::exists(VolumeName(archive, index), ec))
        throw Error(VolumeName(archive, index).string() + " exists already; not overwriting it");
  }
  Summary summary;
  FileSink sink(archive);
  Build(entries, options, sink, summary);
  sink.Keep();
  summary.archiveBytes = sink.Bytes();
  // Following volumes of an earlier, longer archive of the same name would be read as
  // part of this one.
  for (unsigned index = summary.volumes; index < kMaxVolumes; ++index) {
    const std::filesystem::path stale = VolumeName(archive, index);
    if (!std::filesystem::exists(stale, ec)) break;
    std::filesystem::remove(stale, ec);
  }
  return summary;
}

}  // namespace ace::writer
