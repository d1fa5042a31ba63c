/*
 * Converts a Unix time to a DOS timestamp in local time.
 */
#include "platform/acelib/writer/DosTime.h"

namespace ace::writer {

uint32_t DosTimeFromUnix(std::time_t t) {
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return kDosTimeMin;
  // A leap second, tm_sec 60, becomes 59.
  return DosTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec > 59 ? 59 : local.tm_sec});
}

}  // namespace ace::writer
