// The readable texts and the answer for every error the library reports through its error
// callback, by the record's type and code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/acelib/api/UnaceApi.h"

struct TAceErrorReport {
  bool Raise = false;  // whether OnError hears of it at all
  int32_t Answer = ACE_ANSWER_CANCEL;
  std::string Filename;
  std::string Event;
  std::string Command;
  std::string Status;
};

// What the component reports for an error callback record. Global errors name CurrentVolume.
TAceErrorReport DescribeAceError(const AceCallbackRecord& Record, const std::string& CurrentVolume);

// Why the library refuses to create an entry of this name, or null when the name is safe: a
// name that starts with a separator, holds a colon or a ".." folder, or names nothing.
const char* UnsafeNameReason(std::string_view Name);

// Whether an error code reported through OnError is about one archived entry (it could not be
// written) rather than the archive, a volume or the library.
bool IsEntryErrorCode(int32_t Code);
