// The program entry: the application object, the main window, the message loop.
#include "app/Unit1.h"
#include "effects/Random.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/TempFiles.h"

int main(int argc, char** argv) {
  toolkit::RemoveTempFilesOnTermination();
  TApplication application(argc, argv);
  Application->SetTitle("Install");
  // The stars take their places from the generator while the window is created.
  SeedRandomFromClock();
  Application->CreateForm(Form1);
  if (!Form1->CreationComplete) {
    // The failure has been reported; a half-built window is not shown.
    Form1->DeleteTempFiles();
    return 1;
  }
  Application->Run();
  return 0;
}
