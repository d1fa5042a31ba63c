// The application object on Windows: the thread's message loop with the frame timers run between messages.
#include "platform/toolkit/win32/Native.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Form.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/win32/FormWindow.h"

using namespace toolkit::win32;

TApplication* Application = nullptr;

namespace {
// Failures raised while painting, shown once the loop runs again.
std::vector<std::exception_ptr>& Deferred() {
  static std::vector<std::exception_ptr> failures;
  return failures;
}

void ReportDeferred() {
  while (!Deferred().empty()) {
    std::exception_ptr failure = Deferred().front();
    Deferred().erase(Deferred().begin());
    toolkit::ReportNow(failure);
  }
}
}  // namespace

struct TApplication::Native {
  bool finePeriod = false;
};

TApplication::TApplication(int&, char**) : TComponent(nullptr), native_(std::make_unique<Native>()) {
  if (Application) throw std::logic_error("only one application object may exist");
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The frame timer waits in steps of the system's timer period: ask for 1 ms instead of the default 15.6.
  native_->finePeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
  Application = this;
}

TApplication::~TApplication() {
  DestroyComponents();
  if (native_->finePeriod) timeEndPeriod(1);
  Application = nullptr;
}

namespace {
// One message, after the form's key preview; false once the loop is told to end.
bool Handle(MSG& msg) {
  if (msg.message == WM_QUIT) return false;
  if (!FormWindow::PreTranslate(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}
}  // namespace

void TApplication::Run() {
  if (mainForm_ && !terminated_) mainForm_->Show();
  while (!terminated_) {
    MSG msg;
    while (!terminated_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!Handle(msg)) terminated_ = true;
    ReportDeferred();
    if (terminated_) break;
    RunDueTimers();
    if (terminated_) break;
    // Sleeps until a message arrives or the next tick is due: the CPU stays idle between frames.
    MsgWaitForMultipleObjectsEx(0, nullptr, TimerWait(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

void TApplication::HandleWaitingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!Handle(msg)) {
      terminated_ = true;
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      break;
    }
  }
  ReportDeferred();
}

void TApplication::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

std::string TApplication::ExeName() const { return platform::ProgramPath(); }

namespace toolkit {
void ReportLater(std::exception_ptr failure) { Deferred().push_back(std::move(failure)); }
}  // namespace toolkit
