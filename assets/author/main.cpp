// The checks of an author's installer folder from the source tree (mkinstaller runs the same
// checks from a release folder).
//
//   installer_author check <repository> <built-in assets> <author folder>
//       checks the folder; prints what the installer will be made from, one "key value" a line
//   installer_author page <repository> <built-in assets> <author folder> <page>
//       prints "x y" for every pixel the page lights inside the window
#include <cstdio>

#include "AuthorFolder.h"
#include "PageLayout.h"
#include "Pictures.h"
#include "assets/generator/SourceText.h"

namespace fs = std::filesystem;

namespace {

author::Plan CheckOrReport(const fs::path& folder, const author::BuiltIn& builtIn) {
  std::vector<std::string> problems;
  author::Plan plan = author::CheckAuthorFolder(folder, builtIn, problems);
  if (problems.empty()) return plan;
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  std::fprintf(stderr, "%zu problem%s in %s; nothing was made\n", problems.size(), problems.size() == 1 ? "" : "s",
               folder.string().c_str());
  std::exit(1);
}

int Check(const fs::path& folder, const author::BuiltIn& builtIn) {
  const author::Plan plan = CheckOrReport(folder, builtIn);
  const gen::Texts& t = plan.texts;
  std::printf("archive %s\n", t.archiveName.c_str());
  if (t.volumes > 0) std::printf("volumes %d\n", t.volumes);
  else std::printf("volume-size %lld\n", static_cast<long long>(t.volumeSize));
  std::printf("payload %s\n", fs::absolute(plan.payload).string().c_str());
  if (!plan.extra.empty()) {
    std::printf("second-archive %s\n", t.secondArchiveName.c_str());
    std::printf("extra %s\n", fs::absolute(plan.extra).string().c_str());
  }
  std::printf("folder %s\n", t.defaultFolderName.c_str());
  return 0;
}

int Page(const fs::path& folder, int page, const author::BuiltIn& builtIn) {
  const author::Plan plan = CheckOrReport(folder, builtIn);
  const author::TgaPicture font = author::ReadTga(plan.files.at("FONT2"));
  for (const author::LitPixel& p : author::LayPage(plan.texts, page, font.image))
    if (p.x >= 0 && p.y >= 0 && p.x < 368 && p.y < 289) std::printf("%d %d\n", p.x, p.y);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 4 && args[0] == "check") return Check(args[3], author::BuiltIn::InRepository(args[1], args[2]));
    int page = 0;
    if (args.size() == 5 && args[0] == "page" && gen::ParseInt(args[4], page) && page >= 0 && page < 5)
      return Page(args[3], page, author::BuiltIn::InRepository(args[1], args[2]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "installer_author: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: installer_author check <repository> <built-in assets> <author folder>\n"
               "       installer_author page <repository> <built-in assets> <author folder> <page 0-4>\n");
  return 2;
}
