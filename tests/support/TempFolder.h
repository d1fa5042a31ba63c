// A fresh folder under the system's temporary folder for one test, removed with its contents.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Creates a new, empty folder whose name starts with prefix; throws when none can be made.
std::filesystem::path MakeTempFolder(const std::string& prefix);

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "test") : path_(MakeTempFolder(prefix)) {}
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path as the program's 8-bit text, with forward slashes on every platform.
  std::string String() const { return path_.generic_string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
