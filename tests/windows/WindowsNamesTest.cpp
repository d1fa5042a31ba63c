// Names that Windows would read as a device, a stream or another file are refused; ordinary
// names, including ones close to the reserved ones, pass.
#include <gtest/gtest.h>

#include <string>

#include "platform/acelib/core/WindowsNames.h"

namespace {

struct NameCase {
  const wchar_t* name;
  bool plain;
};

class WindowsNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(WindowsNameTest, Verdict) {
  const NameCase& c = GetParam();
  EXPECT_EQ(ace::IsPlainWindowsName(c.name), c.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsNameTest,
    testing::Values(
        // Ordinary names, and names that only start like a device.
        NameCase{L"readme.txt", true}, NameCase{L"CONFIG.SYS", true}, NameCase{L"console", true},
        NameCase{L"COM10", true}, NameCase{L"LPT0", true}, NameCase{L"NULL", true}, NameCase{L".hidden", true},
        NameCase{L"a b", true}, NameCase{L"caf\u00E9", true},
        // Devices, in any case, with extensions, with spaces before the extension.
        NameCase{L"CON", false}, NameCase{L"con", false}, NameCase{L"NUL.txt", false}, NameCase{L"nul .txt", false},
        NameCase{L"PRN", false}, NameCase{L"AUX.tar.gz", false}, NameCase{L"COM1", false},
        NameCase{L"com9.log", false}, NameCase{L"LPT1", false}, NameCase{L"lpt5.doc", false},
        NameCase{L"CONIN$", false}, NameCase{L"CONOUT$", false}, NameCase{L"COM\u00B9", false},
        // Streams, drive letters and characters Windows reserves.
        NameCase{L"file.txt:hidden", false}, NameCase{L"C:", false}, NameCase{L"a<b", false},
        NameCase{L"a>b", false}, NameCase{L"a\"b", false}, NameCase{L"a|b", false}, NameCase{L"a?b", false},
        NameCase{L"a*b", false}, NameCase{L"a\\b", false}, NameCase{L"a/b", false}, NameCase{L"tab\there", false},
        // Trailing dots and spaces vanish on Windows: "a." would be "a".
        NameCase{L"a.", false}, NameCase{L"a ", false}, NameCase{L"a. .", false},
        // Nothing, or the folder itself or its parent.
        NameCase{L"", false}, NameCase{L".", false}, NameCase{L"..", false}));

}  // namespace
