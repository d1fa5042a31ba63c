#include "platform/acelib/writer/MemberName.h"

#include <array>
#include <cctype>

#include "platform/acelib/writer/AceWriter.h"

namespace ace::writer {
namespace {

// The header's 16-bit size also covers 31 bytes of fixed fields; extractors on the
// archive's home platform manage far less, so keep to a path length they handle.
constexpr size_t kMaxNameLength = 1024;

[[noreturn]] void Refuse(std::string_view name, std::string_view why) {
  throw Error("cannot store the name \"" + std::string(name) + "\": " + std::string(why));
}

bool ReservedDeviceName(std::string_view component) {
  const std::string_view stem = component.substr(0, component.find('.'));
  std::string upper;
  for (char c : stem) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view r : kPlain)
    if (upper == r) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

void CheckComponent(std::string_view name, std::string_view c) {
  if (c.empty()) Refuse(name, "it is absolute or has an empty path component");
  if (c == "." || c == "..") Refuse(name, "'.' and '..' components are not allowed");
  for (char ch : c) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u == 0x7F) Refuse(name, "it contains a control character");
    // Names are stored in the creating system's code page, which the archive does not
    // record: readers take such bytes for DOS characters (the original one extracts
    // "caf\xc3\xa9" as "caf\u251c\u00ae"), so only ASCII comes out as it went in.
    if (u >= 0x80) Refuse(name, "only ASCII characters come out of an archive as they went in");
    if (ch == '\\') Refuse(name, "a backslash is the format's path separator");
    for (char bad : std::string_view(":<>\"|?*"))
      if (ch == bad) Refuse(name, std::string("the character '") + bad + "' is not allowed in a file name");
  }
  if (c.back() == ' ' || c.back() == '.') Refuse(name, "a path component cannot end in a space or a dot");
  if (ReservedDeviceName(c)) Refuse(name, "it is a reserved device name");
}

}  // namespace

std::string StoredName(std::string_view name) {
  if (name.empty()) Refuse(name, "it is empty");
  if (name.size() > kMaxNameLength) Refuse(name, "it is longer than 1024 bytes");
  std::string stored;
  size_t start = 0;
  while (true) {
    const size_t slash = name.find('/', start);
    const std::string_view component = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
    CheckComponent(name, component);
    stored.append(component);
    if (slash == std::string_view::npos) break;
    stored.push_back('\\');
    start = slash + 1;
  }
  return stored;
}

}  // namespace ace::writer
