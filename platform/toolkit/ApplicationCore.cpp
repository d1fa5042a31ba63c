// The application object's rules, the same on every window system: the main form and its title, failures shown
// in message boxes, and the depth of nested message handling. The backend only runs the window system's loop.
#include <exception>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/Guard.h"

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

void TApplication::ProcessMessages() {
  ++processDepth_;
  try {
    HandleWaitingMessages();
  } catch (...) {
    --processDepth_;
    throw;
  }
  --processDepth_;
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

namespace toolkit {

void ReportNow(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    if (Application) Application->HandleException(nullptr);
  }
}

}  // namespace toolkit
