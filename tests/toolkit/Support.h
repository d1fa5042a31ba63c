// What the toolkit's tests share: the driving layer, and a bounded wait on the event loop.
#pragma once

#include <gtest/gtest.h>

#include "platform/toolkit/Control.h"
#include "platform/toolkit/Form.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/Drive.h"

namespace test {

using drive::ShowForm;
using drive::WaitFor;

}  // namespace test
