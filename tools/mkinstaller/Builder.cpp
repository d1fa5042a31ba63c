/*
 * Turns an author folder and a release folder into a finished output folder. Build first checks
 * the paths, the prebuilt installers and the author's plan, then packs the payloads in memory, and
 * only then touches the disk. The archives and the installers, each an image followed by the same
 * content block, are written into a Stage, which is renamed to the output name as the last step.
 * Problems found on the way are thrown as Refusal, and unwinding removes the Stage.
 */
#include "tools/mkinstaller/Builder.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "assets/ContentRecord.h"
#include "assets/author/AuthorFolder.h"
#include "platform/acelib/writer/AceWriter.h"
#include "platform/bundle/Bundle.h"

namespace mkinstaller {
namespace {

namespace fs = std::filesystem;
namespace aw = ace::writer;

// Being noreturn, it may end a function that has a result, as in the handler of PackPrimary.
[[noreturn]] void Refuse(std::string problem) { throw Refusal({std::move(problem)}); }

std::string Shown(const fs::path& p) { return p.generic_string(); }

std::vector<uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Refuse(Shown(file) + ": cannot be read; check that it exists and may be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, std::span<const uint8_t> bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may fail only when they are flushed, so the stream is closed before it is
  // tested. A failed open sets the same state, and one test covers both.
  out.close();
  if (!out) Refuse(Shown(file) + ": cannot be written; check the free space and the folder's permissions");
}

// The file's modification time as a DOS time in UTC, read the same way on every system, so that
// the same files make the same archive bytes wherever the builder runs and whatever its time zone.
uint32_t UtcDosTime(const fs::path& path) {
#ifdef _WIN32
  struct _stat64 st {};
  if (_wstat64(path.c_str(), &st) != 0) return aw::kDosTimeMin;
  const std::time_t t = static_cast<std::time_t>(st.st_mtime);
#else
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return aw::kDosTimeMin;
  const std::time_t t = st.st_mtime;
#endif
  std::tm utc{};
  if (gmtime_r(&t, &utc) == nullptr) return aw::kDosTimeMin;
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. A leap second,
  // 60, is held at 59.
  return aw::DosTime({utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                      utc.tm_sec > 59 ? 59 : utc.tm_sec});
}

std::vector<aw::Entry> PayloadEntries(const fs::path& folder) {
  std::vector<aw::Entry> entries = aw::CollectEntries(std::span<const fs::path>(&folder, 1));
  for (aw::Entry& e : entries) {
    // Joining works because entry names are taken as relative to the payload folder. The time set
    // here replaces whatever the collector stored.
    e.time = UtcDosTime(folder / fs::path(e.name));
    // Only what the archive format keeps of a file: the read-only bit is all the same on both systems.
    e.attributes = e.folder ? 0x10 : 0x20;
  }
  return entries;
}

aw::Options PackOptions(int level) {
  aw::Options o;
  o.level = level;
  // Level 0 leaves solid mode off.
  o.solid = level > 0;
  return o;
}

// A staging folder beside the output, renamed into place at the end.
class Stage {
 public:
  // create_directory returns false for a name already taken, so a folder made by another run is
  // never shared; up to 100 random names are tried. For an output named "out" the name looks like
  // ".out.partial.123456". Lying beside the output keeps the final rename within one parent
  // folder.
  explicit Stage(const fs::path& output) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = output.parent_path() / ("." + output.filename().string() + ".partial." + std::to_string(random() % 1000000));
      std::error_code ec;
      if (fs::create_directory(path_, ec)) return;
    }
    Refuse(Shown(output.parent_path()) + ": no working folder can be made in it; check its permissions");
  }
  ~Stage() {
    if (kept_) return;
    // The error code form keeps remove_all from throwing while a Refusal may already be unwinding.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  void MoveTo(const fs::path& output) {
    std::error_code ec;
    // Removes an empty folder only. If files have appeared in it since Build looked, it stays, the
    // rename fails and the author's files survive.
    if (fs::is_directory(output)) fs::remove(output, ec);
    fs::rename(path_, output, ec);
    if (ec) Refuse(Shown(output) + ": cannot be put in place (" + ec.message() + "); choose another output folder");
    // Set only after the rename succeeded; until then the destructor deletes the stage.
    kept_ = true;
  }

 private:
  fs::path path_;
  bool kept_ = false;
};

// Returns one byte vector per volume, in order. A positive 'volumes' fixes the count and ignores
// 'volume-size'; otherwise the size decides how many volumes come out, and the count is checked
// afterwards.
std::vector<std::vector<uint8_t>> PackPrimary(const author::Plan& plan) {
  const std::vector<aw::Entry> entries = PayloadEntries(plan.payload);
  const gen::Texts& t = plan.texts;
  aw::Options options = PackOptions(t.level);
  try {
    if (t.volumes > 0) return aw::BuildArchiveInVolumes(entries, options, static_cast<unsigned>(t.volumes));
    options.volumeSize = static_cast<uint64_t>(t.volumeSize);
    std::vector<std::vector<uint8_t>> volumes = aw::BuildArchive(entries, options);
    // TablesOf stores the count in a single byte, where 256 would turn into 0. The Refusal thrown
    // here is not an aw::Error, so the handler below does not reword it.
    if (volumes.size() > gen::kMaxVolumes)
      Refuse("texts.txt: the payload " + Shown(plan.payload) + " needs " + std::to_string(volumes.size()) +
             " volumes of " + std::to_string(t.volumeSize) + " bytes; the installer counts 255 at most: raise 'volume-size'");
    return volumes;
  } catch (const aw::Error& e) {
    if (t.volumes > 0)
      Refuse("texts.txt: the payload " + Shown(plan.payload) + " cannot be split into " + std::to_string(t.volumes) +
             " volumes (" + e.what() + "): lower 'volumes', or give 'volume-size' instead");
    Refuse("texts.txt: the payload " + Shown(plan.payload) + " cannot be packed in volumes of " +
           std::to_string(t.volumeSize) + " bytes (" + e.what() + "): raise 'volume-size'");
  }
}

content::Tables TablesOf(const author::Plan& plan, unsigned volumes) {
  const gen::Texts& t = plan.texts;
  content::Tables tables;
  std::copy(t.pageLines.begin(), t.pageLines.end(), tables.pageTexts.begin());
  // Copies no more than the table holds; a shorter text leaves the rest of the table as it was
  // initialised.
  std::copy_n(t.scrollText.begin(), std::min(t.scrollText.size(), tables.scrollText.size()), tables.scrollText.begin());
  tables.defaultFolderName = t.defaultFolderName;
  // resize both pads and cuts: "setup" gets 35 spaces, and a name longer than 40 bytes loses its
  // end. The second archive name is stored without padding.
  tables.defaultFolderName.resize(40, ' ');
  tables.archiveName = t.archiveName;
  tables.archiveName.resize(40, ' ');
  tables.secondArchiveName = t.secondArchiveName;
  tables.archiveVolumes = static_cast<uint8_t>(volumes);
  tables.windowMask = {plan.windowMask.width, plan.windowMask.height, plan.windowMask.bits};
  tables.logo = {plan.logo.width, plan.logo.height, plan.logo.bits};
  return tables;
}

// The author's own files and the tables; what the author left out the installer has built in.
std::vector<uint8_t> ContentBlock(const author::Plan& plan, const author::BuiltIn& builtIn, unsigned volumes) {
  std::vector<bundle::Entry> entries;
  for (const auto& [name, file] : plan.files) {
    // Compares the paths as written, without resolving links, so the plan must spell the built-in
    // folder just as builtIn does.
    if (file.parent_path() == builtIn.assets) continue;
    entries.push_back({"ANYOL1", name, ReadFile(file)});
  }
  entries.push_back({content::kRecordType, content::kRecordName, content::EncodeTables(TablesOf(plan, volumes))});
  return bundle::EncodeBlock(entries);
}

}  // namespace

Refusal::Refusal(std::vector<std::string> problems)
    : std::runtime_error(problems.empty() ? "" : problems.front()), problems_(std::move(problems)) {}

// Either installer may be absent, and Build makes only those found here; it refuses a release that
// has neither.
std::vector<Prebuilt> PrebuiltInstallers(const fs::path& release) {
  std::vector<Prebuilt> found;
  if (fs::exists(release / "linux" / "installer")) found.push_back({release / "linux" / "installer", "installer"});
  if (fs::exists(release / "windows" / "installer.exe"))
    found.push_back({release / "windows" / "installer.exe", "installer.exe"});
  return found;
}

// Returns the file's bytes cut to the bare image, ready for Build to append the content block. The
// checks run from general to specific, so that the message names the first real cause: no known
// executable, the wrong system, no marker, another content format.
std::vector<uint8_t> PrebuiltImage(const fs::path& file, bool windows) {
  std::vector<uint8_t> bytes = ReadFile(file);
  const std::string mend = "; copy it again from the release folder this builder came with";
  std::string why;
  const auto layout = bundle::LocateImage(bytes, why);
  if (!layout) Refuse(Shown(file) + ": is not a prebuilt installer: " + why + mend);
  if ((layout->kind == bundle::ImageKind::kPe) != windows)
    Refuse(Shown(file) + ": is not a prebuilt installer: it is an executable for " +
           (windows ? "Linux, not Windows" : "Windows, not Linux") + mend);
  // The marker is sought in the image alone, so bytes appended behind it cannot supply the
  // version.
  const std::span<const uint8_t> image(bytes.data(), layout->imageEnd);
  const auto version = bundle::FindMarkerVersion(image);
  if (!version) Refuse(Shown(file) + ": is an executable but not a prebuilt installer (it carries no installer content marker)" + mend);
  if (*version != bundle::ThisVersion())
    Refuse(Shown(file) + ": is a prebuilt installer of another version (content format " + *version +
           ", this builder writes format " + bundle::ThisVersion() + ")" + mend);
  // Dropping what follows the image means that content appended earlier is replaced and does not
  // pile up under the new block.
  bytes.resize(layout->imageEnd);
  // An earlier signature covered other content: it goes, and the author signs the new file.
  if (layout->securityEntryOffset != 0) std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(layout->securityEntryOffset), 8, 0);
  return bytes;
}

Made Build(const Request& request, const std::function<void(const std::string&)>& say) {
  const fs::path author = fs::absolute(request.authorFolder).lexically_normal();
  const fs::path output = fs::absolute(request.outputFolder).lexically_normal();
  if (!fs::is_directory(author))
    Refuse(Shown(request.authorFolder) + ": is not a folder; name the folder that describes your installer");
  std::error_code ec;
  const fs::path parent = output.parent_path();
  if (!fs::is_directory(parent)) Refuse(Shown(parent) + ": does not exist; create it or choose another output folder");
  // An empty folder is accepted here because MoveTo removes it just before the rename.
  if (fs::exists(output) && (!fs::is_directory(output) || !fs::is_empty(output, ec)))
    Refuse(Shown(output) + ": exists and is not an empty folder; choose a new output folder or empty it");
  // Links are resolved before comparing, so an output reached through a link into the author
  // folder is caught too. For author /a/b, output /a/b/out gives "out" and is refused, while /a/c
  // gives "../c" and passes.
  const fs::path authorCanonical = fs::weakly_canonical(author, ec);
  const fs::path outputCanonical = fs::weakly_canonical(output, ec);
  const auto rel = outputCanonical.lexically_relative(authorCanonical);
  if (!rel.empty() && *rel.begin() != "..")
    Refuse(Shown(output) + ": lies inside the author folder; choose an output folder outside it");

  const author::BuiltIn builtIn{request.release / "builtin" / "texts.txt", request.release / "builtin" / "assets",
                                request.release / "examples" / "demo"};
  if (!fs::exists(builtIn.texts) || !fs::is_directory(builtIn.assets))
    Refuse(Shown(request.release) + ": is not a release folder (no builtin/ content); name it with --release");

  // The prebuilt installers first: a broken release is no fault of the author's folder.
  const std::vector<Prebuilt> prebuilt = PrebuiltInstallers(request.release);
  if (prebuilt.empty())
    Refuse(Shown(request.release) + ": holds no prebuilt installer (linux/installer, windows/installer.exe); name the release folder with --release");
  std::vector<std::vector<uint8_t>> images;
  // images[i] belongs to prebuilt[i], and the writing loop below relies on this order. The ending
  // of the output name decides which kind of executable is expected.
  for (const Prebuilt& p : prebuilt) images.push_back(PrebuiltImage(p.source, p.outputName.ends_with(".exe")));

  std::vector<std::string> problems;
  const author::Plan plan = author::CheckAuthorFolder(author, builtIn, problems);
  if (!problems.empty()) {
    // The count is read before this summary line joins the list, so it covers the real problems
    // only.
    problems.push_back(std::to_string(problems.size()) + " problem" + (problems.size() == 1 ? "" : "s") + " in " +
                       Shown(request.authorFolder) + "; nothing was made");
    throw Refusal(std::move(problems));
  }

  say("packing " + Shown(plan.payload) + " at level " + std::to_string(plan.texts.level));
  const std::vector<std::vector<uint8_t>> primary = PackPrimary(plan);
  std::vector<std::vector<uint8_t>> second;
  if (!plan.extra.empty()) {
    say("packing " + Shown(plan.extra));
    try {
      second = aw::BuildArchive(PayloadEntries(plan.extra), PackOptions(plan.texts.level));
    } catch (const aw::Error& e) {
      Refuse(Shown(plan.extra) + ": cannot be packed (" + e.what() + "); mend the files it names");
    }
  }

  // Created only once packing has succeeded. From here on a throw destroys the stage and with it
  // the files written so far.
  Stage stage(output);
  Made made;
  made.volumes = static_cast<unsigned>(primary.size());
  for (unsigned i = 0; i < primary.size(); ++i) {
    const fs::path name = aw::VolumeName(plan.texts.archiveName, i);
    WriteFile(stage.path() / name, primary[i]);
    made.files.push_back(name.string());
  }
  if (!second.empty()) {
    WriteFile(stage.path() / plan.texts.secondArchiveName, second[0]);
    made.files.push_back(plan.texts.secondArchiveName);
  }
  // Must follow the packing, since the tables carry the number of primary volumes. One block
  // serves every installer.
  const std::vector<uint8_t> block = ContentBlock(plan, builtIn, made.volumes);
  for (size_t i = 0; i < prebuilt.size(); ++i) {
    std::vector<uint8_t> bytes = std::move(images[i]);
    bytes.insert(bytes.end(), block.begin(), block.end());
    const fs::path file = stage.path() / prebuilt[i].outputName;
    WriteFile(file, bytes);
    // A newly written file is not executable on POSIX systems. A failure to set the mode lands in
    // ec and does not stop the build.
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec, ec);
    made.files.push_back(prebuilt[i].outputName);
  }
  // After this the stage path no longer exists, so every file has to be written before it.
  stage.MoveTo(output);
  std::sort(made.files.begin(), made.files.end());
  return made;
}

}  // namespace mkinstaller
