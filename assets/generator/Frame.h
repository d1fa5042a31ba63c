// The window frame: the outline (the window mask), the open areas that are keyed out in pure red,
// and the artwork around them, rendered from a text description.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Image.h"

namespace gen {

// A column bound that may move with the row: constant + slope * y, slope -1, 0 or 1.
struct RowLinear {
  int constant = 0;
  int slope = 0;
  int at(int y) const { return constant + slope * y; }
};

struct MaskCut {
  int firstRow = 0, lastRow = 0;
  RowLinear from, to;
};

struct Point {
  double x = 0, y = 0;
};

// A polygon with its vertices on pixel corners; a pixel belongs to it when its centre does.
struct Polygon {
  std::string name;
  std::vector<Point> vertices;
};

struct Rivet {
  int x = 0, y = 0;
};

struct FrameDesign {
  int width = 0, height = 0;
  std::vector<MaskCut> cuts;
  std::vector<Polygon> openings;
  std::vector<Polygon> plates;   // raised parts of the frame
  std::vector<Polygon> grooves;  // engraved parts
  std::vector<Rivet> rivets;
  Rgb metalTop{80, 90, 120}, metalBottom{50, 58, 84};
  Rgb plateTop{90, 100, 140}, plateBottom{60, 70, 104};
  Rgb accent{90, 200, 255};
};

FrameDesign ReadFrameDesign(const std::filesystem::path& path);

// White where the window is cut away.
Bitmap1 BuildWindowMask(const FrameDesign& design);

// The frame picture: open areas and cut-away corners in pure red, the artwork everywhere else.
Image RenderFrame(const FrameDesign& design, const Bitmap1& mask);

bool InsidePolygon(const Polygon& polygon, double x, double y);

}  // namespace gen
