// Placeholder bodies, replaced as this file is written.
#include "graph64/graph64.h"

void TBitmap64::Draw(int32_t, int32_t, TBitmap64&) {}
void TBitmap64::DrawRotated(int32_t, int32_t, int32_t, int32_t, TBitmap64&, double, double) {}
void TBitmap64::StretchDraw(int32_t, int32_t, int32_t, int32_t, TBitmap64&) {}
