#include "platform/toolkit/Application.h"

#include <QApplication>
#include <QTimer>
#include <stdexcept>

#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Form.h"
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

void TApplication::SetTitle(const std::string& Title) {
  title_ = Title;
  if (mainForm_) mainForm_->ShowTitle(title_);
}

void TApplication::FormCreated(TForm* Form) {
  if (!mainForm_) {
    mainForm_ = Form;
    if (!title_.empty()) Form->ShowTitle(title_);
  }
  Form->FinishCreation();
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) mainForm_->Show();
  if (!terminated_) QApplication::exec();
}

void TApplication::ProcessMessages() {
  ++processDepth_;
  try {
    QApplication::processEvents(QEventLoop::AllEvents);
  } catch (...) {
    --processDepth_;
    throw;
  }
  --processDepth_;
}

void TApplication::Terminate() {
  terminated_ = true;
  QApplication::quit();
}

void TApplication::HandleException(TObject*) {
  std::exception_ptr failure = std::current_exception();
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("Unknown failure");
  }
}

void TApplication::ShowException(const std::string& Message) {
  ::MessageBox(mainForm_ && mainForm_->Visible() ? mainForm_ : nullptr, Message, title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags) {
  return ::MessageBox(mainForm_ && mainForm_->Visible() ? mainForm_ : nullptr, Text, Caption, Flags);
}

std::string TApplication::ExeName() const { return QApplication::applicationFilePath().toStdString(); }

namespace toolkit {

void ReportLater(std::exception_ptr failure) {
  QTimer::singleShot(0, [failure] {
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  });
}

}  // namespace toolkit
