// Placeholder bodies, replaced as this file is written.
#include "effects/DotObject.h"

TPoint3 DotPoints[DotCapacity];
int32_t DotCount = 0;
double DotAngle = 0;
double DotCentreX = 185.0, DotCentreY = 144.0;

void BuildDotPoints(int32_t, int32_t, const std::function<bool(int32_t, int32_t)>&) {}
void DrawDotObject(TBitmap64&) {}
