// Placeholder bodies, replaced as this file is written.
#include "effects/Starfield.h"

TPoint3 Stars[StarCount];
double StarAngleX = 0, StarAngleY = 0, StarAngleZ = 0;
double RotationMatrix[9];
std::array<std::unique_ptr<TBitmap64>, 16> StarSprites;

void ComputeRotationMatrix(double, double, double) {}
TRotated Rotate3D(int32_t, int32_t, int32_t, const double (&)[9]) { return {}; }
void FillStars() {}
void AdvanceStarAngles() {}
void DrawStarfield(TBitmap64&) {}
