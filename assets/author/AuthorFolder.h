// An author's installer folder: which files it may hold, checking every one of them against what
// the window can show and the archive format can hold, and what the installer is then made from.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/generator/Image.h"
#include "assets/generator/Texts.h"

namespace author {

// Where the built-in content lies: its texts, the folder the asset generator wrote the built-in
// pictures and module into, and the demo's folder (payload/ and extra/).
struct BuiltIn {
  std::filesystem::path texts;
  std::filesystem::path assets;
  std::filesystem::path demo;

  // As a source tree lays them out.
  static BuiltIn InRepository(const std::filesystem::path& repository, const std::filesystem::path& assets) {
    return {repository / "assets" / "text" / "texts.txt", assets, repository / "examples" / "demo"};
  }
};

// What the installer is made from once every check has passed.
struct Plan {
  gen::Texts texts;
  std::filesystem::path payload;
  std::filesystem::path extra;  // empty: no second archive
  // Embedded asset name (MODULE, SCREEN, FONT1, FONT2, STAR1..STAR16) to the file that carries it.
  std::map<std::string, std::filesystem::path> files;
  gen::Bitmap1 windowMask;  // true: cut away
  gen::Bitmap1 logo;        // true: a dot of the logo
};

// Checks every file of `folder` (which may be empty, or missing: all built-in) and returns the
// plan; every complaint found is appended to `problems`, and the plan is only good without any.
Plan CheckAuthorFolder(const std::filesystem::path& folder, const BuiltIn& builtIn, std::vector<std::string>& problems);

// The layout an author folder may have, one entry a line, for messages and the documentation.
std::string LayoutSummary();

}  // namespace author
