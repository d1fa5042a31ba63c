// The rotating starfield behind the menu, and the rotation shared with the dot object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graph64/graph64.h"

struct TPoint3 {
  int32_t X, Y, Z;
};

struct TRotated {
  double X, Y, Z;
};

constexpr int StarCount = 80;
extern TPoint3 Stars[StarCount];
extern double StarAngleX, StarAngleY, StarAngleZ;
extern double RotationMatrix[9];
// Entry k is (16 - k) pixels square.
extern std::array<std::unique_ptr<TBitmap64>, 16> StarSprites;

// Sets RotationMatrix from the three angles, in radians.
void ComputeRotationMatrix(double a, double b, double c);
// Each coordinate is the dot product of one matrix row with (x, y, z), summed in
// that order. Inline: the dot object turns every one of its points with it.
inline TRotated Rotate3D(int32_t x, int32_t y, int32_t z, const double (&matrix)[9]) {
  const double fx = x, fy = y, fz = z;
  return {matrix[0] * fx + matrix[1] * fy + matrix[2] * fz, matrix[3] * fx + matrix[4] * fy + matrix[5] * fz,
          matrix[6] * fx + matrix[7] * fy + matrix[8] * fz};
}

// Gives every star random coordinates from -400 to 399, x, y, z in turn, drawn
// from the effects' generator (effects/Random.h).
void FillStars();
// One menu frame's turn of the field: X, then Z, then Y.
void AdvanceStarAngles();
// Draws every star with the matrix of the three star angles and moves it 4 nearer.
void DrawStarfield(TBitmap64& screen);
