// MS-DOS date and time, the format's timestamps: the high word is the date, the low word
// the time in two-second steps, read as local time.
#pragma once

#include <cstdint>

namespace ace::format {

constexpr uint32_t kDosTimeMin = 0x00210000;  // 1980-01-01 00:00:00

struct CivilTime {
  int year, month, day, hour, minute, second;
};

// Clamps to the range the format can hold (1980 to 2107); odd seconds round down.
uint32_t DosTime(const CivilTime& t);

// The fields of a stored time; out-of-range fields are clamped into range (the day only
// to 1..31, whatever the month).
CivilTime CivilFromDosTime(uint32_t dosTime);

}  // namespace ace::format
