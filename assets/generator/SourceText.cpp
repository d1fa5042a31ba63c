/*
 * Loads a text file as numbered lines and offers the small text helpers that parsers build on.
 * Problems with a file end in a SourceError, while ParseInt just returns false and leaves the
 * message to its caller.
 */
#include "SourceText.h"

#include <charconv>
#include <fstream>

namespace gen {

SourceFile ReadSource(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError("cannot read " + path.string());
  SourceFile file{path, {}};
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // Binary mode keeps the carriage return of Windows line endings, which would otherwise count
    // as part of the text.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    file.lines.push_back({number, text});
  }
  return file;
}

void Fail(const SourceFile& file, int line, const std::string& message) {
  throw SourceError(file.path.string() + ":" + std::to_string(line) + ": " + message);
}

// The result points into the caller's text, which must outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Cuts at the first '#' wherever it stands, so it does not suit text where '#' carries meaning.
std::string_view StripComment(std::string_view text) {
  const size_t hash = text.find('#');
  if (hash != std::string_view::npos) text = text.substr(0, hash);
  return Trim(text);
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // std::from_chars does not accept a leading plus sign.
  if (*first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // All characters must be used, so "12a" fails, as does a number too large for int.
  return ec == std::errc() && ptr == last;
}

}  // namespace gen
