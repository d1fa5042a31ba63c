// Placeholder bodies, replaced as this file is written.
#include "graph64/graph64.h"

void TBitmap64::DrawTextureSpan(int32_t, TBitmap64&, float, float, float, float, float, float, float, float) {}
void TBitmap64::DrawTextureTriangle(float&, float&, float&, float&, float&, float&, float&, float&, float&, float&, float&, float&, float&, float&, float&, TBitmap64&) {}
