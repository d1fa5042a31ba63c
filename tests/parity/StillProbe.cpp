// The installer as it ships, started from the frames' fixed seed, holding its menu still after the recorded
// tick count: it then writes the file "still" into its working folder, so a screenshot can be taken.
#include <cstdio>

#include "app/Unit1.h"
#include "effects/Random.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DXTimer.h"
#include "platform/toolkit/TempFiles.h"
#include "tests/parity/FrameHash.h"

int main(int argc, char** argv) {
  toolkit::RemoveTempFilesOnTermination();
  std::remove("still");
  TApplication application(argc, argv);
  Application->SetTitle("Install");
  SeedRandom(parity::kSeed);
  Application->CreateForm(Form1);
  if (!Form1->CreationComplete) {
    Form1->DeleteTempFiles();
    return 1;
  }
  int ticks = 0;
  const TDXTimer::TTimerEvent tick = Form1->DXTimer1->OnTimer;
  Form1->DXTimer1->OnTimer = [&](TObject* sender, int lagCount) {
    tick(sender, lagCount);
    if (++ticks < parity::kStillTicks) return;
    // The window keeps this frame: a repaint presents the same surface again.
    Form1->DXTimer1->SetEnabled(false);
    if (std::FILE* f = std::fopen("still", "w")) std::fclose(f);
  };
  Application->Run();
  return 0;
}
