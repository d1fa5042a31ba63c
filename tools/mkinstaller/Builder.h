// Making an author's installer: checking the author folder, packing its payloads and writing its
// content into copies of prebuilt installers, all into a new output folder that appears whole or
// not at all.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mkinstaller {

struct Request {
  std::filesystem::path authorFolder;
  std::filesystem::path outputFolder;
  std::filesystem::path release;  // holds linux/installer, windows/installer.exe, builtin/, examples/demo
};

// A refusal: every line names a file, what is wrong with it and how to mend it.
class Refusal : public std::runtime_error {
 public:
  explicit Refusal(std::vector<std::string> problems);
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

struct Made {
  std::vector<std::string> files;  // names in the output folder
  unsigned volumes = 0;            // of the primary archive
};

// Throws Refusal; leaves nothing behind then.
Made Build(const Request& request, const std::function<void(const std::string&)>& say);

// The prebuilt installers a release folder may hold, as (path in the release, name in the output).
struct Prebuilt {
  std::filesystem::path source;
  std::string outputName;
};
std::vector<Prebuilt> PrebuiltInstallers(const std::filesystem::path& release);

// Checks that `file` is a prebuilt installer this builder writes for and returns where its image
// ends; throws Refusal naming the file otherwise.
std::vector<uint8_t> PrebuiltImage(const std::filesystem::path& file, bool windows);

}  // namespace mkinstaller
