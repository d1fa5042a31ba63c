#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <memory>
#include <set>
#include <system_error>

#include "platform/acelib/core/Crc32.h"
#include "platform/acelib/format/VolumeNames.h"
#include "platform/acelib/writer/AceWriter.h"
#include "platform/acelib/writer/CommentEncoder.h"
#include "platform/acelib/writer/Filters.h"
#include "platform/acelib/writer/Headers.h"
#include "platform/acelib/writer/LzEncoder.h"
#include "platform/acelib/writer/MemberName.h"
#include "platform/acelib/writer/MemberReader.h"
#include "platform/acelib/writer/PartialVolumes.h"
#include "platform/acelib/writer/PayloadCipher.h"
#include "platform/acelib/writer/Spool.h"
#include "platform/acelib/writer/Volumes.h"

namespace ace::writer {
namespace {

void CheckOptions(const Options& o) {
  if (o.level < 0 || o.level > 5) throw Error(ErrorKind::kBadOption, "the compression level must be 0 to 5");
  if (o.dictionaryBits < kMinDictionaryBits || o.dictionaryBits > kMaxDictionaryBits)
    throw Error(ErrorKind::kBadOption, "the dictionary must be 2^10 to 2^22 bytes (bits 10 to 22)");
  if (o.comment.size() > kMaxCommentLength) throw Error(ErrorKind::kBadOption, "the comment is longer than 32767 bytes");
  // The key is made from the first 50 bytes only, and readers differ in how they cut a
  // longer one: such a password would open the archive in some readers and not others.
  if (o.password.size() > kMaxPasswordLength) throw Error(ErrorKind::kBadOption, "the password is longer than 50 bytes");
}

uint64_t EntrySize(const Entry& e) {
  if (e.folder) return 0;
  if (e.source.empty()) return e.data.size();
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(e.source, ec);
  if (ec) throw Error(ErrorKind::kReadInput, "cannot read " + e.source.string() + ": " + ec.message());
  return size;
}

constexpr uint64_t k32Bits = 0xFFFFFFFFu;

// Takes a packed member: its header and its packed bytes, which `read` supplies in order.
using AddMember = std::function<void(const FileHeader&, uint64_t size, const ByteReader& read)>;

// Packs the members one after the other through one encoder, so that a solid archive's
// history runs on from member to member.
class MemberPacker {
 public:
  MemberPacker(const Options& options, unsigned windowBits, uint64_t total, Spool& spool)
      : options_(options), total_(total), spool_(spool) {
    if (options.level > 0) encoder_ = std::make_unique<LzEncoder>(windowBits, LevelSettings(options.level));
  }

  // Fills in the header's sizes, checksum, method and flags, and hands the packed data
  // to the layout.
  void Pack(const Entry& e, uint64_t size, FileHeader& h, const AddMember& add) {
    h.originalSize = size;
    h.wide = size > k32Bits;
    if (size == 0) {
      add(h, 0, SpanReader({}));
      return;
    }
    if (options_.solid) h.flags |= format::fileflag::kSolid;

    std::optional<uint32_t> planned;
    std::vector<ModeSection> sections;
    if (encoder_ && options_.blocked) {
      MemberReader reader(e, size);
      sections = PlanFilterSections(size, Reading(reader));
      reader.Finish();
      planned = reader.Crc();
    } else if (!encoder_) {
      MemberReader reader(e, size);
      Drain(reader, false);
      planned = reader.Crc();
    }

    bool stored = true;
    if (encoder_) {
      // Stored bytes enter a solid history as they are, while the encoder's history
      // holds what it coded, which differs after a filter: a filtered member stays coded.
      const bool keepFiltered = options_.solid && !sections.empty();
      spool_.Reset(keepFiltered ? UINT64_MAX : size);
      MemberReader reader(e, size);
      const ByteReader read = Reading(reader, true);
      const ByteWriter write = [this](std::span<const uint8_t> bytes) { spool_.Write(bytes); };
      if (sections.empty()) {
        encoder_->Encode(size, read, options_.solid, {}, write);
      } else {
        FilterStream filtered(size, read, sections);
        encoder_->Encode(size, [&](std::span<uint8_t> out) { return filtered.Read(out); }, options_.solid, sections,
                         write);
      }
      reader.Finish(planned);
      planned = reader.Crc();
      stored = spool_.Size() >= size && !keepFiltered;
      if (!stored) h.compression = sections.empty() ? format::method::kLz77 : format::method::kBlocked;
    }
    h.crc = *planned;

    std::optional<MemberReader> original;
    ByteReader payload;
    uint64_t payloadSize = size;
    if (stored) {
      original.emplace(e, size);
      payload = Reading(*original, !encoder_);
    } else {
      spool_.Rewind();
      payloadSize = spool_.Size();
      payload = [this](std::span<uint8_t> out) { return spool_.Read(out); };
    }
    std::optional<EncryptingReader> cipher;
    if (!options_.password.empty()) {
      cipher.emplace(options_.password, payloadSize, payload);
      payloadSize = cipher->Size();
      h.flags |= format::fileflag::kEncrypted;
    }
    h.wide = h.wide || payloadSize > k32Bits;
    add(h, payloadSize, cipher ? ByteReader([&](std::span<uint8_t> out) { return cipher->Read(out); }) : payload);
    if (original) original->Finish(planned);
    packed_ = payloadSize;
  }

  uint64_t PackedSize() const { return packed_; }

 private:
  // Reads a member; the pass that does the main work also reports progress.
  ByteReader Reading(MemberReader& reader, bool progress = false) {
    return [this, &reader, progress](std::span<uint8_t> out) {
      const size_t n = reader.Read(out);
      if (progress) Advance(n);
      return n;
    };
  }

  void Drain(MemberReader& reader, bool progress) {
    std::vector<uint8_t> buffer(size_t{1} << 16);
    while (const size_t n = reader.Read(buffer))
      if (progress) Advance(n);
    reader.Finish();
  }

  void Advance(uint64_t n) {
    done_ += n;
    if (options_.onProgress) options_.onProgress(done_, total_);
  }

  const Options& options_;
  uint64_t total_;
  uint64_t done_ = 0;
  uint64_t packed_ = 0;
  Spool& spool_;
  std::unique_ptr<LzEncoder> encoder_;
};

// What the members' headers need from all entries before any is packed.
struct Prepared {
  std::vector<std::string> names;
  std::vector<uint64_t> sizes;
  unsigned windowBits = kMinDictionaryBits;
  uint64_t total = 0;
  MainHeader first;
};

Prepared Prepare(std::span<const Entry> entries, const Options& options, bool multiVolume) {
  CheckOptions(options);
  Prepared p;
  std::set<std::string> seen;
  bool wide = false;
  uint32_t newest = kDosTimeMin;
  uint64_t largest = 0;
  std::vector<NameError::Refusal> refused;
  for (const Entry& e : entries) {
    if (std::string problem = NameProblem(e.name); !problem.empty()) {
      refused.push_back({e.name, std::move(problem)});
      p.names.emplace_back();
    } else {
      p.names.push_back(StoredName(e.name));
      if (!seen.insert(p.names.back()).second) refused.push_back({e.name, "it occurs twice"});
    }
    const uint64_t size = EntrySize(e);
    p.sizes.push_back(size);
    wide = wide || size > k32Bits;
    p.total += size;
    largest = std::max(largest, size);
    newest = std::max(newest, e.time);
  }
  if (!refused.empty()) throw NameError(std::move(refused));
  // Matches cannot reach further back than the data goes, so a smaller window serves
  // small inputs just as well and saves the encoder's memory; the archive still states
  // the dictionary asked for.
  const uint64_t reach = options.solid ? p.total : largest;
  while (p.windowBits < static_cast<unsigned>(options.dictionaryBits) && (uint64_t{1} << p.windowBits) < reach)
    ++p.windowBits;

  p.first.flags = static_cast<uint16_t>((options.solid ? format::mainflag::kSolid : 0) |
                                        (multiVolume ? format::mainflag::kMultiVolume : 0));
  p.first.versionToExtract = wide || options.blocked ? 20 : 10;
  p.first.time = options.time.value_or(newest);
  if (!options.comment.empty()) p.first.comment = EncodeComment(options.comment);
  if (MainHeaderSize(p.first) - 4 > kMaxHeaderBody) throw Error(ErrorKind::kBadOption, "the comment does not fit in the archive header");
  return p;
}

std::function<std::vector<uint8_t>(unsigned)> MainHeaders(const MainHeader& first) {
  return [first](unsigned index) {
    MainHeader h = first;
    h.volume = static_cast<uint8_t>(index);
    if (index > 0) h.comment.clear();  // the comment belongs to the archive, shown once
    return EncodeMainHeader(h);
  };
}

// Packs every member in turn and hands it to `layout`.
void PackAll(std::span<const Entry> entries, const Options& options, const Prepared& p, const AddMember& add,
             Summary& summary, Spool& spool) {
  MemberPacker packer(options, p.windowBits, p.total, spool);
  for (size_t k = 0; k < entries.size(); ++k) {
    const Entry& e = entries[k];
    FileHeader h;
    h.name = p.names[k];
    h.time = e.time;
    h.quality = static_cast<uint8_t>(options.level);
    h.parameters = static_cast<uint16_t>(options.dictionaryBits - kMinDictionaryBits);
    h.attributes = e.attributes != 0 ? e.attributes : e.folder ? format::attr::kDirectory : format::attr::kArchive;
    // Readers tell folders from files by this bit alone.
    if (e.folder)
      h.attributes |= format::attr::kDirectory;
    else
      h.attributes &= ~format::attr::kDirectory;

    packer.Pack(e, p.sizes[k], h, add);
    const uint64_t packed = p.sizes[k] == 0 ? 0 : packer.PackedSize();
    summary.originalBytes += p.sizes[k];
    summary.packedBytes += packed;
    if (options.onEntry) options.onEntry(e, packed);
  }
}

void Build(std::span<const Entry> entries, const Options& options, VolumeSink& sink, Summary& summary,
           Spool& spool) {
  const Prepared p = Prepare(entries, options, options.volumeSize != 0);
  VolumeLayout layout(sink, options.volumeSize, MainHeaders(p.first));
  PackAll(
      entries, options, p,
      [&layout](const FileHeader& h, uint64_t size, const ByteReader& read) { layout.Add(h, size, read); }, summary,
      spool);
  summary.volumes = layout.Finish();
}

// Counts volumes and drops their bytes.
class CountingSink : public VolumeSink {
 public:
  void Begin(unsigned) override { ++volumes; }
  void Write(std::span<const uint8_t> data) override { bytes += data.size(); }
  void Rewrite(uint64_t, std::span<const uint8_t>) override {}
  void End() override {}
  unsigned volumes = 0;
  uint64_t bytes = 0;
};

class MemorySink : public VolumeSink {
 public:
  void Begin(unsigned) override { volumes.emplace_back(); }
  void Write(std::span<const uint8_t> bytes) override {
    volumes.back().insert(volumes.back().end(), bytes.begin(), bytes.end());
  }
  void Rewrite(uint64_t offset, std::span<const uint8_t> bytes) override {
    std::copy(bytes.begin(), bytes.end(), volumes.back().begin() + static_cast<std::ptrdiff_t>(offset));
  }
  void End() override {}

  std::vector<std::vector<uint8_t>> volumes;
};

class FileSink : public VolumeSink {
 public:
  FileSink(std::filesystem::path archive, PartialGuard& guard) : archive_(std::move(archive)), guard_(guard) {}
  ~FileSink() override {
    if (!kept_) Discard();
  }

  // Volumes are written under temporary names and renamed only once all are complete: a
  // failure while packing leaves an earlier archive of the same name untouched. The renames
  // themselves go one volume at a time, so one that fails there leaves a mixed set.
  void Begin(unsigned index) override {
    const std::filesystem::path path = Partial(VolumeName(archive_, index));
    written_.push_back(path);
    guard_.Remember(path);
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) throw Error(ErrorKind::kCreation, "cannot create " + path.string());
  }
  void Write(std::span<const uint8_t> bytes) override {
    file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes_ += bytes.size();
    if (!file_) throw Error(ErrorKind::kWrite, "cannot write " + written_.back().string());
  }
  void Rewrite(uint64_t offset, std::span<const uint8_t> bytes) override {
    file_.seekp(static_cast<std::streamoff>(offset));
    file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file_.seekp(0, std::ios::end);
    if (!file_) throw Error(ErrorKind::kWrite, "cannot write " + written_.back().string());
  }
  void End() override {
    file_.close();
    if (!file_) throw Error(ErrorKind::kWrite, "cannot write " + written_.back().string());
  }

  void Keep() {
    for (unsigned index = 0; index < written_.size(); ++index) {
      std::error_code ec;
      std::filesystem::rename(written_[index], VolumeName(archive_, index), ec);
      if (ec) throw Error(ErrorKind::kCreation, "cannot create " + VolumeName(archive_, index).string() + ": " + ec.message());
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
  PartialGuard& guard_;
  std::ofstream file_;
  std::vector<std::filesystem::path> written_;
  uint64_t bytes_ = 0;
  bool kept_ = false;
};

}  // namespace

std::filesystem::path VolumeName(const std::filesystem::path& archive, unsigned index) {
  if (index == 0) return archive;
  const auto& native = archive.native();
  std::filesystem::path name = native.substr(0, format::ExtensionStart<std::filesystem::path::value_type>(native));
  return name += format::VolumeExtension(index, false);
}

std::vector<std::vector<uint8_t>> BuildArchive(std::span<const Entry> entries, const Options& options) {
  MemorySink sink;
  Summary summary;
  Spool spool;
  Build(entries, options, sink, summary, spool);
  return std::move(sink.volumes);
}

Summary WriteArchive(const std::filesystem::path& archive, std::span<const Entry> entries, const Options& options) {
  std::error_code ec;
  if (!options.overwrite) {
    // Later volumes count too: replacing or deleting them is as final as replacing the
    // archive itself.
    std::string found;
    unsigned count = 0;
    for (unsigned index = 0; index < kMaxVolumes; ++index) {
      const std::filesystem::path name = VolumeName(archive, index);
      if (!std::filesystem::exists(name, ec)) continue;
      found += (count++ == 0 ? "" : ", ") + name.string();
    }
    if (count == 1) throw Error(ErrorKind::kExists, found + " exists already; not overwriting it");
    if (count > 1) throw Error(ErrorKind::kExists, "not overwriting what exists already: " + found);
  }
  // An interrupted run's volumes would otherwise stay beside the archive for good.
  SweepPartials(archive);
  Summary summary;
  PartialGuard guard;
  FileSink sink(archive, guard);
  {
    std::filesystem::path spill = archive;
    spill += ".spool.partial";
    guard.Remember(spill);
    Spool spool(spill);
    Build(entries, options, sink, summary, spool);
  }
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

std::vector<std::vector<uint8_t>> BuildArchiveInVolumes(std::span<const Entry> entries, const Options& options,
                                                        unsigned volumes) {
  if (volumes < 1 || volumes > kMaxVolumes)
    throw Error(ErrorKind::kBadOption, "the volume count must be 1 to " + std::to_string(kMaxVolumes));
  Options once = options;
  once.volumeSize = 0;
  const Prepared p = Prepare(entries, once, volumes > 1);
  struct Member {
    FileHeader header;
    std::vector<uint8_t> packed;
  };
  std::vector<Member> members;
  Summary summary;
  Spool spool;
  PackAll(
      entries, once, p,
      [&members](const FileHeader& h, uint64_t size, const ByteReader& read) {
        Member m{h, std::vector<uint8_t>(size)};
        for (uint64_t got = 0; got < size;) {
          const size_t n = read(std::span<uint8_t>(m.packed).subspan(got));
          if (n == 0) throw Error(ErrorKind::kReadInput, "a member's packed data ended early");
          got += n;
        }
        members.push_back(std::move(m));
      },
      summary, spool);

  const auto layOut = [&](VolumeSink& sink, uint64_t volumeSize) {
    VolumeLayout layout(sink, volumeSize, MainHeaders(p.first));
    for (const Member& m : members) layout.Add(m.header, m.packed);
    return layout.Finish();
  };
  MemorySink whole;
  layOut(whole, 0);
  if (volumes == 1) return std::move(whole.volumes);

  // The packed stream stays as it is; only where it is cut changes. Fewer volumes come from larger
  // ones, so the smallest volume size that gives at most the count asked for is searched.
  const auto count = [&](uint64_t volumeSize) -> unsigned {
    CountingSink sink;
    try {
      return layOut(sink, volumeSize);
    } catch (const Error&) {
      return kMaxVolumes + 1;  // too small for a header and a byte
    }
  };
  uint64_t low = 1, high = whole.volumes[0].size() + 1;
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    if (count(middle) <= volumes)
      high = middle;
    else
      low = middle + 1;
  }
  const unsigned found = count(low);
  if (found != volumes)
    throw Error(ErrorKind::kBadOption, "the packed payload (" + std::to_string(whole.volumes[0].size()) +
                                           " bytes) cannot be cut into exactly " + std::to_string(volumes) +
                                           " volumes: volume sizes give " + std::to_string(found) + " or more than " +
                                           std::to_string(volumes));
  MemorySink split;
  layOut(split, low);
  return std::move(split.volumes);
}

}  // namespace ace::writer
