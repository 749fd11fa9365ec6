// The drawing side of a picture: recipe items evaluated for one frame become a display list
// of filled outlines in picture pixels (strokes and text already turned into outlines), plus
// the outlines that carry scene-raster values. Rendering a display list touches nothing
// shared, so many pictures can be rendered at once.
#pragma once
#include "tools/assetgen/Font.h"
#include "tools/assetgen/Recipe.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

struct ClipShape {
    Outline Shape;
    FillRule Rule = FillRule::NonZero;
};

struct DrawOp {
    Outline Shape;
    FillRule Rule = FillRule::NonZero;
    Paint Fill;
    double Opacity = 1;
    std::vector<std::shared_ptr<const ClipShape>> Clips; // all must cover a pixel
};

struct DisplayList {
    int Width = 0, Height = 0;
    std::vector<DrawOp> Ops;
    std::map<RasterKind, std::vector<RasterShape>> RasterShapes;

    // Appends one filled outline.
    void Add(const Outline& shape, const Paint& fill, double opacity = 1, FillRule rule = FillRule::NonZero,
             std::vector<std::shared_ptr<const ClipShape>> clips = {});
};

plat::Image Render(const DisplayList& list);

// Paint of a recipe for an outline: gradients are placed in its bounds.
Paint ResolvePaint(const RecipePaint& paint, const Recipes& recipes, const Bounds& bounds);

// The fonts of the recipes, loaded when first used from fontFolder.
class FontSet {
public:
    FontSet(const Recipes& recipes, std::string fontFolder)
        : recipes_(recipes), folder_(std::move(fontFolder)) {}
    Font* Get(const std::string& name, std::string* error);

private:
    const Recipes& recipes_;
    std::string folder_;
    std::map<std::string, std::unique_ptr<Font>> fonts_;
};

// Evaluates a picture for frame index (from 0). Problems (a font that cannot be loaded)
// go to errors as "file:line: ...".
DisplayList BuildPicture(const PictureDef& picture, int frame, const Recipes& recipes, FontSet& fonts,
                         std::vector<std::string>& errors);

} // namespace assetgen
