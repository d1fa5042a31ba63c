/*
 * Creates the one application object on first use and pumps its messages so that a newly shown
 * form is ready for a test.
 */
#include "platform/toolkit/win32/Windows.h"

#include "tests/win32window/Support.h"

namespace win32test {

TApplication& App() {
  static int argc = 1;
  static char name[] = "win32window_tests";
  static char* argv[] = {name, nullptr};
  static TApplication* app = new TApplication(argc, argv);
  return *app;
}

std::unique_ptr<TForm> ShownForm(int width, int height, int left, int top) {
  App();
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetClientSize(width, height);
  form->SetPos(left, top);
  form->Show();
  Settle();
  return form;
}

void Settle() {
  // Pauses between rounds let messages that arrive late be handled too.
  for (int i = 0; i < 5; ++i) {
    App().ProcessMessages();
    Sleep(20);
  }
}

}  // namespace win32test
