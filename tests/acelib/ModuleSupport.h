// Scratch folders, small archives and file helpers for the tests of the shared module.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "TestArchive.h"
#include "tests/support/TempFolder.h"

namespace acetest {

namespace fs = std::filesystem;

// Owns one scratch folder for the length of a scope. The destructor first gives the owner full
// rights on the top folder, so that one a test made read-only can still be emptied. Both steps
// take an error_code, because a destructor must not throw.
class TempDir {
 public:
  TempDir() : path_(testsupport::MakeTempFolder("acelib-test").generic_string()) {}
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline std::string Text(const std::string& path) {
  const Bytes b = acetest::ReadFile(path);
  return std::string(b.begin(), b.end());
}

// Every path below root, relative, folders with a trailing slash.
inline std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> out;
  std::error_code ec;
  // A root that cannot be opened yields the end iterator, hence an empty set. Linked folders are
  // not entered and get no slash, so a link shows up as a plain name.
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), root).generic_string();
    if (it->is_directory() && !it->is_symlink()) rel += "/";
    out.insert(rel);
  }
  return out;
}

inline Entry File(const std::string& name, const std::string& content) {
  Entry e;
  e.name = name;
  e.data = ToBytes(content);
  return e;
}

inline Entry Folder(const std::string& name) {
  Entry e;
  e.name = name;
  e.directory = true;
  return e;
}

// The packed stream consists of literals alone, without matches, while data keeps the plain
// content that the decoded bytes must equal.
inline Entry Compressed(const std::string& name, const std::string& content, int method = 2) {
  Entry e = File(name, content);
  e.method = method;
  acetest::StreamWriter s;
  s.Literals(e.data);
  e.packed = s.Finish();
  return e;
}

inline std::string Build(const TempDir& dir, const std::string& base, const std::vector<Entry>& entries,
                  const acetest::ArchiveOptions& options = {}) {
  return acetest::WriteVolumes(dir.Path(), base, acetest::BuildArchive(entries, options));
}

inline bool HasSamples() { return fs::exists(std::string(ACE_SAMPLES_DIR) + "/MANIFEST.md"); }

}  // namespace acetest
