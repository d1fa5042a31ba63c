/*
 * Formats the table printed by the list command and keeps its running sums. The header, the entry
 * rows and the totals pass through one column formatter, which is what keeps them aligned. Row
 * both formats an entry and adds it to the sums, so it must be called exactly once per listed
 * entry, and Totals only after the last one.
 */
#include "tools/acetool/Listing.h"

#include <cinttypes>
#include <cstdio>

#include "platform/acelib/format/DosTime.h"
#include "platform/acelib/format/Layout.h"

namespace acetool {

namespace {

namespace attr = ace::format::attr;
namespace fileflag = ace::format::fileflag;

// The widths are minimums: a longer field pushes the rest of its row to the right instead of being
// cut.
std::string Columns(const std::string& size, const std::string& packed, const std::string& ratio,
                    const std::string& method, const std::string& date, const std::string& attributes,
                    const std::string& crc, const std::string& name) {
  char line[160];
  std::snprintf(line, sizeof line, "%14s %14s %6s %-10s %-16s %-5s %-8s  ", size.c_str(), packed.c_str(),
                ratio.c_str(), method.c_str(), date.c_str(), attributes.c_str(), crc.c_str());
  // The name is appended outside the fixed buffer, so its length is not limited by it.
  return line + name + "\n";
}

std::string Number(uint64_t value) { return std::to_string(value); }

}  // namespace

std::string MethodText(uint32_t method, uint32_t dictionaryCode) {
  const char* name = method == 0 ? "stored" : method == 1 ? "LZ77" : method == 2 ? "blocked" : nullptr;
  if (name == nullptr) return "method" + Number(method);
  if (method == 0) return name;
  // The dictionary is 2^(10 + code) bytes; codes past 12 exceed what the format can address.
  const uint32_t code = dictionaryCode > 12 ? 12 : dictionaryCode;
  // Code 5 gives 32 and prints as 32K, code 10 gives 1024 and prints as 1M, and the highest code,
  // 12, prints as 4M.
  const uint32_t kib = 1u << code;
  return std::string(name) + ":" + (kib >= 1024 ? Number(kib / 1024) + "M" : Number(kib) + "K");
}

std::string DosTimeText(uint32_t time) {
  char text[32];
  const ace::format::CivilTime c = ace::format::CivilFromDosTime(time);
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day, c.hour, c.minute);
  return text;
}

std::string RatioText(uint64_t size, uint64_t packed) {
  // Avoids a division by zero for empty files and for totals without any data.
  if (size == 0) return "";
  // Rounded to the nearest percent without overflow for any pair of 64-bit sizes.
  const long double share = static_cast<long double>(packed) * 100 / static_cast<long double>(size);
  char text[16];
  // 2 bytes packed from 3 give 66.67 and print as 67%. An entry that grew shows more than 100%.
  std::snprintf(text, sizeof text, "%.0Lf%%", share);
  return text;
}

std::string Listing::Header() const {
  return Columns("Size", "Packed", "Ratio", "Method", "Date", "Attr", "CRC", "Name") +
         Columns("----", "------", "-----", "------", "----", "----", "---", "----");
}

std::string Listing::Row(const AceEntryData& entry, uint64_t packed, const std::string& shownName) {
  const bool folder = (entry.Attributes & attr::kDirectory) != 0;
  // Five fixed positions, D R H S A, with a dash for each attribute not set: a read-only file with
  // the archive bit reads `-R--A`.
  std::string attributes = folder ? "D" : "-";
  attributes += (entry.Attributes & attr::kReadOnly) ? 'R' : '-';
  attributes += (entry.Attributes & attr::kHidden) ? 'H' : '-';
  attributes += (entry.Attributes & attr::kSystem) ? 'S' : '-';
  attributes += (entry.Attributes & attr::kArchive) ? 'A' : '-';
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08" PRIX32, entry.Crc32);
  // Folders are only counted. Their sizes stay out of the sums, in step with the progress total in
  // Session.cpp, which leaves them out too.
  if (folder) {
    ++folders_;
  } else {
    ++files_;
    size_ += entry.Size;
    packed_ += packed;
  }
  // A leading star marks an encrypted entry.
  const std::string name = ((entry.Flags & fileflag::kEncrypted) ? "*" : "") + shownName;
  return Columns(Number(entry.Size), Number(packed), RatioText(entry.Size, packed),
                 folder ? "" : MethodText(entry.Method, entry.DictionaryCode), DosTimeText(entry.Time), attributes,
                 folder ? "" : crc, name);
}

// The overall ratio comes from the summed sizes, not from an average of the rows, so large files
// weigh more.
std::string Listing::Totals() const {
  std::string summary = Number(files_) + (files_ == 1 ? " file" : " files");
  summary += ", " + Number(folders_) + (folders_ == 1 ? " folder" : " folders");
  return Columns("----", "------", "-----", "", "", "", "", "") +
         Columns(Number(size_), Number(packed_), RatioText(size_, packed_), "", "", "", "", summary);
}

}  // namespace acetool
