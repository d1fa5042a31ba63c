// Checks of an author's music and payload folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace author {

// Throws Problem when the playback library (libopenmpt) cannot load the file as a module.
void CheckModule(const std::filesystem::path& file);

// Appends a problem for every entry of `folder` that cannot go into an archive as it is: names the
// format cannot hold, links and special files; and one when the folder holds no file at all.
void CheckPayload(const std::filesystem::path& folder, std::vector<std::string>& problems);

}  // namespace author
