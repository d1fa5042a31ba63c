/*
 * Applies the shared stored-name rule to wide names, adding no checks.
 */
#include "platform/acelib/core/WindowsNames.h"

#include "platform/acelib/format/SafeName.h"

namespace ace {

bool IsPlainWindowsName(std::wstring_view component) { return format::IsPlainComponent(component); }

}  // namespace ace
