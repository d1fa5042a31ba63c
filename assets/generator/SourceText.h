// Reading the reviewable sources: plain text, one statement a line, '#' starts a comment where
// the format allows it. Every complaint names the file and line so a designer can fix the source.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gen {

struct SourceLine {
  int number = 0;    // 1-based
  std::string text;  // without the line break
};

struct SourceFile {
  std::filesystem::path path;
  std::vector<SourceLine> lines;
};

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

SourceFile ReadSource(const std::filesystem::path& path);

[[noreturn]] void Fail(const SourceFile& file, int line, const std::string& message);

// Removes a trailing '#' comment and surrounding blanks.
std::string_view StripComment(std::string_view text);
std::string_view Trim(std::string_view text);
std::vector<std::string> SplitWords(std::string_view text);

// Parses a whole decimal integer; false when the text is anything else.
bool ParseInt(std::string_view text, int& value);

}  // namespace gen
