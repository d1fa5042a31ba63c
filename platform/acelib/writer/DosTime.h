// MS-DOS date and time in local time: the high word is the date, the low word the time
// in two-second steps.
#pragma once

#include <cstdint>
#include <ctime>

namespace ace::writer {

constexpr uint32_t kDosTimeMin = 0x00210000;  // 1980-01-01 00:00:00

struct CivilTime {
  int year, month, day, hour, minute, second;
};

// Clamps to the range the format can hold (1980 to 2107); odd seconds round down.
uint32_t DosTime(const CivilTime& t);

// A moment in local time.
uint32_t DosTimeFromUnix(std::time_t t);

}  // namespace ace::writer
