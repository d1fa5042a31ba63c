// Placeholder bodies, replaced as this file is written.
#include "graph64/graph64.h"

void TBitmap64::DrawGray(int32_t, int32_t, TBitmap64&) {}
void TBitmap64::DrawGrayTint(int32_t, int32_t, TBitmap64&, int32_t, int32_t, int32_t, uint8_t) {}
