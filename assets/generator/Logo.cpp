/*
 * Turns a text drawing into a Bitmap1 of the requested size and stops with the file and line at
 * the first row that does not fit.
 */
#include "Logo.h"

#include "SourceText.h"

namespace gen {

Bitmap1 ReadLogo(const std::filesystem::path& path, int width, int height) {
  const SourceFile file = ReadSource(path);
  Bitmap1 logo(width, height);
  int y = 0;
  for (const SourceLine& line : file.lines) {
    const std::string_view text = line.text;
    // A comment needs a space after its '#', since a row of pixels may itself start with '#'.
    if (text.empty() || text.starts_with("# ")) continue;
    if (text.find_first_not_of("#.") != std::string_view::npos)
      Fail(file, line.number, "logo rows hold only '#' and '.'");
    if (static_cast<int>(text.size()) != width)
      Fail(file, line.number, "logo rows are " + std::to_string(width) + " pixels wide");
    if (y >= height) Fail(file, line.number, "the logo has " + std::to_string(height) + " rows");
    for (int x = 0; x < width; ++x) logo.set(x, y, text[static_cast<size_t>(x)] == '#');
    ++y;
  }
  // Too many rows already failed inside the loop, so this catches a drawing that ends early.
  if (y != height) Fail(file, 0, "the logo has " + std::to_string(height) + " rows");
  return logo;
}

}  // namespace gen
