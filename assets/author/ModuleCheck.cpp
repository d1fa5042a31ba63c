/*
 * Loads an author's module with libopenmpt to show that it parses and has something to play.
 * CheckModule throws a Problem at the first thing amiss and returns nothing, so a normal return is
 * the sign of success.
 */
#include <libopenmpt/libopenmpt.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "AuthorChecks.h"
#include "Pictures.h"

namespace author {
namespace {

// The installer carries the module inside itself; anything this large is surely not one.
constexpr size_t kMaxModuleSize = 64u << 20;

// Given to libopenmpt as its log callback so that loading prints nothing; the reason for a failure
// comes back through `message`.
void Quiet(const char*, void*) {}

}  // namespace

void CheckModule(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Problem(file, "cannot be read; check its permissions");
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) throw Problem(file, "is empty; save the module again");
  if (bytes.size() > kMaxModuleSize) throw Problem(file, "is larger than 64 MiB; that is no module the installer can carry");
  int error = 0;
  const char* message = nullptr;
  openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), Quiet, nullptr, nullptr,
                                                              nullptr, &error, &message, nullptr);
  // Copied before the string is freed, and both happen ahead of the throw below, which would
  // otherwise leak it.
  const std::string why = message ? message : "unknown format";
  openmpt_free_string(message);
  if (!module)
    throw Problem(file, "does not load as a module (" + why +
                            "); save it from your tracker as MOD, XM, S3M, IT or another format libopenmpt plays");
  const double seconds = openmpt_module_get_duration_seconds(module);
  // Destroyed before the duration is judged, so the throw cannot leak the module.
  openmpt_module_destroy(module);
  if (!(seconds > 0.0)) throw Problem(file, "loads but plays nothing; give the module at least one pattern in its order list");
}

}  // namespace author
