// The application object on Qt: QApplication's event loop.
#include "platform/toolkit/Application.h"

#include <QApplication>
#include <QTimer>
#include <stdexcept>

#include "platform/toolkit/Form.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/toolkit/Guard.h"

TApplication* Application = nullptr;

struct TApplication::Native {
  // QApplication keeps references to argc and argv for its whole life.
  int argc = 1;
  char* argv[2] = {nullptr, nullptr};
  std::string programName;
  std::unique_ptr<QApplication> app;
};

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr), qt_(std::make_unique<Native>()) {
  if (Application) throw std::logic_error("only one application object may exist");
  qt_->programName = argc > 0 && argv && argv[0] ? argv[0] : "program";
  qt_->argv[0] = qt_->programName.data();
  qt_->app = std::make_unique<QApplication>(qt_->argc, qt_->argv);
  // Closing the main form ends the program; closing a dialog never does.
  QApplication::setQuitOnLastWindowClosed(false);
  Application = this;
}

TApplication::~TApplication() {
  // Forms hold window-system objects: free them while the window system is still there.
  DestroyComponents();
  qt_->app.reset();
  Application = nullptr;
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) mainForm_->Show();
  if (!terminated_) QApplication::exec();
}

void TApplication::HandleWaitingMessages() { QApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate() {
  terminated_ = true;
  QApplication::quit();
}

std::string TApplication::ExeName() const { return platform::ProgramPath(); }

namespace toolkit {

void ReportLater(std::exception_ptr failure) {
  QTimer::singleShot(0, [failure] { ReportNow(failure); });
}

}  // namespace toolkit
