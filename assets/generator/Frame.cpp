/*
 * Draws the window's frame from a text design. ReadFrameDesign parses it, BuildWindowMask turns
 * its cuts into a bitmap, and RenderFrame shades the picture, for which it needs that mask in the
 * design's own size. Polygons become flags per pixel, the flags become distances, the distances a
 * height field, and the slope of the heights decides the light. Cut and open pixels receive the
 * key colour instead. The noise has a fixed seed, so equal designs give equal pictures.
 */
#include "Frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "SourceText.h"

namespace gen {
namespace {

// Marks cut and open pixels. At five bits per channel it is 31,0,0, and so is 248,7,7; RenderFrame
// therefore moves such metal to 240,8,8, which becomes 30,1,1.
constexpr Rgb kKey{255, 0, 0};

// "12", "y", "333+y", "9-y", "y-263".
bool ParseRowLinear(std::string_view text, RowLinear& out) {
  // The text is a sum of signed terms, numbers or y: "y-263" gives slope 1 and constant -263,
  // "9-y" gives slope -1 and constant 9. Empty text and steeper slopes such as "y+y" are refused.
  // `out` is overwritten even when the result is false.
  out = {};
  size_t i = 0;
  int sign = 1;
  bool any = false;
  while (i < text.size()) {
    if (text[i] == '+' || text[i] == '-') {
      sign = text[i] == '-' ? -1 : 1;
      ++i;
    } else if (any) {
      return false;
    }
    size_t j = i;
    while (j < text.size() && text[j] != '+' && text[j] != '-') ++j;
    const std::string_view term = text.substr(i, j - i);
    if (term == "y") {
      out.slope += sign;
    } else {
      int v = 0;
      if (!ParseInt(term, v)) return false;
      out.constant += sign * v;
    }
    any = true;
    sign = 1;
    i = j;
  }
  return any && out.slope >= -1 && out.slope <= 1;
}

Polygon ParsePolygon(const SourceFile& file, int line, const std::vector<std::string>& words) {
  Polygon polygon;
  polygon.name = words.size() > 1 ? words[1] : "";
  // The statement and the name come first, so vertices start at word 2. The first vertex need not
  // be repeated at the end, as InsidePolygon joins the last one to it.
  for (size_t i = 2; i < words.size(); ++i) {
    const size_t comma = words[i].find(',');
    int x = 0, y = 0;
    if (comma == std::string::npos || !ParseInt(std::string_view(words[i]).substr(0, comma), x) ||
        !ParseInt(std::string_view(words[i]).substr(comma + 1), y))
      Fail(file, line, "expected a vertex x,y, got '" + words[i] + "'");
    polygon.vertices.push_back({static_cast<double>(x), static_cast<double>(y)});
  }
  if (polygon.vertices.size() < 3) Fail(file, line, "a polygon needs a name and at least three vertices");
  return polygon;
}

Rgb ParseRgb(const SourceFile& file, int line, const std::vector<std::string>& words) {
  int c[3];
  for (int i = 0; i < 3; ++i)
    if (static_cast<size_t>(i) + 1 >= words.size() || !ParseInt(words[static_cast<size_t>(i) + 1], c[i]) ||
        c[i] < 0 || c[i] > 255)
      Fail(file, line, "expected three colour values from 0 to 255");
  return {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
}

// Squared Euclidean distance transform in one dimension (lower envelope of parabolas).
void Edt1D(const std::vector<double>& f, std::vector<double>& d, int n) {
  // `v` lists the positions whose parabolas form the envelope, and v[k] is the lowest from z[k] to
  // z[k + 1]. For f = {0, 9, 0}, position 1 enters with border 5; position 2 meets it at -3 and
  // removes it, then meets position 0 at 1. The result is d = {0, 1, 0}.
  std::vector<int> v(static_cast<size_t>(n));
  std::vector<double> z(static_cast<size_t>(n) + 1);
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<double>::infinity();
  z[1] = std::numeric_limits<double>::infinity();
  for (int q = 1; q < n; ++q) {
    double s = 0;
    for (;;) {
      const int p = v[static_cast<size_t>(k)];
      s = ((f[static_cast<size_t>(q)] + q * q) - (f[static_cast<size_t>(p)] + p * p)) / (2.0 * q - 2.0 * p);
      // The new parabola undercuts the last kept one before that one's stretch begins, so the kept
      // one is lowest nowhere and goes. The first entry stays, as k must not fall below 0.
      if (s <= z[static_cast<size_t>(k)] && k > 0) {
        --k;
        continue;
      }
      break;
    }
    ++k;
    v[static_cast<size_t>(k)] = q;
    z[static_cast<size_t>(k)] = s;
    z[static_cast<size_t>(k) + 1] = std::numeric_limits<double>::infinity();
  }
  k = 0;
  // Positions rise, so k only moves forward and the whole pass stays linear in n.
  for (int q = 0; q < n; ++q) {
    while (z[static_cast<size_t>(k) + 1] < q) ++k;
    const int p = v[static_cast<size_t>(k)];
    d[static_cast<size_t>(q)] = (q - p) * (q - p) + f[static_cast<size_t>(p)];
  }
}

// Distance from every pixel to the nearest pixel where `target` is true; pixels beyond the picture
// count as targets when `outsideIsTarget`.
std::vector<double> Distance(const std::vector<uint8_t>& target, int w, int h, bool outsideIsTarget) {
  // Work on a grid with a one-pixel border so that the picture's edge can act as a target.
  const int W = w + 2, H = h + 2;
  // Large but finite: Edt1D subtracts these values, and two true infinities would give NaN.
  // Squared distances within a picture of 4096 by 4096 stay far below it.
  const double inf = 1e12;
  std::vector<double> grid(static_cast<size_t>(W) * H, outsideIsTarget ? 0.0 : inf);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      grid[static_cast<size_t>(y + 1) * W + x + 1] = target[static_cast<size_t>(y) * w + x] ? 0.0 : inf;
  std::vector<double> f(static_cast<size_t>(std::max(W, H))), d(f.size());
  // Squared distances along x and y add up, so a pass over the columns followed by one over the
  // rows of its results gives the exact Euclidean distance. The root must wait until both are
  // done.
  for (int x = 0; x < W; ++x) {
    for (int y = 0; y < H; ++y) f[static_cast<size_t>(y)] = grid[static_cast<size_t>(y) * W + x];
    Edt1D(f, d, H);
    for (int y = 0; y < H; ++y) grid[static_cast<size_t>(y) * W + x] = d[static_cast<size_t>(y)];
  }
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) f[static_cast<size_t>(x)] = grid[static_cast<size_t>(y) * W + x];
    Edt1D(f, d, W);
    for (int x = 0; x < W; ++x) grid[static_cast<size_t>(y) * W + x] = d[static_cast<size_t>(x)];
  }
  std::vector<double> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out[static_cast<size_t>(y) * w + x] = std::sqrt(grid[static_cast<size_t>(y + 1) * W + x + 1]);
  return out;
}

// Eases from 0 to 1 with no slope at either end, so heights built from it meet flat metal without
// a crease. Values outside 0 to 1 are held at the ends.
double SmoothStep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

Rgb Mix(Rgb a, Rgb b, double t) {
  return {ClampByte(a.r + (b.r - a.r) * t), ClampByte(a.g + (b.g - a.g) * t), ClampByte(a.b + (b.b - a.b) * t)};
}

// A small fixed-seed generator: the artwork must come out the same on every build.
struct Lcg {
  // Unsigned arithmetic wraps at 32 bits by definition, which keeps the sequence equal on every
  // platform. next() drops the low 8 bits and yields 0 to 1, both included. An additional draw
  // anywhere shifts the noise after it.
  uint32_t state = 0x2545F491u;
  double next() {
    state = state * 1664525u + 1013904223u;
    return ((state >> 8) & 0xFFFF) / 65535.0;
  }
};

}  // namespace

// Counts the edges crossed by a ray to the right; an odd number means inside. The comparison with
// y is strict for one end of an edge and not for the other, so a vertex at exactly y is not
// counted twice, and a horizontal edge is skipped before its zero height could be divided by.
bool InsidePolygon(const Polygon& polygon, double x, double y) {
  bool inside = false;
  const auto& v = polygon.vertices;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    if ((v[i].y > y) != (v[j].y > y)) {
      const double cross = v[j].x + (y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y);
      if (x < cross) inside = !inside;
    }
  }
  return inside;
}

// Openings, plates, grooves, rivets and cuts add up in file order, while a repeated size or colour
// replaces the earlier one.
FrameDesign ReadFrameDesign(const std::filesystem::path& path) {
  const SourceFile file = ReadSource(path);
  FrameDesign design;
  for (const SourceLine& line : file.lines) {
    const std::string_view text = StripComment(line.text);
    if (text.empty()) continue;
    const std::vector<std::string> words = SplitWords(text);
    const std::string& what = words[0];
    if (what == "size") {
      if (words.size() != 3 || !ParseInt(words[1], design.width) || !ParseInt(words[2], design.height) ||
          design.width <= 0 || design.height <= 0 || design.width > 4096 || design.height > 4096)
        Fail(file, line.number, "size needs a width and a height");
    } else if (what == "cut") {
      MaskCut cut;
      if (words.size() != 5 || !ParseInt(words[1], cut.firstRow) || !ParseInt(words[2], cut.lastRow) ||
          !ParseRowLinear(words[3], cut.from) || !ParseRowLinear(words[4], cut.to) || cut.firstRow > cut.lastRow)
        Fail(file, line.number, "cut needs: first row, last row, from column, to column");
      design.cuts.push_back(cut);
    } else if (what == "open") {
      design.openings.push_back(ParsePolygon(file, line.number, words));
    } else if (what == "plate") {
      design.plates.push_back(ParsePolygon(file, line.number, words));
    } else if (what == "groove") {
      design.grooves.push_back(ParsePolygon(file, line.number, words));
    } else if (what == "rivet") {
      Rivet s;
      if (words.size() != 3 || !ParseInt(words[1], s.x) || !ParseInt(words[2], s.y))
        Fail(file, line.number, "rivet needs x and y");
      design.rivets.push_back(s);
    } else if (what == "metal-top") {
      design.metalTop = ParseRgb(file, line.number, words);
    } else if (what == "metal-bottom") {
      design.metalBottom = ParseRgb(file, line.number, words);
    } else if (what == "plate-top") {
      design.plateTop = ParseRgb(file, line.number, words);
    } else if (what == "plate-bottom") {
      design.plateBottom = ParseRgb(file, line.number, words);
    } else if (what == "accent") {
      design.accent = ParseRgb(file, line.number, words);
    } else {
      Fail(file, line.number, "unknown statement '" + what + "'");
    }
  }
  if (design.width <= 0) Fail(file, 0, "the frame needs a size");
  // Checked after the loop so that a cut may stand before the size statement. Only rows are
  // tested; columns outside the picture are clipped by BuildWindowMask.
  for (const MaskCut& cut : design.cuts)
    if (cut.firstRow < 0 || cut.lastRow >= design.height) Fail(file, 0, "a cut leaves the picture");
  return design;
}

// Both end columns belong to the cut, and a row whose first column lies beyond its last cuts
// nothing. With rows 0 to 9, from 0 to 9-y, row 0 loses columns 0 to 9 and row 9 loses column 0
// alone: a triangle in the corner.
Bitmap1 BuildWindowMask(const FrameDesign& design) {
  Bitmap1 mask(design.width, design.height);
  for (const MaskCut& cut : design.cuts)
    for (int y = cut.firstRow; y <= cut.lastRow; ++y)
      for (int x = std::max(0, cut.from.at(y)); x <= std::min(design.width - 1, cut.to.at(y)); ++x)
        mask.set(x, y, true);
  return mask;
}

Image RenderFrame(const FrameDesign& design, const Bitmap1& mask) {
  const int w = design.width, h = design.height;
  const size_t n = static_cast<size_t>(w) * h;
  auto index = [w](int x, int y) { return static_cast<size_t>(y) * w + x; };

  std::vector<uint8_t> open(n, 0), cut(n, 0), plate(n, 0), groove(n, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Polygons are tested at pixel centres, so an upright edge at x = 10 and another at x = 20
      // take in columns 10 to 19.
      const double cx = x + 0.5, cy = y + 0.5;
      cut[index(x, y)] = mask.get(x, y);
      for (const Polygon& p : design.openings) open[index(x, y)] |= InsidePolygon(p, cx, cy);
      for (const Polygon& p : design.plates) plate[index(x, y)] |= InsidePolygon(p, cx, cy);
      for (const Polygon& p : design.grooves) groove[index(x, y)] |= InsidePolygon(p, cx, cy);
    }
  }
  // A plate also ends where a cut or an opening bites into it, so its bevel follows that edge as
  // well.
  std::vector<uint8_t> notPlate(n);
  for (size_t i = 0; i < n; ++i) notPlate[i] = !plate[i] || cut[i] || open[i];

  // Distances run between pixel centres, so a direct neighbour of a target is at 1. The space
  // around the picture counts as an edge for the frame and the plates, but not as an opening or a
  // groove. Without any target the distance is 1e6, which leaves the steps below at their full
  // value.
  const std::vector<double> toOutside = Distance(cut, w, h, true);
  const std::vector<double> toOpen = Distance(open, w, h, false);
  const std::vector<double> toPlateEdge = Distance(notPlate, w, h, true);
  const std::vector<double> toGroove = Distance(groove, w, h, false);

  // A height field: the frame rises from its outer edge, falls into every opening, the plates
  // stand above the rest and the grooves sink into it. Light from the upper left shades it.
  std::vector<double> height(n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    if (cut[i] || open[i]) continue;
    // The lower of the two slopes wins. The half pixel puts the foot of the slope on the pixel
    // border; full height comes 4 pixels from the outside and 3.5 from an opening.
    double v = std::min(SmoothStep((toOutside[i] - 0.5) / 3.5), SmoothStep((toOpen[i] - 0.5) / 3.0));
    if (plate[i]) v += 0.8 * SmoothStep((toPlateEdge[i] - 0.5) / 2.5);
    // The full 0.45 applies inside a groove. A direct neighbour, at distance 1, still sinks by
    // about 0.12, which softens the groove's edge.
    if (groove[i] || toGroove[i] < 1.5) v -= 0.45 * (1.0 - SmoothStep(toGroove[i] / 1.5));
    height[i] = v;
  }
  // Rivets: small domes that catch the light.
  for (const Rivet& s : design.rivets) {
    for (int y = s.y - 3; y <= s.y + 3; ++y)
      for (int x = s.x - 3; x <= s.x + 3; ++x) {
        if (x < 0 || y < 0 || x >= w || y >= h || cut[index(x, y)] || open[index(x, y)]) continue;
        // The dome has a radius of 2.6 pixels, so the box of 3 pixels around the centre holds it
        // whole. It adds 0.9 at the centre and about 0.83 one pixel away.
        const double r = std::hypot(x - s.x, y - s.y) / 2.6;
        if (r < 1.0) height[index(x, y)] += 0.9 * std::sqrt(1.0 - r * r);
      }
  }

  // Brushed metal: horizontal streaks of fixed-seed noise.
  std::vector<double> grain(n, 0.0);
  Lcg rng;
  for (int y = 0; y < h; ++y) {
    double run = rng.next();
    for (int x = 0; x < w; ++x) {
      // Leaning on the left neighbour draws the noise out along the row, and a fresh start per row
      // keeps rows apart. Cut and open pixels draw numbers too, so changing the mask does not
      // shift the grain elsewhere.
      run = 0.85 * run + 0.15 * rng.next();
      grain[index(x, y)] = run - 0.5;
    }
  }

  const double lx = -0.55, ly = -0.65, lz = 0.52;  // towards the light, roughly normalised
  const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = index(x, y);
      if (cut[i] || open[i]) {
        out.at(x, y) = kKey;
        continue;
      }
      // Repeats the edge pixel beyond the border, so the slope below needs no special case there.
      auto hAt = [&](int px, int py) {
        px = std::clamp(px, 0, w - 1);
        py = std::clamp(py, 0, h - 1);
        return height[index(px, py)];
      };
      const double strength = 2.4;
      // Central differences give the slope. Where the height grows to the right, dx is positive
      // and the normal leans left, towards the light.
      const double dx = (hAt(x + 1, y) - hAt(x - 1, y)) * 0.5 * strength;
      const double dy = (hAt(x, y + 1) - hAt(x, y - 1)) * 0.5 * strength;
      const double nl = std::sqrt(dx * dx + dy * dy + 1.0);
      const double nx = -dx / nl, ny = -dy / nl, nz = 1.0 / nl;
      const double diffuse = (nx * lx + ny * ly + nz * lz) / ll;
      // Half-vector towards a viewer straight in front.
      const double hx = lx / ll, hy = ly / ll, hz = lz / ll + 1.0;
      const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
      // The high power confines the glint to slopes that face the half-vector. On flat metal the
      // base is about 0.87, and its 40th power adds less than one level.
      const double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 40.0);

      const double t = static_cast<double>(y) / (h - 1);
      Rgb base = plate[i] ? Mix(design.plateTop, design.plateBottom, t) : Mix(design.metalTop, design.metalBottom, t);
      // Flat metal has a diffuse part of about 0.52 and so comes out near 0.9 of its base colour.
      // The 0.35 keeps slopes turned from the light visible, and the grain moves the factor by at
      // most 0.03.
      const double light = 0.35 + 1.05 * std::max(0.0, diffuse) + 0.06 * grain[i];
      double r = base.r * light + 200.0 * specular;
      double g = base.g * light + 215.0 * specular;
      double b = base.b * light + 235.0 * specular;
      // A thin glowing seam where the frame meets an opening.
      if (toOpen[i] <= 1.0) {
        r = r * 0.35;
        g = g * 0.35;
        b = b * 0.45;
      } else if (toOpen[i] <= 2.0) {
        // This second ring mixes in the accent at 0.55 strength, behind the dark line at distance
        // 1. It also takes the diagonal neighbours, at about 1.41.
        r = 0.5 * r + 0.5 * design.accent.r * 0.55;
        g = 0.5 * g + 0.5 * design.accent.g * 0.55;
        b = 0.5 * b + 0.5 * design.accent.b * 0.55;
      }
      // A dark rim against whatever lies behind the window.
      if (toOutside[i] <= 1.0) {
        r *= 0.45;
        g *= 0.45;
        b *= 0.5;
      }
      // Converted after the seam and the rim, since highlights may exceed 255 until then and the
      // key test needs the final bytes.
      Rgb p{ClampByte(r), ClampByte(g), ClampByte(b)};
      // Pure red is the key; the artwork must never come close to it, even after the loader keeps
      // only five bits per channel.
      if (p.r >= 248 && p.g < 8 && p.b < 8) p = {240, 8, 8};
      out.at(x, y) = p;
    }
  }
  return out;
}

}  // namespace gen
