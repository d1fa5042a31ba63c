// The installation screen's two progress bars.
#include "app/Unit1.h"
#include "graph64/graph64.h"

void TForm1::DrawProgressBar(int32_t bar, int32_t percent) {
  if (bar != 1 && bar != 2) return;
  const int32_t top = bar == 1 ? 135 : 155;
  ScreenSurface->FillRect(78, top, 282, top + 10, ScreenSurface->MakeColor(40, 40, 80));
  // Even at 0 % the fill is one column wide: an empty bar shows a light line at its left end.
  ScreenSurface->FillRect(80, top + 2, 80 + 2 * percent, top + 8, ScreenSurface->MakeColor(155, 155, 255));
}
