// The turning logo made of single dots.
#pragma once

#include <cstdint>
#include <functional>

#include "graph64/graph64.h"
#include "effects/Starfield.h"

constexpr int32_t DotCapacity = 1000000;
extern TPoint3 DotPoints[DotCapacity];
extern int32_t DotCount;
extern double DotAngle;
extern double DotCentreX, DotCentreY;

// Adds a point for every pure white pixel of the picture, column by column;
// isWhite(x, y) tells whether the picture's pixel is pure white.
void BuildDotPoints(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& isWhite);
// Turns the object by 0.01 about the vertical axis, then plots every point.
void DrawDotObject(TBitmap64& screen);
