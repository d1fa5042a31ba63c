#include "platform/acelib/writer/DosTime.h"

namespace ace::writer {

uint32_t DosTime(const CivilTime& t) {
  if (t.year < 1980) return kDosTimeMin;
  if (t.year > 2107) return DosTime({2107, 12, 31, 23, 59, 58});
  const auto date = static_cast<uint32_t>((t.year - 1980) << 9 | t.month << 5 | t.day);
  const auto time = static_cast<uint32_t>(t.hour << 11 | t.minute << 5 | t.second / 2);
  return date << 16 | time;
}

uint32_t DosTimeFromUnix(std::time_t t) {
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return kDosTimeMin;
  return DosTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec > 59 ? 59 : local.tm_sec});
}

}  // namespace ace::writer
