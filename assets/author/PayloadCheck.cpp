/*
 * Walks a payload folder and collects a complaint for whatever the archive could not hold, going
 * on after a bad entry so that the author sees the problems together. Names are judged by the
 * archive writer's own StoredName, relative to the folder and with forward slashes.
 */
#include <system_error>

#include "AuthorChecks.h"
#include "Pictures.h"
#include "platform/acelib/writer/AceWriter.h"
#include "platform/acelib/writer/MemberName.h"

namespace author {

namespace fs = std::filesystem;

void CheckPayload(const fs::path& folder, std::vector<std::string>& problems) {
  if (!fs::is_directory(folder)) {
    problems.push_back(Problem(folder, "is not a folder: put the files to install in a folder of that name").what());
    return;
  }
  int files = 0;
  // With an error code, a failed open or step ends the loop instead of throwing, and is reported
  // after it.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& path = it->path();
    const std::string name = fs::relative(path, folder).generic_string();
    // Tested first, because is_regular_file and is_directory follow a link and would judge its
    // target.
    if (it->is_symlink()) {
      problems.push_back(Problem(path, "is a symbolic link; archives keep files and folders only: put a copy of "
                                       "what it points to in its place")
                             .what());
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() && !it->is_directory()) {
      problems.push_back(Problem(path, "is neither a file nor a folder; remove it from the payload").what());
      continue;
    }
    try {
      // Called for its exception alone; the result is dropped.
      ace::writer::StoredName(name);
    } catch (const ace::writer::Error& e) {
      problems.push_back(Problem(path, std::string(e.what()) + "; rename it").what());
    }
    // Folders do not count, so a tree of empty folders is still refused.
    if (it->is_regular_file()) ++files;
  }
  if (ec) problems.push_back(Problem(folder, "cannot be read (" + ec.message() + "); check its permissions").what());
  if (files == 0) problems.push_back(Problem(folder, "holds no file: put the files to install into it").what());
}

}  // namespace author
