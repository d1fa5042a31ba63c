// The format's DOS timestamps, and the local time of a moment in them.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/acelib/format/DosTime.h"

namespace ace::writer {

using format::CivilTime;
using format::DosTime;
using format::kDosTimeMin;

// A moment in local time.
uint32_t DosTimeFromUnix(std::time_t t);

}  // namespace ace::writer
