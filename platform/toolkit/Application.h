// The application object: owns the window system connection and the forms,
// runs the event loop, and reports failures that escape an event handler.
#pragma once

#include <memory>
#include <string>

#include "platform/toolkit/Component.h"

class TForm;

class TApplication : public TComponent {
 public:
  // Only one may exist; it becomes Application. Command-line arguments are not
  // read: the window system sees the program name alone.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // The text the window system shows for the program: the main form's window title.
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& Title);

  // Builds a form owned by the application: constructor (which creates the form's
  // components), their Loaded notification, then OnCreate. The first form built
  // becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    FormCreated(Reference);
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and handles events until Terminate; closing the main form terminates.
  void Run();
  // Handles every event already waiting, then returns; never waits.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // True while ProcessMessages runs, however deeply nested.
  bool InProcessMessages() const { return processDepth_ > 0; }

  // Shows the exception being handled (call it inside a catch block) in a message
  // box with the title as caption and the error icon. Without an exception in flight it does nothing.
  void HandleException(TObject* Sender);
  void ShowException(const std::string& Message);

  // A message box owned by the main form while it is on screen; Flags and the result as for ::MessageBox.
  int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags);

  // Full path of the running executable.
  std::string ExeName() const;

 private:
  friend class TForm;
  void FormCreated(TForm* Form);
  // The window system's side of ProcessMessages: handles what is waiting without blocking.
  void HandleWaitingMessages();

  struct Native;
  std::unique_ptr<Native> native_;
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  int processDepth_ = 0;
};

extern TApplication* Application;
