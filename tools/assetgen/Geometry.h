// Plane geometry of the asset generator: points, affine transforms and outlines made of
// closed polygons. Curves, arcs and strokes are flattened into polygons here, with segment
// counts taken from the size on the picture, so the rasteriser only ever sees polygons.
#pragma once
#include <utility>
#include <vector>

namespace assetgen {

struct Point {
    double X = 0, Y = 0;
};

// x' = A x + C y + E, y' = B x + D y + F.
struct Affine {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    Point Apply(Point p) const { return {A * p.X + C * p.Y + E, B * p.X + D * p.Y + F}; }
    // This transform followed by next.
    Affine Then(const Affine& next) const;
    // How much the transform enlarges lengths (the root of the determinant's size).
    double Scale() const;

    static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotation(double degrees); // clockwise on the picture (y points down)
};

using Contour = std::vector<Point>;

// Closed contours; holes are contours of the opposite direction (non-zero rule) or any
// contour inside another (even-odd rule).
struct Outline {
    std::vector<Contour> Contours;

    bool Empty() const { return Contours.empty(); }
    void Append(const Outline& other);
    Outline Transformed(const Affine& transform) const;
};

inline Outline OutlineOf(Contour contour) {
    Outline o;
    o.Contours.push_back(std::move(contour));
    return o;
}

struct Bounds {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Valid = false;
    void Add(Point p);
};
Bounds BoundsOf(const Outline& outline);

// Signed area (positive: clockwise on the picture, since y points down).
double SignedArea(const Contour& contour);

// Segment counts: enough that no chord strays more than about a tenth of a pixel, at the
// given scale from the shape's own units to picture pixels.
int CircleSegments(double radius, double scale);

// ---- Shapes (all closed, clockwise on the picture) ----------------------------------------
Contour Rectangle(double x, double y, double w, double h, double radius, double scale);
Contour Ellipse(double cx, double cy, double rx, double ry, double scale);
// Points along an elliptic arc from a0 to a1 (degrees, clockwise from +x), both ends included.
Contour ArcPoints(double cx, double cy, double rx, double ry, double a0, double a1, double scale);
// A capsule from a to b whose ends have the radii ra and rb (a limb).
Contour Capsule(Point a, double ra, Point b, double rb, double scale);

// Curve pieces appended to a contour (the start point is the contour's last point).
void AppendQuadratic(Contour& contour, Point control, Point end, double scale);
void AppendCubic(Contour& contour, Point c1, Point c2, Point end, double scale);

// ---- Strokes ------------------------------------------------------------------------------
// The area within width/2 of the polyline (round joins and caps), as pieces to be filled
// with the non-zero rule. closed adds the segment from the last point back to the first.
Outline Stroke(const Contour& line, double width, bool closed, double scale);
Outline StrokeOutline(const Outline& outline, double width, double scale);

// The closed contour moved outward by distance (mitred corners, limited to twice the
// distance): a cheap outline for shapes without narrow inward bends.
Contour Grow(const Contour& contour, double distance);

} // namespace assetgen
