// acetool: lists, tests and extracts ACE archives through the extraction library's C interface, exactly as the
// installer drives it, so that installer authors can check their payloads.
#include <cstdio>

#include "platform/acelib/format/Layout.h"
#include "tools/acetool/CommandLine.h"
#include "tools/acetool/Library.h"
#include "tools/acetool/Session.h"
#include "tools/common/Version.h"

int main(int argc, char** argv) {
  acetool::Options options;
  std::string error;
  if (!acetool::ParseCommandLine(argc, argv, &options, &error)) {
    std::fprintf(stderr, "acetool: %s\n%s", error.c_str(), acetool::kUsage);
    return acetool::kUnreadableOrUsage;
  }
  if (options.help) {
    std::fputs(acetool::kUsage, stdout);
    return acetool::kAllWell;
  }
  if (options.version) {
    std::printf("acetool %s\n", tools::kVersion);
    return acetool::kAllWell;
  }
  // The library would key the cipher with the first bytes only: refused as acepack refuses it.
  if (options.password.size() > ace::format::kMaxPasswordLength) {
    std::fprintf(stderr, "acetool: the password may have at most %zu bytes\n", ace::format::kMaxPasswordLength);
    return acetool::kUnreadableOrUsage;
  }
  acetool::Library library;
  if (!acetool::LoadLibrary(options.library.empty() ? acetool::DefaultLibrary() : options.library, &library))
    return acetool::kUnreadableOrUsage;
  return acetool::RunCommand(options, library);
}
