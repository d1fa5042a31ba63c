/*
 * Turns input paths into archive entries, folders ahead of files. A regular file given as input
 * becomes one entry, while a folder is walked recursively into two lists that are joined at the
 * end. Unusable inputs throw, but dangling links, links to folders and special files met inside a
 * folder are reported through onSkip and passed over.
 */
#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "platform/acelib/writer/AceWriter.h"
#include "platform/acelib/writer/Headers.h"
#include "platform/files/FileIo.h"

namespace ace::writer {
namespace {

namespace fs = std::filesystem;

class Collector {
 public:
  // onSkip is held by reference and must outlive the collector.
  Collector(std::span<const fs::path> skip, const SkipReport& onSkip) : onSkip_(onSkip) {
    for (const fs::path& p : skip) {
      std::error_code ec;
      // This also works for paths that do not exist yet. Skipped resolves its path the same way,
      // so different spellings of one file compare equal.
      const fs::path canonical = fs::weakly_canonical(p, ec);
      skip_.push_back(ec ? p : canonical);
    }
  }

  void Input(const fs::path& input) {
    struct stat st {};
    if (platform::StatPath(input, &st) != 0) throw Error(ErrorKind::kReadInput, "no such file or folder: " + input.string());
    if (S_ISDIR(st.st_mode)) {
      // The input folder gets no entry of its own: with input docs, the file docs/a/b.txt is named
      // a/b.txt.
      Walk(input, "");
    } else if (S_ISREG(st.st_mode)) {
      std::string name = input.filename().string();
      if (name.empty() || name == "." || name == "..") throw Error(ErrorKind::kUnstorableName, "cannot tell a file name from " + input.string());
      if (!Skipped(input)) files_.push_back(Make(input, name, st));
    } else {
      throw Error(ErrorKind::kReadInput, "not a file or folder: " + input.string());
    }
  }

  std::vector<Entry> Take() {
    // Walk adds a folder before entering it, so parents precede their subfolders.
    std::vector<Entry> all = std::move(folders_);
    all.insert(all.end(), std::make_move_iterator(files_.begin()), std::make_move_iterator(files_.end()));
    return all;
  }

 private:
  static Entry Make(const fs::path& path, std::string name, const struct stat& st) {
    Entry e;
    e.name = std::move(name);
    e.folder = S_ISDIR(st.st_mode);
    if (!e.folder) e.source = path;
    e.time = DosTimeFromUnix(st.st_mtime);
    e.attributes = e.folder ? format::attr::kDirectory : format::attr::kArchive;
    // Only the owner's write bit decides this; group and other permissions are ignored.
    if ((st.st_mode & S_IWUSR) == 0) e.attributes |= format::attr::kReadOnly;
    return e;
  }

  bool Skipped(const fs::path& path) const {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return std::find(skip_.begin(), skip_.end(), ec ? path : canonical) != skip_.end();
  }

  void Skip(const fs::path& path, const std::string& why) const {
    if (onSkip_) onSkip_(path, why);
  }

  void Walk(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> children;
    std::error_code ec;
    // An error ends the loop through ec, and the check below keeps a partial listing from being
    // used.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) children.push_back(it->path());
    if (ec) throw Error(ErrorKind::kReadInput, "cannot list " + folder.string() + ": " + ec.message());
    // Directory order is unspecified, so sorting makes the entry order repeatable.
    std::sort(children.begin(), children.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    for (const fs::path& child : children) {
      const std::string name = prefix + child.filename().string();
      struct stat st {};
      const platform::PathKind kind = platform::KindAt(child);
      if (kind == platform::PathKind::kMissing) throw Error(ErrorKind::kReadInput, "cannot read " + child.string());
      // Something exists at this path, so the failure is put down to a link without a target.
      if (platform::StatPath(child, &st) != 0) {
        Skip(child, "a link to nothing");
        continue;
      }
      if (S_ISDIR(st.st_mode)) {
        // Following such a link could recurse without end if it led back to a parent.
        if (kind == platform::PathKind::kLink) {
          Skip(child, "a link to a folder");
          continue;
        }
        folders_.push_back(Make(child, name, st));
        Walk(child, name + "/");
      } else if (S_ISREG(st.st_mode)) {
        // Files on the skip list are left out without a report.
        if (!Skipped(child)) files_.push_back(Make(child, name, st));
      } else {
        Skip(child, "not a regular file");
      }
    }
  }

  const SkipReport& onSkip_;
  std::vector<fs::path> skip_;
  std::vector<Entry> folders_;
  std::vector<Entry> files_;
};

}  // namespace

std::vector<Entry> CollectEntries(std::span<const fs::path> inputs, std::span<const fs::path> skip,
                                  const SkipReport& onSkip) {
  Collector c(skip, onSkip);
  for (const fs::path& input : inputs) c.Input(input);
  return c.Take();
}

}  // namespace ace::writer
