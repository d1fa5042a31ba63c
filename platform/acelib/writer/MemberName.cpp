#include "platform/acelib/writer/MemberName.h"

#include "platform/acelib/format/SafeName.h"
#include "platform/acelib/writer/AceWriter.h"

namespace ace::writer {
namespace {

// The header's 16-bit size also covers 31 bytes of fixed fields; extractors on the
// archive's home platform manage far less, so keep to a path length they handle.
constexpr size_t kMaxNameLength = 1024;

std::string ComponentProblem(std::string_view c) {
  if (c.empty()) return "it is absolute or has an empty path component";
  if (c == "." || c == "..") return "'.' and '..' components are not allowed";
  for (char ch : c) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u == 0x7F) return "it contains a control character";
    // Names are stored in the creating system's code page, which the archive does not
    // record: readers take such bytes for DOS characters (the original one extracts
    // "caf\xc3\xa9" as "caf\u251c\u00ae"), so only ASCII comes out as it went in.
    if (u >= 0x80) return "only ASCII characters come out of an archive as they went in";
    if (ch == format::kStoredSeparator) return "a backslash is the format's path separator";
    if (format::IsForbiddenNameChar(ch)) return std::string("the character '") + ch + "' is not allowed in a file name";
  }
  if (format::EndsInDotOrSpace(c)) return "a path component cannot end in a space or a dot";
  if (format::IsReservedDeviceName(c)) return "it is a reserved device name";
  return {};
}

}  // namespace

std::string NameProblem(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.size() > kMaxNameLength) return "it is longer than 1024 bytes";
  for (size_t start = 0;;) {
    const size_t slash = name.find('/', start);
    const std::string problem = ComponentProblem(name.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (!problem.empty() || slash == std::string_view::npos) return problem;
    start = slash + 1;
  }
}

std::string StoredName(std::string_view name) {
  const std::string problem = NameProblem(name);
  if (!problem.empty()) throw NameError({{std::string(name), problem}});
  std::string stored(name);
  for (char& c : stored)
    if (c == '/') c = format::kStoredSeparator;
  return stored;
}

NameError::NameError(std::vector<Refusal> refused)
    : Error(ErrorKind::kUnstorableName, Describe(refused)), refused_(std::move(refused)) {}

std::string NameError::Describe(const std::vector<Refusal>& refused) {
  std::string text = refused.size() == 1 ? "cannot store the name" : "cannot store these names";
  for (const Refusal& r : refused) text += (refused.size() == 1 ? " \"" : "\n  \"") + r.name + "\": " + r.why;
  return text;
}

}  // namespace ace::writer
