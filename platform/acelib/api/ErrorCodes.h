// The C interface's number for each error kind it reports, and back. The library and the
// tools speak of kinds; only here do they become the numbers the interface's callers see.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/acelib/api/UnaceApi.h"
#include "platform/acelib/format/ErrorKind.h"

namespace acelib {

using ace::format::ErrorKind;

struct ErrorCode {
  ErrorKind kind;
  int32_t code;
};

// The kinds only the writer raises have no number: they never cross the interface.
inline constexpr ErrorCode kErrorCodes[] = {
    {ErrorKind::kNoMemory, ACE_ERROR_MEMORY},
    {ErrorKind::kSpaceUnknown, ACE_ERROR_UNCSIZE},
    {ErrorKind::kCancelled, ACE_RESULT_CANCELLED},
    {ErrorKind::kAuthenticity, ACE_ERROR_AV},
    {ErrorKind::kOpenArchive, ACE_ERROR_OPENARCHIVEREAD},
    {ErrorKind::kReadArchive, ACE_ERROR_READARCHIVE},
    {ErrorKind::kBrokenArchive, ACE_ERROR_ARCHIVEBROKEN},
    {ErrorKind::kNoMatch, ACE_ERROR_NOFILES},
    {ErrorKind::kNotAnArchive, ACE_ERROR_ISNOTANARCHIVE},
    {ErrorKind::kNewerFormat, ACE_ERROR_HIGHERVERSION},
    {ErrorKind::kNameInUse, ACE_ERROR_CREATIONNAMEINUSE},
    {ErrorKind::kWrite, ACE_ERROR_WRITE},
    {ErrorKind::kOpenWrite, ACE_ERROR_OPENWRITE},
    {ErrorKind::kUnknownMethod, ACE_ERROR_METHOD},
    {ErrorKind::kNoSpace, ACE_ERROR_EXTRACTSPACE},
    {ErrorKind::kCreation, ACE_ERROR_CREATION},
};

constexpr std::optional<int32_t> CodeOf(ErrorKind kind) {
  for (const ErrorCode& e : kErrorCodes)
    if (e.kind == kind) return e.code;
  return std::nullopt;
}

constexpr std::optional<ErrorKind> KindOf(int32_t code) {
  for (const ErrorCode& e : kErrorCodes)
    if (e.code == code) return e.kind;
  return std::nullopt;
}

// A number means one kind and a kind one number, or the way back would be ambiguous.
constexpr bool OneToOne() {
  for (const ErrorCode& a : kErrorCodes)
    if (CodeOf(a.kind) != a.code || KindOf(a.code) != a.kind) return false;
  return true;
}
static_assert(OneToOne());

}  // namespace acelib
