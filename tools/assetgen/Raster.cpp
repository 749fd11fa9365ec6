// Scanline rasteriser. Each pixel row is cut into SubRows sub-rows; on each, the outline's
// crossings give exact spans along x, whose overlap with every pixel adds to its coverage.
// Spans come from an active-edge list, so a shape costs about its edges per sub-row.
#include "tools/assetgen/Raster.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr int SubRows = 16;

// One sloping or vertical side of a contour, stored top to bottom whichever way the outline ran;
// Direction remembers the original way for the winding count. ScanSpans finds a crossing as X0 +
// (y - Y0) * Slope, which is finite because Y1 > Y0.
struct Edge {
    double X0, Y0, X1, Y1; // Y0 < Y1
    double Slope;          // dx/dy
    int Direction;         // +1 downward in the outline, -1 upward
};

// An edge active on the current sample row. From points into the edge vector handed to ScanSpans,
// so that vector must not grow or be reordered while a scan runs.
struct Crossing {
    double X;
    int Direction;
    const Edge* From;
};

std::vector<Edge> EdgesOf(const Outline& outline) {
    std::vector<Edge> edges;
    for (const Contour& c : outline.Contours) {
        for (std::size_t i = 0, n = c.size(); i < n; ++i) {
            Point a = c[i], b = c[(i + 1) % n];
            // A horizontal side would divide by zero in Slope, and it crosses no sample row that
            // its neighbours do not already bound. The wrap from the last point to the first
            // closes each contour.
            if (a.Y == b.Y) continue;
            int dir = 1;
            if (a.Y > b.Y) {
                std::swap(a, b);
                dir = -1;
            }
            edges.push_back({a.X, a.Y, b.X, b.Y, (b.X - a.X) / (b.Y - a.Y), dir});
        }
    }
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.Y0 < r.Y0; });
    return edges;
}

// Walks the sample rows y = y0 + (i + 0.5) * step, i = 0..count-1, and calls span(i, xa, xb)
// for every inside span of the row. Edges include their top and exclude their bottom.
template <typename SpanFn>
void ScanSpans(std::vector<Edge>& edges, FillRule rule, double y0, double step, int count, SpanFn span) {
    // The crossings stay in the vector from one row to the next; they are nearly in order
    // already, so an insertion sort puts them right in about linear time.
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        const double y = y0 + (i + 0.5) * step;
        std::erase_if(crossings, [y](const Crossing& c) { return c.From->Y1 <= y; });
        while (next < edges.size() && edges[next].Y0 <= y) {
            const Edge& e = edges[next++];
            // An edge that begins and ends between two sample rows is passed over for good: with
            // rows at 0.03125 and 0.09375, one from 0.04 to 0.09 never becomes active.
            if (e.Y1 > y) crossings.push_back({0, e.Direction, &e});
        }
        // X is worked out anew from the edge's start instead of being stepped by the slope, so
        // rounding errors do not build up down a long edge.
        for (Crossing& c : crossings)
            c.X = c.From->X0 + (y - c.From->Y0) * c.From->Slope;
        for (std::size_t k = 1; k < crossings.size(); ++k) {
            const Crossing c = crossings[k];
            std::size_t j = k;
            for (; j > 0 && (crossings[j - 1].X > c.X ||
                             (crossings[j - 1].X == c.X && crossings[j - 1].Direction > c.Direction));
                 --j)
                crossings[j] = crossings[j - 1];
            crossings[j] = c;
        }
        if (crossings.size() < 2) continue;
        // The winding number after crossing k decides whether the stretch up to k + 1 is filled.
        // Two nested squares drawn the same way give 1, 2, 1 across a row: NonZero fills all three
        // stretches, EvenOdd leaves the middle one open because 2 is even.
        int winding = 0;
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].Direction;
            const bool inside = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
            if (inside && crossings[k + 1].X > crossings[k].X) span(i, crossings[k].X, crossings[k + 1].X);
        }
    }
}

double Clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

} // namespace

Colour Mix(const Colour& a, const Colour& b, double t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// Turns the point into a gradient position t and then walks the stops. A gradient without stops
// falls back to Base, and Canvas::Fill makes the same test to treat such a paint as solid.
Colour Paint::At(Point p) const {
    if (PaintKind == Solid || Stops.empty()) return Base;
    double t = 0;
    if (PaintKind == Linear) {
        const double dx = P1.X - P0.X, dy = P1.Y - P0.Y, len2 = dx * dx + dy * dy;
        // Projects the point onto the line from P0 to P1: with P0 (0, 0) and P1 (10, 0), the point
        // (5, 7) gives 50 / 100 = 0.5. When both ends coincide t is 0, which selects the first
        // stop.
        t = len2 > 0 ? ((p.X - P0.X) * dx + (p.Y - P0.Y) * dy) / len2 : 0;
    } else {
        const double ry = RadiusY > 0 ? RadiusY : Radius;
        t = Radius > 0 ? std::hypot((p.X - P0.X) / Radius, (p.Y - P0.Y) / ry) : 0;
    }
    t = Clamp01(t);
    if (t <= Stops.front().Offset) return Stops.front().Value;
    for (std::size_t i = 1; i < Stops.size(); ++i) {
        const GradientStop &a = Stops[i - 1], &b = Stops[i];
        // The first stop at or beyond t ends the segment. Two stops at one offset make a hard
        // edge: t exactly there takes the earlier stop's colour, and anything past it blends on
        // from the later one.
        if (t <= b.Offset) {
            const double span = b.Offset - a.Offset;
            return span > 0 ? Mix(a.Value, b.Value, (t - a.Offset) / span) : b.Value;
        }
    }
    return Stops.back().Value;
}

float Coverage::At(int x, int y) const {
    x -= Left;
    y -= Top;
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    return Values[static_cast<std::size_t>(y) * Width + x];
}

Coverage Rasterise(const Outline& outline, FillRule rule, int pictureWidth, int pictureHeight) {
    Coverage cov;
    const Bounds b = BoundsOf(outline);
    if (!b.Valid) return cov;
    cov.Left = std::max(0, static_cast<int>(std::floor(b.Left)));
    cov.Top = std::max(0, static_cast<int>(std::floor(b.Top)));
    const int right = std::min(pictureWidth, static_cast<int>(std::ceil(b.Right)) + 1);
    const int bottom = std::min(pictureHeight, static_cast<int>(std::ceil(b.Bottom)) + 1);
    if (right <= cov.Left || bottom <= cov.Top) return cov;
    cov.Width = right - cov.Left;
    cov.Height = bottom - cov.Top;
    cov.Values.assign(static_cast<std::size_t>(cov.Width) * cov.Height, 0.0f);

    std::vector<Edge> edges = EdgesOf(outline);
    // Whole pixels of a span go into a difference row (prefix-summed per sub-row group);
    // the partly covered pixels at its ends are added directly.
    std::vector<double> partial(cov.Width + 1), whole(cov.Width + 1);
    int currentRow = -1;
    auto flush = [&]() {
        if (currentRow < 0) return;
        float* out = &cov.Values[static_cast<std::size_t>(currentRow) * cov.Width];
        double run = 0;
        for (int x = 0; x < cov.Width; ++x) {
            run += whole[x];
            // Rounding can carry the sum above 1, so it is capped. Pixel rows without a span are
            // never flushed and keep the 0 they were assigned.
            out[x] = static_cast<float>(std::min(1.0, partial[x] + run));
        }
        std::fill(partial.begin(), partial.end(), 0.0);
        std::fill(whole.begin(), whole.end(), 0.0);
    };
    const double weight = 1.0 / SubRows;
    ScanSpans(edges, rule, cov.Top, weight, cov.Height * SubRows, [&](int i, double xa, double xb) {
        const int row = i / SubRows;
        // Sample rows arrive in ascending order, so a new pixel row means the previous one is
        // complete. The last row has no successor, hence the extra flush after the scan.
        if (row != currentRow) {
            flush();
            currentRow = row;
        }
        xa = std::max(xa - cov.Left, 0.0);
        xb = std::min(xb - cov.Left, static_cast<double>(cov.Width));
        if (xb <= xa) return;
        const int ia = static_cast<int>(std::floor(xa)), ib = static_cast<int>(std::floor(xb));
        if (ia == ib) {
            partial[ia] += (xb - xa) * weight;
            return;
        }
        // A span from 1.25 to 4.5 adds 0.75 of the weight to pixel 1 and 0.5 to pixel 4; whole[2]
        // goes up and whole[4] down, so the running sum gives pixels 2 and 3 the full weight. A
        // span cut off at the right has ib == Width, which is why the arrays have a spare entry
        // and partial[ib] is guarded.
        partial[ia] += (ia + 1 - xa) * weight;
        if (ib < cov.Width) partial[ib] += (xb - ib) * weight;
        whole[ia + 1] += weight;
        whole[ib] -= weight;
    });
    flush();
    return cov;
}

Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      px_(static_cast<std::size_t>(width_) * height_ * 4, 0.0) {}

// Coverage, clip, opacity and the paint's own alpha multiply into one alpha, and the pixel becomes
// paint * a + old * (1 - a). Positions below 0 are not tested because Rasterise keeps Left and Top
// at 0 or more; a Coverage built elsewhere must do the same.
void Canvas::Fill(const Coverage& cov, const Paint& paint, double opacity, const Coverage* clip) {
    if (paint.PaintKind == Paint::None || cov.Empty()) return;
    const bool solid = paint.PaintKind == Paint::Solid || paint.Stops.empty();
    const Colour fixed = paint.At({0, 0});
    for (int y = 0; y < cov.Height; ++y) {
        const int py = cov.Top + y;
        if (py >= height_) break;
        for (int x = 0; x < cov.Width; ++x) {
            const int px = cov.Left + x;
            if (px >= width_) break;
            double a = cov.Values[static_cast<std::size_t>(y) * cov.Width + x];
            if (a <= 0) continue;
            if (clip) a *= clip->At(px, py);
            if (a <= 0) continue;
            const Colour c = solid ? fixed : paint.At({px + 0.5, py + 0.5});
            a *= opacity * c.A / 255.0;
            if (a <= 0) continue;
            double* d = &px_[(static_cast<std::size_t>(py) * width_ + px) * 4];
            const double keep = 1 - a;
            d[0] = c.R / 255.0 * a + d[0] * keep;
            d[1] = c.G / 255.0 * a + d[1] * keep;
            d[2] = c.B / 255.0 * a + d[2] * keep;
            d[3] = a + d[3] * keep;
        }
    }
}

void Canvas::Draw(const Canvas& other, int x0, int y0, double opacity) {
    for (int y = 0; y < other.height_; ++y) {
        const int py = y0 + y;
        if (py < 0 || py >= height_) continue;
        for (int x = 0; x < other.width_; ++x) {
            const int px = x0 + x;
            if (px < 0 || px >= width_) continue;
            const double* s = &other.px_[(static_cast<std::size_t>(y) * other.width_ + x) * 4];
            double* d = &px_[(static_cast<std::size_t>(py) * width_ + px) * 4];
            const double keep = 1 - s[3] * opacity;
            for (int k = 0; k < 4; ++k)
                d[k] = s[k] * opacity + d[k] * keep;
        }
    }
}

plat::Image Canvas::ToImage() const {
    plat::Image img = plat::MakeImage(width_, height_, 0);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width_) * height_; i < n; ++i) {
        const double* p = &px_[i * 4];
        const int a = static_cast<int>(std::lround(Clamp01(p[3]) * 255));
        if (a == 0) continue; // fully transparent pixels are stored as 0
        // Takes the premultiplication back out: red 0.5 at alpha 0.5 is stored as 255, not 128.
        // The division is defined because a nonzero rounded alpha means p[3] > 0.
        auto channel = [&](double v) { return static_cast<int>(std::lround(Clamp01(v / p[3]) * 255)); };
        img.Pixels[i] = plat::Argb(a, channel(p[0]), channel(p[1]), channel(p[2]));
    }
    return img;
}

// ---- Scene rasters ------------------------------------------------------------------------

RasterGeometry GeometryOf(RasterKind kind) {
    switch (kind) {
    case RasterKind::Walk:
        return {160, 240, 5, 2.5, 0};
    case RasterKind::Depth:
        return {800, 600, 1, 1, 100};
    case RasterKind::Click:
        return {160, 120, 5, 5, 0};
    case RasterKind::Light:
        return {160, 120, 5, 5, 255};
    }
    return {};
}

const char* RasterKindName(RasterKind kind) {
    switch (kind) {
    case RasterKind::Walk:
        return "walk";
    case RasterKind::Depth:
        return "depth";
    case RasterKind::Click:
        return "click";
    case RasterKind::Light:
        return "light";
    }
    return "";
}

std::optional<RasterKind> RasterKindByName(const std::string& name) {
    for (RasterKind k : {RasterKind::Walk, RasterKind::Depth, RasterKind::Click, RasterKind::Light})
        if (name == RasterKindName(k)) return k;
    return std::nullopt;
}

std::string WriteRaster(RasterKind kind, const std::vector<RasterShape>& shapes) {
    const RasterGeometry g = GeometryOf(kind);
    std::string cells(static_cast<std::size_t>(g.Columns) * g.Rows, static_cast<char>(g.Initial));
    for (const RasterShape& s : shapes) {
        const Bounds b = BoundsOf(s.Shape);
        if (!b.Valid) continue;
        std::vector<Edge> edges = EdgesOf(s.Shape);
        const double height = b.Bottom - b.Top;
        // One sample row through the centres of each row of cells.
        ScanSpans(edges, s.Rule, 0, g.CellHeight, g.Rows, [&](int row, double xa, double xb) {
            const double y = (row + 0.5) * g.CellHeight;
            // t is taken at the row's centre, 0 at the top of the bounds and 1 at the bottom. In
            // the depth raster, From 40 To 100 over 300..600 gives row 450 (y = 450.5) t = 0.5017
            // and the value 70.
            const double t = height > 0 ? Clamp01((y - b.Top) / height) : 0;
            const int value = std::clamp(
                static_cast<int>(std::lround(s.Value.From + (s.Value.To - s.Value.From) * t)), 0, 255);
            // Cells whose centre x lies in [xa, xb).
            const int first = std::max(0, static_cast<int>(std::ceil(xa / g.CellWidth - 0.5)));
            // With cells 5 wide, a span from 7 to 22.5 gives first = ceil(0.9) = 1 and last =
            // ceil(4) - 1 = 3. The centre 7.5 is in and the centre 22.5 is out, so a shape that
            // starts at 22.5 takes that cell alone.
            const int last = std::min(g.Columns - 1, static_cast<int>(std::ceil(xb / g.CellWidth - 0.5)) - 1);
            for (int col = first; col <= last; ++col)
                cells[static_cast<std::size_t>(row) * g.Columns + col] = static_cast<char>(value);
        });
    }
    return cells;
}

} // namespace assetgen
