/*
 * Packs calendar fields into one 32-bit number and unpacks them again. Packing limits only the
 * year, so callers pass the other fields in range; unpacking clamps those instead.
 */
#include "platform/acelib/format/DosTime.h"

namespace ace::format {
namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

uint32_t DosTime(const CivilTime& t) {
  if (t.year < 1980) return kDosTimeMin;
  if (t.year > 2107) return DosTime({2107, 12, 31, 23, 59, 58});
  const auto date = static_cast<uint32_t>((t.year - 1980) << 9 | t.month << 5 | t.day);
  const auto time = static_cast<uint32_t>(t.hour << 11 | t.minute << 5 | t.second / 2);
  return date << 16 | time;
}

CivilTime CivilFromDosTime(uint32_t d) {
  // Seven bits of year reach 1980 + 127 = 2107; stored seconds of 31 double to 62 and become 59.
  return {static_cast<int>((d >> 25) & 0x7F) + 1980,    Clamp(static_cast<int>((d >> 21) & 0x0F), 1, 12),
          Clamp(static_cast<int>((d >> 16) & 0x1F), 1, 31), Clamp(static_cast<int>((d >> 11) & 0x1F), 0, 23),
          Clamp(static_cast<int>((d >> 5) & 0x3F), 0, 59),  Clamp(static_cast<int>(d & 0x1F) * 2, 0, 59)};
}

}  // namespace ace::format
