// Explicit little-endian access to bytes read from archives.
#pragma once

#include "platform/acelib/format/LittleEndian.h"

namespace ace {

using format::Le16;
using format::Le32;
using format::Le64;
using format::PutLe16;
using format::PutLe32;

}  // namespace ace
