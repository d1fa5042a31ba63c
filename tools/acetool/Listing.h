// The listing's rows and totals.
#pragma once

#include <cstdint>
#include <string>

#include "platform/acelib/api/UnaceApi.h"

namespace acetool {

// "stored", "LZ77:1M", "blocked:4M": the method and, for packed entries, the dictionary it needs.
std::string MethodText(uint32_t method, uint32_t dictionaryCode);
// YYYY-MM-DD HH:MM from an MS-DOS date and time.
std::string DosTimeText(uint32_t time);
// Packed size as a share of the size; blank when nothing was there to pack.
std::string RatioText(uint64_t size, uint64_t packed);

class Listing {
 public:
  std::string Header() const;
  // packed is the entry's whole packed size, over every volume it spans.
  std::string Row(const AceEntryData& entry, uint64_t packed, const std::string& shownName);
  std::string Totals() const;

 private:
  uint64_t size_ = 0;
  uint64_t packed_ = 0;
  unsigned files_ = 0;
  unsigned folders_ = 0;
};

}  // namespace acetool
