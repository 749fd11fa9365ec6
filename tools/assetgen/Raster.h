// The anti-aliased rasteriser: polygons (with holes) filled with a solid colour or a
// gradient onto a canvas, and the same polygons sampled into the scene's cell rasters.
// Coverage is exact along x and sampled on 16 sub-rows along y; all arithmetic is double
// in a fixed order, so the same shapes always give the same bytes.
#pragma once
#include "tools/assetgen/Geometry.h"

#include "plat/image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// Straight (not premultiplied) colour, channels 0-255.
struct Colour {
    double R = 0, G = 0, B = 0, A = 255;
    bool operator==(const Colour&) const = default;
};
Colour Mix(const Colour& a, const Colour& b, double t); // t = 0 gives a

struct GradientStop {
    double Offset = 0; // 0..1
    Colour Value;
};

// A solid colour, or a gradient in picture coordinates: linear from P0 (offset 0) to P1
// (offset 1), or radial around P0 with the radii Radius (x) and RadiusY (y; 0: Radius).
// Beyond the ends the end colours hold.
struct Paint {
    enum Kind { None, Solid, Linear, Radial };
    Kind PaintKind = None;
    Colour Base;
    Point P0, P1;
    double Radius = 0, RadiusY = 0;
    std::vector<GradientStop> Stops; // ascending offsets

    static Paint Of(const Colour& c) {
        Paint p;
        p.PaintKind = Paint::Solid;
        p.Base = c;
        return p;
    }
    Colour At(Point p) const;
};

enum class FillRule { NonZero, EvenOdd };

// Per-pixel coverage 0..1 of an outline over a window of the picture.
struct Coverage {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<float> Values; // row after row

    bool Empty() const { return Width <= 0 || Height <= 0; }
    float At(int x, int y) const; // 0 outside the window
};
// Clipped to the picture of the given size.
Coverage Rasterise(const Outline& outline, FillRule rule, int pictureWidth, int pictureHeight);

// A picture being drawn: premultiplied colour in doubles, converted to 8 bits at the end.
class Canvas {
public:
    Canvas(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Source-over of paint through the coverage, times opacity and the optional clip.
    void Fill(const Coverage& coverage, const Paint& paint, double opacity, const Coverage* clip = nullptr);
    // Draws another canvas over this one at (x, y).
    void Draw(const Canvas& other, int x, int y, double opacity = 1);

    plat::Image ToImage() const;

private:
    int width_, height_;
    std::vector<double> px_; // r, g, b, a premultiplied, 0..1
};

// ---- Scene rasters --------------------------------------------------------------------------
// The four per-scene rasters: one byte per cell, rows from the top.
enum class RasterKind { Walk, Depth, Click, Light };

struct RasterGeometry {
    int Columns = 0, Rows = 0;
    double CellWidth = 0, CellHeight = 0;
    std::uint8_t Initial = 0;
};
RasterGeometry GeometryOf(RasterKind kind);  // walk 160 x 240 of 5 x 2.5 px, depth 800 x 600, ...
const char* RasterKindName(RasterKind kind); // "walk", "depth", "click", "light"
std::optional<RasterKind> RasterKindByName(const std::string& name);

// A shape's value in one raster: From at the top of its bounds, To at the bottom (the same
// for a constant value), so a floor can grow deeper toward the viewer.
struct RasterValue {
    int From = 0, To = 0;
};
struct RasterShape {
    Outline Shape;
    FillRule Rule = FillRule::NonZero;
    RasterValue Value;
};

// Each cell takes the value of the last shape that covers the cell's centre, or the raster's
// initial value. The result has exactly Columns x Rows bytes.
std::string WriteRaster(RasterKind kind, const std::vector<RasterShape>& shapes);

} // namespace assetgen
