// Internal: runs an event handler so that a failure inside it reaches the
// application's error report instead of unwinding through the window system.
#pragma once

#include <exception>
#include <string>

#include "platform/toolkit/Application.h"

namespace toolkit {

template <class F>
void Guarded(TObject* sender, F&& handler) {
  try {
    handler();
  } catch (...) {
    if (Application) Application->HandleException(sender);
  }
}

// Shows a failure caught earlier, as HandleException would have inside its catch block.
void ReportNow(std::exception_ptr failure);

// For handlers that run while the window system is painting: the report must
// not open a dialog in the middle of a paint, so it is shown from the event loop.
void ReportLater(std::exception_ptr failure);

template <class F>
void GuardedDeferred(F&& handler) {
  try {
    handler();
  } catch (...) {
    ReportLater(std::current_exception());
  }
}

}  // namespace toolkit
