// Flattening of curves and strokes into polygons. Everything here is plain double
// arithmetic in a fixed order, so the same input gives the same points on every run.
#include "tools/assetgen/Geometry.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double Pi = 3.14159265358979323846;

double Radians(double degrees) {
    return degrees * Pi / 180.0;
}

// Reverses a contour that runs counter-clockwise, so that pieces unite under non-zero.
void MakeClockwise(Contour& c) {
    // The signed area is positive for clockwise contours. If two overlapping pieces ran in
    // opposite directions, their windings would add up to zero there and leave a hole.
    if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
}

} // namespace

// Multiplies the two matrices with n's on the left, so the order of calls matters: Translate(10,
// 0).Then(Scaling(2, 2)) gives E = 2 * 10 = 20, while scaling first and then translating gives E =
// 10.
Affine Affine::Then(const Affine& n) const {
    return {n.A * A + n.C * B, n.B * A + n.D * B,       n.A * C + n.C * D,
            n.B * C + n.D * D, n.A * E + n.C * F + n.E, n.B * E + n.D * F + n.F};
}

// Scaling(2, 8) counts as sqrt(16) = 4, the geometric mean of both directions. A mirroring
// transform has a negative determinant, so its size is taken before the root.
double Affine::Scale() const {
    return std::sqrt(std::fabs(A * D - B * C));
}

Affine Affine::Rotation(double degrees) {
    // With y pointing down, 90 degrees gives {0, 1, -1, 0, 0, 0}, which takes (1, 0) to (0, 1):
    // from right to down, hence clockwise.
    const double r = Radians(degrees), c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

void Outline::Append(const Outline& other) {
    Contours.insert(Contours.end(), other.Contours.begin(), other.Contours.end());
}

// Keeps the order of contours and points. A mirroring transform therefore turns a clockwise
// contour into a counter-clockwise one.
Outline Outline::Transformed(const Affine& t) const {
    Outline out;
    out.Contours.reserve(Contours.size());
    for (const Contour& c : Contours) {
        Contour& d = out.Contours.emplace_back();
        d.reserve(c.size());
        for (Point p : c)
            d.push_back(t.Apply(p));
    }
    return out;
}

void Bounds::Add(Point p) {
    // The first point sets all four edges; merging it with the default zeros would pull the origin
    // into the bounds.
    if (!Valid) {
        Left = Right = p.X;
        Top = Bottom = p.Y;
        Valid = true;
        return;
    }
    Left = std::min(Left, p.X);
    Right = std::max(Right, p.X);
    Top = std::min(Top, p.Y);
    Bottom = std::max(Bottom, p.Y);
}

Bounds BoundsOf(const Outline& outline) {
    Bounds b;
    for (const Contour& c : outline.Contours)
        for (Point p : c)
            b.Add(p);
    return b;
}

// Shoelace sum over the edges, the last one running back to the first point. The square (0,0),
// (1,0), (1,1), (0,1) sums to 2 and so has area 1; an empty contour gives 0.
double SignedArea(const Contour& c) {
    double sum = 0;
    for (std::size_t i = 0, n = c.size(); i < n; ++i) {
        const Point a = c[i], b = c[(i + 1) % n];
        sum += a.X * b.Y - b.X * a.Y;
    }
    return sum / 2;
}

int CircleSegments(double radius, double scale) {
    // A chord of angle 2*acos(1 - e/r) strays e from the circle; e = 0.1 px.
    const double r = std::max(radius * scale, 0.5);
    const double step = 2 * std::acos(std::max(-1.0, 1 - 0.1 / r));
    // A radius of 100 px gives a step of about 0.0894 and so 71 segments. Tiny circles still get
    // 8; beyond roughly 10,500 px the cap of 720 wins over the tolerance.
    return std::clamp(static_cast<int>(std::ceil(2 * Pi / step)), 8, 720);
}

Contour ArcPoints(double cx, double cy, double rx, double ry, double a0, double a1, double scale) {
    const int full = CircleSegments(std::max(rx, ry), scale);
    // The arc gets its share of the full circle's segments, rounded up: a quarter of 71 is 17.75,
    // so 18 segments and 19 points. An a1 below a0 runs the arc the other way.
    const int n = std::max(1, static_cast<int>(std::ceil(full * std::fabs(a1 - a0) / 360.0)));
    Contour c;
    c.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double a = Radians(a0 + (a1 - a0) * i / n);
        c.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return c;
}

Contour Ellipse(double cx, double cy, double rx, double ry, double scale) {
    Contour c = ArcPoints(cx, cy, rx, ry, 0, 360, scale);
    c.pop_back(); // the end repeats the start
    return c;
}

Contour Rectangle(double x, double y, double w, double h, double radius, double scale) {
    // A radius above half the shorter side is cut down: 40 x 20 with radius 15 gets 10, two
    // half-circle ends. Neither w nor h may be negative, because std::clamp needs its lower bound
    // not to exceed the upper.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    if (r <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    Contour c;
    auto corner = [&](double cx, double cy, double from) {
        Contour arc = ArcPoints(cx, cy, r, r, from, from + 90, scale);
        c.insert(c.end(), arc.begin(), arc.end());
    };
    // The corners go clockwise from the top right, each arc starting where the straight side
    // before it ends, so joining the arcs yields the sides.
    corner(x + w - r, y + r, -90);
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, 90);
    corner(x + r, y + r, 180);
    return c;
}

Contour Capsule(Point a, double ra, Point b, double rb, double scale) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
    // This also catches a and b being the same point, and it keeps the quotient passed to acos
    // below within -1 to 1.
    if (len <= std::fabs(ra - rb) + 1e-9) {
        // One end swallows the other: the larger circle alone.
        return ra >= rb ? Ellipse(a.X, a.Y, ra, ra, scale) : Ellipse(b.X, b.Y, rb, rb, scale);
    }
    // The common tangents touch both circles where the normal n has n.(b - a) = ra - rb.
    const double dir = std::atan2(dy, dx) * 180 / Pi;
    // Equal radii give 90 degrees, two half circles. With ra = 10, rb = 5 and len = 10 it is
    // acos(0.5) = 60, so b's arc spans 120 degrees and a's the other 240.
    const double off = std::acos((ra - rb) / len) * 180 / Pi;
    Contour c = ArcPoints(b.X, b.Y, rb, rb, dir - off, dir + off, scale);
    Contour tail = ArcPoints(a.X, a.Y, ra, ra, dir + off, dir + 360 - off, scale);
    c.insert(c.end(), tail.begin(), tail.end());
    MakeClockwise(c);
    return c;
}

void AppendQuadratic(Contour& c, Point p1, Point p2, double scale) {
    // Taken as a copy, because the push_back calls below may move the contour's storage. On an
    // empty contour the control point serves as the start.
    const Point p0 = c.empty() ? p1 : c.back();
    const double len = std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p1.X, p2.Y - p1.Y);
    // The count grows with the root of the control legs' length: 100 px gives 15 segments. The
    // loop starts at 1 since the start point is already in the contour.
    const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(len * scale) * 1.5)), 2, 200);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        c.push_back(
            {u * u * p0.X + 2 * u * t * p1.X + t * t * p2.X, u * u * p0.Y + 2 * u * t * p1.Y + t * t * p2.Y});
    }
}

void AppendCubic(Contour& c, Point p1, Point p2, Point p3, double scale) {
    const Point p0 = c.empty() ? p1 : c.back();
    const double len = std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                       std::hypot(p3.X - p2.X, p3.Y - p2.Y);
    // The same rule as for the quadratic, over three legs: 400 px gives 30 segments.
    const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(len * scale) * 1.5)), 2, 200);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        c.push_back({a * p0.X + b * p1.X + d * p2.X + e * p3.X, a * p0.Y + b * p1.Y + d * p2.Y + e * p3.Y});
    }
}

Outline Stroke(const Contour& line, double width, bool closed, double scale) {
    Outline out;
    const double r = width / 2;
    if (line.empty() || r <= 0) return out;
    const std::size_t n = line.size();
    // The empty line has already returned, so n - 1 cannot wrap around. A single point has no
    // segment when open and is drawn as its disc alone.
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Point a = line[i], b = line[(i + 1) % n];
        const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
        // Repeated points have no direction to divide by; their discs still cover the spot.
        if (len < 1e-9) continue;
        const double nx = -dy / len * r, ny = dx / len * r;
        Contour quad = {
            {a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}};
        // The corners as listed run counter-clockwise; they must turn the same way as the discs to
        // unite with them.
        MakeClockwise(quad);
        out.Contours.push_back(std::move(quad));
    }
    // Round joins and caps: a disc at every point.
    for (Point p : line)
        out.Contours.push_back(Ellipse(p.X, p.Y, r, r, scale));
    return out;
}

Contour Grow(const Contour& contour, double d) {
    Contour c = contour;
    // The normals below point outward only for a clockwise contour: the top edge, running right,
    // gets (0, -1), which is up.
    MakeClockwise(c);
    const std::size_t n = c.size();
    Contour out;
    out.reserve(n);
    auto normal = [&](std::size_t i) {
        const Point a = c[i], b = c[(i + 1) % n];
        const double len = std::hypot(b.X - a.X, b.Y - a.Y);
        return len > 1e-12 ? Point{(b.Y - a.Y) / len, -(b.X - a.X) / len} : Point{0, 0};
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Point n1 = normal((i + n - 1) % n), n2 = normal(i);
        Point m = {n1.X + n2.X, n1.Y + n2.Y};
        const double len = std::hypot(m.X, m.Y);
        // Opposite normals, as at the tip of a spike, cancel out; the following edge's normal then
        // gives the direction.
        if (len < 1e-12)
            m = n2;
        else
            m = {m.X / len, m.Y / len};
        // Dividing by this cosine moves the edges themselves by d: a square corner has 0.707, so
        // its point moves 1.414 d. The floor of 0.5 keeps sharp corners within 2 d.
        const double cosHalf = std::max(0.5, m.X * n2.X + m.Y * n2.Y);
        out.push_back({c[i].X + m.X * d / cosHalf, c[i].Y + m.Y * d / cosHalf});
    }
    return out;
}

// Strokes each contour as closed, holes included, and gathers the pieces in one outline for a
// non-zero fill.
Outline StrokeOutline(const Outline& outline, double width, double scale) {
    Outline out;
    for (const Contour& c : outline.Contours)
        out.Append(Stroke(c, width, true, scale));
    return out;
}

} // namespace assetgen
