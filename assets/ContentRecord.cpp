/*
 * Packs the content tables into one run of bytes and unpacks them again with a check on each
 * field. EncodeTables appends the fields in a fixed order, and DecodeTables takes them in the same
 * order through a Reader, which refuses to go past the end. No field carries a tag, so a change of
 * order or width has to be made in both functions at once. With pictures of the expected sizes a
 * record is 5626 + 106356 + 2184 = 114166 bytes long.
 */
#include "assets/ContentRecord.h"

#include <algorithm>

namespace content {
namespace {

constexpr std::array<uint8_t, 8> kMagic = {'Q', 'C', 'O', 'N', 'T', 'E', 'N', 'T'};
constexpr size_t kNameField = 40;
constexpr int kMaskWidth = 368, kMaskHeight = 289, kLogoWidth = 109, kLogoHeight = 20;

// Writes exactly `field` bytes whatever the length of the text: a longer one is cut, a shorter one
// padded with spaces. The fields after it depend on that to stay in place.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t field) {
  std::string padded = text.substr(0, field);
  padded.resize(field, ' ');
  out.insert(out.end(), padded.begin(), padded.end());
}

void PutPicture(std::vector<uint8_t>& out, const Picture& p) {
  // Sizes go out low byte first: a width of 368 is 0x0170 and becomes 0x70, 0x01. ReadPicture puts
  // them together the same way.
  out.push_back(static_cast<uint8_t>(p.width & 0xFF));
  out.push_back(static_cast<uint8_t>(p.width >> 8));
  out.push_back(static_cast<uint8_t>(p.height & 0xFF));
  out.push_back(static_cast<uint8_t>(p.height >> 8));
  out.insert(out.end(), p.pixels.begin(), p.pixels.end());
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Take(size_t n, std::span<const uint8_t>& out) {
    // Compares with what is left instead of adding n to at_, so that a huge n cannot wrap round;
    // at_ never passes the size. A refused Take moves nothing and leaves `out` as it was.
    if (bytes_.size() - at_ < n) return false;
    out = bytes_.subspan(at_, n);
    at_ += n;
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

bool Printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

// Takes off trailing spaces only, the padding PutText adds; a leading space stays part of the
// name.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A name joined to the installer's folder: one plain file name, nothing that leads elsewhere.
bool PlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return Printable(static_cast<uint8_t>(c)) && c != '/' && c != '\\' && c != ':' && c != '*' && c != '?' &&
           c != '"' && c != '<' && c != '>' && c != '|';
  });
}

bool ReadPicture(Reader& in, int width, int height, Picture& p) {
  std::span<const uint8_t> size, pixels;
  if (!in.Take(4, size)) return false;
  p.width = size[0] | (size[1] << 8);
  p.height = size[2] | (size[3] << 8);
  // The size must match before any pixel is taken, so the numbers in the record never decide how
  // much is read.
  if (p.width != width || p.height != height) return false;
  if (!in.Take(static_cast<size_t>(width) * height, pixels)) return false;
  if (!std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v <= 1; })) return false;
  p.pixels.assign(pixels.begin(), pixels.end());
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeTables(const Tables& t) {
  std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
  for (const std::string& line : t.pageTexts) PutText(out, line, 40);
  out.insert(out.end(), t.scrollText.begin(), t.scrollText.end());
  PutText(out, t.defaultFolderName, kNameField);
  PutText(out, t.archiveName, kNameField);
  // The name is kept unpadded, so its length travels in front of the 40-byte field. It is capped
  // like the text itself: a name of 50 characters is stored as length 40 and its first 40
  // characters.
  out.push_back(static_cast<uint8_t>(std::min(t.secondArchiveName.size(), kNameField)));
  PutText(out, t.secondArchiveName, kNameField);
  out.push_back(t.archiveVolumes);
  PutPicture(out, t.windowMask);
  PutPicture(out, t.logo);
  return out;
}

// Stops at the first field that is out of shape; `why` is written only then and keeps its old
// value on success.
std::optional<Tables> DecodeTables(std::span<const uint8_t> record, std::string& why) {
  Reader in(record);
  Tables t;
  std::span<const uint8_t> field;
  auto fail = [&](const char* reason) {
    why = reason;
    return std::nullopt;
  };
  if (!in.Take(kMagic.size(), field) || !std::equal(field.begin(), field.end(), kMagic.begin()))
    return fail("the content record does not start with its signature");
  for (std::string& line : t.pageTexts) {
    if (!in.Take(40, field)) return fail("the content record is cut off in its page texts");
    if (!std::all_of(field.begin(), field.end(), Printable)) return fail("a page line holds a character it cannot show");
    line.assign(field.begin(), field.end());
  }
  if (!in.Take(t.scrollText.size(), field)) return fail("the content record is cut off in its credits line");
  // Zero bytes are allowed here, unlike in the page lines, because the scroller's buffer is filled
  // up with them after its text.
  if (!std::all_of(field.begin(), field.end(), [](uint8_t c) { return c == 0 || Printable(c); }))
    return fail("the credits line holds a character it cannot show");
  std::copy(field.begin(), field.end(), t.scrollText.begin());

  if (!in.Take(kNameField, field)) return fail("the content record is cut off in its folder name");
  // The table keeps the padded form; only the trimmed copy is checked.
  t.defaultFolderName.assign(field.begin(), field.end());
  const std::string folder = Trimmed(t.defaultFolderName);
  if (folder.empty() || folder == "." || folder == ".." ||
      !std::all_of(folder.begin(), folder.end(), [](char c) {
        // Narrower than PlainFileName, which lets capitals and spaces through.
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
      }))
    return fail("the suggested folder name is not a plain folder name");

  if (!in.Take(kNameField, field)) return fail("the content record is cut off in its archive name");
  t.archiveName.assign(field.begin(), field.end());
  if (!PlainFileName(Trimmed(t.archiveName))) return fail("the archive name is not a plain file name");
  std::span<const uint8_t> length;
  if (!in.Take(1, length) || !in.Take(kNameField, field)) return fail("the content record is cut off in its names");
  // The full 40 bytes are already taken, so this check is what keeps the copy below inside the
  // field.
  if (length[0] > kNameField) return fail("the second archive's name is too long");
  t.secondArchiveName.assign(field.begin(), field.begin() + length[0]);
  if (!PlainFileName(t.secondArchiveName)) return fail("the second archive's name is not a plain file name");
  if (!in.Take(1, field) || field[0] == 0) return fail("the volume count is missing or 0");
  t.archiveVolumes = field[0];
  if (!ReadPicture(in, kMaskWidth, kMaskHeight, t.windowMask)) return fail("the window mask is not 368 x 289 dots");
  if (!ReadPicture(in, kLogoWidth, kLogoHeight, t.logo)) return fail("the logo is not 109 x 20 dots");
  // Bytes left over mean that the record does not have the layout read here, even though each
  // field passed.
  if (!in.AtEnd()) return fail("the content record runs on past its end");
  return t;
}

}  // namespace content
