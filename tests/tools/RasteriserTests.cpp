// The asset generator's rasteriser and scene rasters: coverage at pixel edges, holes by
// both fill rules, repeatable bytes, and the cell rasters' sizes, values and ramps.
#include "tools/assetgen/Figure.h"
#include "tools/assetgen/Raster.h"
#include "tools/assetgen/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace assetgen;

// The holes test adds its inner square through the same Rectangle call with the same last two
// arguments, so both contours run in the same direction there.
Outline Box(double x, double y, double w, double h) {
    return OutlineOf(Rectangle(x, y, w, h, 0, 1));
}

// Renders one shape in opaque white at opacity 1 on an otherwise empty list, so the alpha of a
// pixel shows its coverage and nothing else.
plat::Image Draw(int w, int h, const Outline& shape, FillRule rule = FillRule::NonZero) {
    DisplayList list;
    list.Width = w;
    list.Height = h;
    list.Add(shape, Paint::Of({255, 255, 255, 255}), 1, rule);
    return Render(list);
}

// Expected alpha is the covered share of 255: half a pixel is 127.5 and a quarter is 63.75, so the
// tolerance of 1 lets either rounding pass.
TEST(RasteriserTest, PartlyCoveredPixelsGetTheirShareOfAlpha) {
    struct Case {
        const char* What;
        Outline Shape;
        int ExpectedAlpha; // of pixel (0, 0)
    };
    const Case cases[] = {
        {"left half", Box(0, 0, 0.5, 1), 128},
        {"top half", Box(0, 0, 1, 0.5), 128},
        {"quarter", Box(0, 0, 0.5, 0.5), 64},
        {"whole", Box(0, 0, 1, 1), 255},
        {"diagonal half", OutlineOf({{0, 0}, {1, 0}, {0, 1}}), 128},
        {"outside", Box(1, 0, 1, 1), 0},
    };
    for (const Case& c : cases) {
        const plat::Image img = Draw(2, 2, c.Shape);
        EXPECT_NEAR(plat::AlphaOf(img.At(0, 0)), c.ExpectedAlpha, 1) << c.What;
        // None of the shapes reaches pixel (1, 1). Even the "outside" box covers only x 1..2, y
        // 0..1, so alpha here would mean coverage spilling over a pixel edge.
        EXPECT_EQ(plat::AlphaOf(img.At(1, 1)), 0) << c.What;
    }
    // A covered pixel keeps the paint's colour whatever its alpha.
    const plat::Image half = Draw(2, 2, Box(0, 0, 0.5, 1));
    // If the colour were multiplied by alpha, a half-covered white pixel would read about 0x808080
    // here.
    EXPECT_EQ(half.At(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(RasteriserTest, HolesFollowTheFillRule) {
    Outline ring = Box(0, 0, 10, 10);
    ring.Contours.push_back(Rectangle(3, 3, 4, 4, 0, 1)); // same direction as the outer square
    const plat::Image evenOdd = Draw(10, 10, ring, FillRule::EvenOdd);
    // (5, 5) lies in both squares. Even-odd counts two contours around it and leaves it empty;
    // non-zero adds 1 + 1 = 2 and fills it.
    EXPECT_EQ(plat::AlphaOf(evenOdd.At(5, 5)), 0);
    EXPECT_EQ(plat::AlphaOf(evenOdd.At(1, 1)), 255);
    // Right of the hole a scanline has crossed the edges at x = 0, 3 and 7. Three is odd, so
    // filling has to start again after the hole.
    EXPECT_EQ(plat::AlphaOf(evenOdd.At(8, 5)), 255);
    // Non-zero cuts a hole only where the inner contour runs the other way.
    const plat::Image sameWay = Draw(10, 10, ring, FillRule::NonZero);
    EXPECT_EQ(plat::AlphaOf(sameWay.At(5, 5)), 255);
    // Reversing the point order turns the direction round without moving a corner, so the winding
    // inside becomes 1 - 1 = 0.
    std::reverse(ring.Contours[1].begin(), ring.Contours[1].end());
    const plat::Image reversed = Draw(10, 10, ring, FillRule::NonZero);
    EXPECT_EQ(plat::AlphaOf(reversed.At(5, 5)), 0);
    EXPECT_EQ(plat::AlphaOf(reversed.At(1, 1)), 255);
}

TEST(RasteriserTest, TheSameShapesGiveTheSameBytes) {
    FigureDef hero;
    hero.Width = 126;
    hero.Height = 230;
    hero.Bottom = 30;
    for (const std::string& key : FigureColourKeys())
        hero.Colours[key] = {120, 90, 60, 255};
    // Both strings are built by the same loop over frames 0, 5 and 10, so they can differ only if
    // something besides the definition gets into the drawing or the PNG.
    std::string first, second;
    for (std::string* out : {&first, &second})
        for (int frame = 0; frame < 12; frame += 5)
            *out += plat::EncodePng(Render(DrawFigure(hero, FigureSet::Walk, "SE", frame, 12)));
    // Two empty strings would also compare equal and prove nothing.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

// On the linear axis only x counts: x = 5 is halfway, giving (100, 50, 25), while x = -5 and x =
// 20 lie past the ends and take the nearest stop's colour.
TEST(RasteriserTest, GradientsRunBetweenTheirEnds) {
    Paint p;
    p.PaintKind = Paint::Linear;
    p.P0 = {0, 0};
    p.P1 = {10, 0};
    p.Stops = {{0, {0, 0, 0, 255}}, {1, {200, 100, 50, 255}}};
    EXPECT_EQ(p.At({-5, 3}), (Colour{0, 0, 0, 255}));
    EXPECT_EQ(p.At({5, 3}), (Colour{100, 50, 25, 255}));
    EXPECT_EQ(p.At({20, 0}), (Colour{200, 100, 50, 255}));
    p.PaintKind = Paint::Radial;
    p.Radius = 10;
    // The two radii differ so that the vertical one is really tested: measured from (0, 0), a
    // circle of radius 10 would give the halfway colour at (0, 5).
    p.RadiusY = 5;
    EXPECT_EQ(p.At({0, 5}), (Colour{200, 100, 50, 255})); // the ellipse's edge
}

// ---- Scene rasters ------------------------------------------------------------------------

TEST(SceneRasterTest, EmptyRastersHaveTheirSizesAndInitialValues) {
    struct Case {
        RasterKind Kind;
        std::size_t Size;
        char Initial;
    };
    // Each cell is one byte: walk has 160 x 240 cells, depth 800 x 600, click and light 160 x 120.
    const Case cases[] = {{RasterKind::Walk, 38400, 0},
                          {RasterKind::Depth, 480000, 100},
                          {RasterKind::Click, 19200, 0},
                          {RasterKind::Light, 19200, static_cast<char>(255)}};
    for (const Case& c : cases) {
        const std::string bytes = WriteRaster(c.Kind, {});
        EXPECT_EQ(bytes.size(), c.Size) << RasterKindName(c.Kind);
        EXPECT_EQ(bytes.find_first_not_of(c.Initial), std::string::npos) << RasterKindName(c.Kind);
    }
}

TEST(SceneRasterTest, ACellTakesTheValueOfTheLastShapeOverItsCentre) {
    // Walk cells are 5 x 2.5 px: the box x 10..20, y 10..15 holds the centres of columns 2
    // and 3 and of half-rows 4 and 5.
    const std::string walk = WriteRaster(RasterKind::Walk, {{Box(10, 10, 10, 5), FillRule::NonZero, {1, 1}}});
    // Collecting each non-zero index makes a stray cell fail the test as surely as a missing one.
    // The index is row * 160 + column.
    std::vector<int> set;
    for (std::size_t i = 0; i < walk.size(); ++i)
        if (walk[i] != 0) set.push_back(static_cast<int>(i));
    EXPECT_EQ(set, (std::vector<int>{4 * 160 + 2, 4 * 160 + 3, 5 * 160 + 2, 5 * 160 + 3}));

    // A later shape wins where they overlap; the earlier keeps the rest.
    const std::string click =
        WriteRaster(RasterKind::Click, {{Box(0, 0, 800, 600), FillRule::NonZero, {1, 1}},
                                        {Box(100, 100, 50, 50), FillRule::NonZero, {7, 7}}});
    EXPECT_EQ(click[0], 1);
    EXPECT_EQ(click[20 * 160 + 20], 7); // centre (102.5, 102.5)
    EXPECT_EQ(click[29 * 160 + 29], 7); // centre (147.5, 147.5)
    EXPECT_EQ(click[30 * 160 + 30], 1); // centre (152.5, 152.5)
}

TEST(SceneRasterTest, ARampRunsFromTheShapesTopToItsBottom) {
    // Values run linearly with y: at y = 300, halfway down, 40 + 80 * 200 / 400 = 80. In the last
    // row the ramp is still just under 120, so the result has to be rounded, not cut off.
    const std::string depth =
        WriteRaster(RasterKind::Depth, {{Box(0, 100, 800, 400), FillRule::NonZero, {40, 120}}});
    auto at = [&](int x, int y) {
        return static_cast<unsigned char>(depth[static_cast<std::size_t>(y) * 800 + x]);
    };
    EXPECT_EQ(at(5, 50), 100); // outside: the initial depth
    EXPECT_EQ(at(5, 100), 40);
    EXPECT_EQ(at(400, 300), 80);
    EXPECT_EQ(at(795, 499), 120);
    // The box ends at y = 500, so row 500 is already outside and keeps the initial depth.
    EXPECT_EQ(at(5, 500), 100);
}

} // namespace
