// Placeholder bodies, replaced as this file is written.
#include "graph64/graph64.h"

void TBitmap64::DrawBlend(int32_t, int32_t, TBitmap64&, float, float) {}
void TBitmap64::DrawAdd(int32_t, int32_t, TBitmap64&, float, float, float) {}
void TBitmap64::DrawLens(int32_t, int32_t, TBitmap64&) {}
void TBitmap64::DrawLens(int32_t, int32_t, TBitmap64&, uint8_t, uint8_t, uint8_t) {}
