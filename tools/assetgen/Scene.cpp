// Evaluation of recipe items: group transforms are composed from the root down, every shape
// is flattened at the scale it is drawn with, and group opacity is multiplied into each
// shape (overlapping shapes of a half-transparent group therefore show through each other).
#include "tools/assetgen/Scene.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// An outline that is empty, unpainted or fully transparent is dropped here, so Render never
// rasterises it. Raster tags do not pass through this method and are kept even when the fill is
// dropped.
void DisplayList::Add(const Outline& shape, const Paint& fill, double opacity, FillRule rule,
                      std::vector<std::shared_ptr<const ClipShape>> clips) {
    if (shape.Empty() || fill.PaintKind == Paint::None || opacity <= 0) return;
    Ops.push_back({shape, rule, fill, opacity, std::move(clips)});
}

// Draws the operations in list order. A group's children share one ClipShape object, so the cache
// is keyed by its address and each clip is rasterised once per picture; the list keeps those
// objects alive throughout.
plat::Image Render(const DisplayList& list) {
    Canvas canvas(list.Width, list.Height);
    std::map<const ClipShape*, Coverage> clipCache;
    for (const DrawOp& op : list.Ops) {
        const Coverage cov = Rasterise(op.Shape, op.Rule, list.Width, list.Height);
        if (op.Clips.empty()) {
            canvas.Fill(cov, op.Fill, op.Opacity);
            continue;
        }
        // Several clips multiply into one coverage over the shape's window.
        Coverage clip = cov;
        // The copy is taken for its window only. It starts at 1 because the shape's own coverage
        // goes to Fill separately and would otherwise count twice. Two clips covering a pixel by
        // 0.5 each leave 0.25.
        for (float& v : clip.Values)
            v = 1;
        for (const auto& c : op.Clips) {
            auto it = clipCache.find(c.get());
            if (it == clipCache.end())
                it = clipCache.emplace(c.get(), Rasterise(c->Shape, c->Rule, list.Width, list.Height)).first;
            // The shape and the clip have different windows, so the local x and y are shifted to
            // picture coordinates before the lookup.
            for (int y = 0; y < clip.Height; ++y)
                for (int x = 0; x < clip.Width; ++x)
                    clip.Values[static_cast<std::size_t>(y) * clip.Width + x] *=
                        it->second.At(clip.Left + x, clip.Top + y);
        }
        canvas.Fill(cov, op.Fill, op.Opacity, &clip);
    }
    return canvas.ToImage();
}

// Gradient positions are fractions of the bounds: X0 = 0.25 in bounds from 10 to 110 lands at 35.
// The radius is scaled by width and height separately, so 0.5 in a 100 by 40 box gives radii 50
// and 20. An unknown gradient name throws from at().
Paint ResolvePaint(const RecipePaint& paint, const Recipes& recipes, const Bounds& b) {
    if (paint.Choice == RecipePaint::Nothing) return {};
    if (paint.Choice == RecipePaint::Plain) return Paint::Of(paint.Value);
    const GradientDef& g = recipes.Gradients.at(paint.GradientName);
    const double w = b.Right - b.Left, h = b.Bottom - b.Top;
    Paint p;
    p.PaintKind = g.Radial ? Paint::Radial : Paint::Linear;
    p.P0 = {b.Left + g.X0 * w, b.Top + g.Y0 * h};
    p.P1 = {b.Left + g.X1 * w, b.Top + g.Y1 * h};
    p.Radius = g.Radius * w;
    p.RadiusY = g.Radius * h;
    p.Stops = g.Stops;
    return p;
}

// The set keeps ownership of the font it returns. A failed load is stored as null too, so the file
// is not tried again; the first call reports the path and reason, later ones only the name.
Font* FontSet::Get(const std::string& name, std::string* error) {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) {
        if (!it->second && error) *error = "font \"" + name + "\" could not be loaded";
        return it->second.get();
    }
    const std::string path = folder_ + "/" + recipes_.Fonts.at(name);
    std::string why;
    std::unique_ptr<Font> font = Font::Load(path, &why);
    if (!font && error) *error = path + ": " + why;
    return fonts_.emplace(name, std::move(font)).first->second.get();
}

namespace {

class Builder {
public:
    Builder(const Recipes& r, FontSet& fonts, std::vector<std::string>& errors, Frame frame, DisplayList& out)
        : r_(r), fonts_(fonts), errors_(errors), frame_(frame), out_(out) {}

    // The clips are taken by value, so a clip added here reaches this group's descendants but not
    // its siblings. Opacity multiplies the same way: 0.5 inside 0.5 draws at 0.25.
    void Group(const Item& g, const Affine& parent, double opacity,
               std::vector<std::shared_ptr<const ClipShape>> clips) {
        const Affine t = GroupTransform(g).Then(parent);
        if (g.Opacity.Valid()) opacity *= g.Opacity.Eval(frame_);
        if (!g.Clip.empty()) {
            auto clip = std::make_shared<ClipShape>();
            // The clip is placed with the group's own transform included, so it moves and turns
            // with the children.
            clip->Shape = Geometry(g.Clip[0], t);
            clip->Rule = g.Clip[0].Rule;
            clips.push_back(clip);
        }
        for (const Item& c : g.Children) {
            if (c.ItemKind == Item::Group)
                Group(c, t, opacity, clips);
            else
                Shape(c, t, opacity, clips);
        }
    }

private:
    double V(const Expression& e) const { return e.Eval(frame_); }

    // Scaling and rotation happen around the pivot, which is moved to the origin and back. With
    // pivot (10, 10) and scale 2, the point (12, 10) goes to (2, 0), (4, 0) and then (14, 10).
    // ScaleX and TranslateX are tested for their pair, so the Y value must be set along with them.
    Affine GroupTransform(const Item& g) const {
        const double px = g.AboutX ? V(*g.AboutX) : 0, py = g.AboutY ? V(*g.AboutY) : 0;
        Affine t = Affine::Translate(-px, -py);
        if (g.ScaleX) t = t.Then(Affine::Scaling(V(*g.ScaleX), V(*g.ScaleY)));
        if (g.Rotate) t = t.Then(Affine::Rotation(V(*g.Rotate)));
        t = t.Then(Affine::Translate(px, py));
        if (g.TranslateX) t = t.Then(Affine::Translate(V(*g.TranslateX), V(*g.TranslateY)));
        return t;
    }

    // The shape's area in picture pixels (for line and arc: the points of the open line).
    Outline Geometry(const Item& s, const Affine& t) {
        // Curves are flattened in the item's own coordinates and transformed only at the end, so k
        // has to carry the drawn size into the flattening.
        const double k = t.Scale();
        std::vector<double> a;
        // The cases below index these values unchecked; an arc, for example, needs five.
        for (const Expression& e : s.Args)
            a.push_back(V(e));
        Outline o;
        switch (s.ItemKind) {
        case Item::Rect:
            o.Contours.push_back(Rectangle(a[0], a[1], a[2], a[3], s.Radius ? V(*s.Radius) : 0, k));
            break;
        case Item::Circle:
            o.Contours.push_back(Ellipse(a[0], a[1], a[2], a[2], k));
            break;
        case Item::Ellipse:
            o.Contours.push_back(Ellipse(a[0], a[1], a[2], a[3], k));
            break;
        case Item::Ring: {
            o.Contours.push_back(Ellipse(a[0], a[1], std::max(a[2], a[3]), std::max(a[2], a[3]), k));
            Contour inner = Ellipse(a[0], a[1], std::min(a[2], a[3]), std::min(a[2], a[3]), k);
            // The inner circle runs the other way round, so the hole stays open under the non-zero
            // rule as well. The radii may come in either order.
            std::reverse(inner.begin(), inner.end());
            o.Contours.push_back(inner);
            break;
        }
        case Item::Poly:
        case Item::Line: {
            Contour& c = o.Contours.emplace_back();
            for (std::size_t i = 0; i + 1 < a.size(); i += 2)
                c.push_back({a[i], a[i + 1]});
            break;
        }
        case Item::Arc:
            o.Contours.push_back(ArcPoints(a[0], a[1], a[2], a[2], a[3], a[4], k));
            break;
        case Item::Path:
            for (const PathCommand& c : s.Commands) {
                std::vector<double> v;
                for (const Expression& e : c.Args)
                    v.push_back(V(e));
                if (c.Op == 'M') {
                    // Only the first pair opens a contour; further pairs continue it as line
                    // points. L, Q and C append to the last contour, so a path must begin with M.
                    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
                        if (i == 0) o.Contours.emplace_back();
                        o.Contours.back().push_back({v[i], v[i + 1]});
                    }
                } else if (c.Op == 'L') {
                    for (std::size_t i = 0; i + 1 < v.size(); i += 2)
                        o.Contours.back().push_back({v[i], v[i + 1]});
                } else if (c.Op == 'Q') {
                    for (std::size_t i = 0; i + 3 < v.size(); i += 4)
                        AppendQuadratic(o.Contours.back(), {v[i], v[i + 1]}, {v[i + 2], v[i + 3]}, k);
                } else if (c.Op == 'C') {
                    for (std::size_t i = 0; i + 5 < v.size(); i += 6)
                        AppendCubic(o.Contours.back(), {v[i], v[i + 1]}, {v[i + 2], v[i + 3]},
                                    {v[i + 4], v[i + 5]}, k);
                }
                // Z: contours are closed anyway; the next M starts a new one.
            }
            break;
        // Text has no geometry here; Shape lays it out through the font.
        case Item::Text:
            break;
        case Item::Group:
            break;
        }
        return o.Transformed(t);
    }

    void Shape(const Item& s, const Affine& t, double opacity,
               const std::vector<std::shared_ptr<const ClipShape>>& clips) {
        opacity *= V(s.Opacity);
        Outline area;
        bool open = s.ItemKind == Item::Line || s.ItemKind == Item::Arc;
        if (s.ItemKind == Item::Text) {
            std::string why;
            Font* font = fonts_.Get(s.FontName, &why);
            if (!font) {
                // The picture goes on without this text, so one run can report several missing
                // fonts.
                errors_.push_back(s.Where.Text() + ": " + why + s.Where.Via);
                return;
            }
            const double size = V(s.Size), spacing = V(s.Spacing);
            const double advance = font->Advance(s.Caption, size, spacing);
            // Align -1 starts the text at the given x, 0 centres it and 1 ends it there: an
            // advance of 80 shifts it by 0, -40 or -80.
            const double dx = -advance * (s.Align + 1) / 2;
            const double dy = s.Middle ? font->CapHeight(size) / 2 : 0;
            const Affine place = Affine::Translate(V(s.Args[0]) + dx, V(s.Args[1]) + dy);
            // The offset is applied before the group's transform, because the advance and cap
            // height are measured in untransformed units.
            area = font->Layout(s.Caption, size, spacing).Transformed(place.Then(t));
        } else {
            area = Geometry(s, t);
        }
        const Bounds b = BoundsOf(area);
        if (!b.Valid) return;
        // Lines and arcs are open, so they get neither a fill nor raster values, only a stroke.
        if (!open) {
            out_.Add(area, ResolvePaint(s.Fill, r_, b), opacity, s.Rule, clips);
            // Raster shapes take the outline without opacity or clips, and are recorded even if
            // the item has no fill. Their values are rounded to the nearest integer, halves away
            // from zero.
            for (const RasterTag& tag : s.Tags)
                out_.RasterShapes[tag.Kind].push_back(
                    {area,
                     s.Rule,
                     {static_cast<int>(std::lround(V(tag.From))), static_cast<int>(std::lround(V(tag.To)))}});
        }
        if (s.Stroke.Choice != RecipePaint::Nothing) {
            // The outline is already in picture pixels, so the width must be scaled to match: 2 at
            // scale 3 becomes 6.
            const double w = V(s.Width) * t.Scale();
            Outline stroke;
            for (const Contour& c : area.Contours)
                stroke.Append(Stroke(c, w, !open, 1));
            // All contours' strokes form one operation, so where they overlap a half-transparent
            // stroke is not painted twice. Its gradient spans the stroke's bounds, not those of
            // the fill.
            out_.Add(stroke, ResolvePaint(s.Stroke, r_, BoundsOf(stroke)), opacity, FillRule::NonZero, clips);
        }
    }

    const Recipes& r_;
    FontSet& fonts_;
    std::vector<std::string>& errors_;
    Frame frame_;
    DisplayList& out_;
};

} // namespace

// A list is returned even when errors were added, so the caller must check errors.
DisplayList BuildPicture(const PictureDef& picture, int frame, const Recipes& recipes, FontSet& fonts,
                         std::vector<std::string>& errors) {
    DisplayList list;
    list.Width = picture.Width;
    list.Height = picture.Height;
    Builder(recipes, fonts, errors, {frame, picture.Frames}, list).Group(picture.Root, Affine{}, 1, {});
    return list;
}

} // namespace assetgen
