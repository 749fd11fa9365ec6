// Drawing into pictures: clipping at every edge, the blend arithmetic with master alpha and
// brightness, nearest and bilinear stretching, alpha made from grey pictures, and the
// tolerance comparison the golden-frame tests rely on.
#include "plat/image.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using plat::Argb;
using plat::Image;
using plat::Rect;
using plat::Rgb;

namespace {

// Letters stand for distinct opaque pixels, '.' for the untouched transparent black.
std::uint32_t Letter(char c) {
    // Opaque red steps of ten: 'a' is 10 and 'f' is 60. 'y', at 250, is the last letter that fits
    // a colour byte, so pictures here must stay within 'a' to 'y'.
    return c == '.' ? 0u : Rgb((c - 'a' + 1) * 10, 0, 0);
}

Image FromRows(const std::vector<std::string>& rows) {
    // The first row sets the width. At least one row is needed, and the others must be as long as
    // the first, because the loop below reads that many letters from every one of them.
    Image image = plat::MakeImage(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            image.At(x, y) = Letter(rows[y][x]);
    return image;
}

// The reverse of FromRows, with '|' between rows, so that a failed comparison prints the picture.
// Just the red value is decoded: 30 gives 30 / 10 - 1 = 2, which is 'c'. Pixels that differ in
// green, blue or alpha alone look the same here, so tests about those compare the pixel values
// themselves.
std::string ToRows(const Image& image) {
    std::string out;
    for (int y = 0; y < image.Height; ++y) {
        if (y) out += '|';
        for (int x = 0; x < image.Width; ++x) {
            std::uint32_t p = image.At(x, y);
            // '.' stands for a pixel whose four channels are all zero, which is not the same as
            // opaque black. A stray write of black with alpha therefore still shows up as a
            // difference.
            out += p == 0 ? '.' : char('a' + plat::RedOf(p) / 10 - 1);
        }
    }
    return out;
}

struct PlaceCase {
    const char* name;
    int x, y;
    // In source pixels, as left, top, right, bottom, with right and bottom exclusive: {1, 0, 2, 2}
    // is the single column "b" over "e". The part may reach outside the source.
    Rect part;
    const char* expected; // the 5 x 3 target
};

// Source "abc|def"; the part's top-left corner lands on (x, y).
const PlaceCase kPlaceCases[] = {
    {"inside", 1, 1, {0, 0, 3, 2}, ".....|.abc.|.def."},
    {"negative x", -2, 0, {0, 0, 3, 2}, "c....|f....|....."},
    {"negative y", 0, -1, {0, 0, 3, 2}, "def..|.....|....."},
    {"past right and bottom", 3, 2, {0, 0, 3, 2}, ".....|.....|...ab"},
    {"all four edges", -1, -1, {0, 0, 3, 2}, "ef...|.....|....."},
    {"left of target", -3, 0, {0, 0, 3, 2}, ".....|.....|....."},
    {"far outside", INT_MAX, INT_MIN, {0, 0, 3, 2}, ".....|.....|....."},
    {"strip", 0, 0, {1, 0, 2, 2}, "b....|e....|....."},
    {"part beyond the source keeps its offset", 0, 0, {-1, -1, 5, 5}, ".....|.abc.|.def."},
    {"empty part", 0, 0, {2, 0, 2, 2}, ".....|.....|....."},
};

// Both draws must clip alike. In "all four edges" the source starts at (-1, -1), so its pixel (1,
// 1), 'e', lands on the target's (0, 0). In "far outside", INT_MAX plus the width 3 does not fit
// an int, so the clipping may not rely on plain int sums.
TEST(ImageDraw, CopyAndBlendClipAtEveryEdge) {
    const Image source = FromRows({"abc", "def"});
    for (const auto& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        Image copied = plat::MakeImage(5, 3);
        plat::CopyImage(copied, c.x, c.y, source, c.part);
        EXPECT_EQ(ToRows(copied), c.expected);
        // Opaque letters over transparent black come out unchanged, which lets the blend share the
        // expected text of the copy. It also pins the default master alpha and brightness as ones
        // that alter nothing.
        Image blended = plat::MakeImage(5, 3);
        plat::BlendImage(blended, c.x, c.y, source, c.part);
        EXPECT_EQ(ToRows(blended), c.expected);
    }
}

TEST(ImageDraw, FillRectClips) {
    Image image = plat::MakeImage(4, 2);
    // Right and bottom are exclusive here too: {-5, 1, 2, 9} is cut to columns 0 and 1 of row 1,
    // and {3, -1, 100, 1} further down to the one pixel (3, 0).
    plat::FillRect(image, {-5, 1, 2, 9}, Letter('a'));
    plat::FillRect(image, {3, 0, 1, 2}, Letter('b')); // inverted: nothing
    plat::FillRect(image, {3, -1, 100, 1}, Letter('c'));
    EXPECT_EQ(ToRows(image), "...c|aa..");
}

TEST(ImageDraw, CopyKeepsAlphaAsItIs) {
    Image target = plat::MakeImage(1, 1, Rgb(9, 9, 9));
    Image source = plat::MakeImage(1, 1, Argb(40, 1, 2, 3));
    // A copy replaces the pixel whole, so the opaque target ends with alpha 40. A blend would have
    // mixed the colours and left the target opaque.
    plat::CopyImage(target, 0, 0, source, source.Bounds());
    EXPECT_EQ(target.At(0, 0), Argb(40, 1, 2, 3));
}

struct BlendCase {
    const char* name;
    // The two alphas are multiplied first: 128 and 128 give 128 * 128 / 255 = 64. Red is then (200
    // * 64 + 100 * 191 + 127) / 255 = 125. Brightness darkens the source colour before that mix
    // and leaves the target's colour alone.
    int sourceAlpha, masterAlpha, brightness;
    // The target's alpha is mixed as if the source channel were 255: 128 over 0 gives (255 * 128 +
    // 127) / 255 = 128. The colours ignore the target's alpha, so even a fully transparent target
    // lends its stored colour, as the last case shows with 150, 150, 25.
    std::uint32_t target, expected;
};

// Source colour (200, 100, 0) onto (100, 200, 50); colour = (s*a + d*(255-a) + 127) / 255.
const BlendCase kBlendCases[] = {
    {"half alpha", 128, 255, 255, Rgb(100, 200, 50), Rgb(150, 150, 25)},
    {"transparent", 0, 255, 255, Rgb(100, 200, 50), Rgb(100, 200, 50)},
    {"opaque", 255, 255, 255, Rgb(100, 200, 50), Rgb(200, 100, 0)},
    {"master alpha alone", 255, 128, 255, Rgb(100, 200, 50), Rgb(150, 150, 25)},
    {"master times pixel alpha", 128, 128, 255, Rgb(100, 200, 50), Rgb(125, 175, 37)},
    {"master alpha 0", 255, 0, 255, Rgb(100, 200, 50), Rgb(100, 200, 50)},
    {"brightness 0 is black", 255, 255, 0, Rgb(100, 200, 50), Rgb(0, 0, 0)},
    {"brightness halves", 255, 255, 128, Rgb(100, 200, 50), Rgb(100, 50, 0)},
    {"brightness then alpha", 128, 255, 128, Rgb(100, 200, 50), Rgb(100, 125, 25)},
    {"brightness 256 is unlit", 255, 255, 256, Rgb(100, 200, 50), Rgb(200, 100, 0)},
    {"onto a transparent target", 128, 255, 255, Argb(0, 100, 200, 50), Argb(128, 150, 150, 25)},
};

TEST(ImageDraw, BlendArithmetic) {
    for (const auto& c : kBlendCases) {
        SCOPED_TRACE(c.name);
        Image source = plat::MakeImage(1, 1, Argb(c.sourceAlpha, 200, 100, 0));
        Image target = plat::MakeImage(1, 1, c.target);
        plat::BlendImage(target, 0, 0, source, source.Bounds(), c.masterAlpha, c.brightness);
        EXPECT_EQ(target.At(0, 0), c.expected);
        // The stretched draw shares the arithmetic: a 1:1 stretch gives the same pixel.
        for (auto filter : {plat::StretchFilter::Nearest, plat::StretchFilter::Bilinear}) {
            // A new target for each filter, since drawing twice onto one pixel would blend twice.
            // At 1:1 the centre of the target pixel falls on the centre of the source pixel, so
            // bilinear has no neighbour to mix in.
            Image stretched = plat::MakeImage(1, 1, c.target);
            plat::StretchImage(stretched, {0, 0, 1, 1}, source, source.Bounds(), filter, c.masterAlpha,
                               c.brightness);
            EXPECT_EQ(stretched.At(0, 0), c.expected);
        }
    }
}

// Wide rows go four pixels at a time: each pixel still comes out as it does alone, whatever
// its neighbours (opaque, transparent, translucent), master alpha and brightness.
TEST(ImageDraw, RowsBlendEachPixelAsASinglePixelDoes) {
    // Mixed, opaque and transparent fours, and a rest of three.
    const std::uint32_t pixels[] = {Argb(255, 200, 100, 0), Argb(0, 9, 9, 9),      Argb(128, 200, 100, 0),
                                    Argb(1, 255, 255, 255), Argb(255, 10, 20, 30), Argb(255, 40, 50, 60),
                                    Argb(255, 70, 80, 90),  Argb(255, 3, 200, 90), Argb(0, 0, 0, 0),
                                    Argb(0, 0, 0, 0),       Argb(0, 0, 0, 0),      Argb(0, 0, 0, 0),
                                    Argb(254, 3, 200, 90),  Argb(77, 250, 0, 128), Argb(200, 100, 100, 100)};
    // Fifteen pixels make three full groups of four and a rest of three, so both the grouped path
    // and the leftover path are run.
    const int n = static_cast<int>(std::size(pixels));
    Image source = plat::MakeImage(n, 1), backdrop = plat::MakeImage(n, 1);
    for (int x = 0; x < n; ++x) {
        source.At(x, 0) = pixels[x];
        // Odd columns are opaque and even ones have alphas from 60 to 74, so target alpha varies
        // inside a group as well. Up to x = 14 the colours stay in byte range: red reaches 240 and
        // green falls to 74.
        backdrop.At(x, 0) = Argb(x % 2 ? 255 : 60 + x, 30 + x * 15, 200 - x * 9, 90);
    }
    const int settings[][2] = {{255, 255}, {128, 255}, {255, 0}, {200, 77}};
    for (const auto& [master, bright] : settings) {
        SCOPED_TRACE(::testing::Message() << "master " << master << " brightness " << bright);
        Image blended = backdrop;
        plat::BlendImage(blended, 0, 0, source, source.Bounds(), master, bright);
        for (auto filter : {plat::StretchFilter::Nearest, plat::StretchFilter::Bilinear}) {
            Image stretched = backdrop;
            plat::StretchImage(stretched, stretched.Bounds(), source, source.Bounds(), filter, master,
                               bright);
            for (int x = 0; x < n; ++x) {
                // The reference is the same source pixel drawn alone onto the same backdrop pixel,
                // so no group of four can form. Two copies are taken before any drawing because
                // the stretch and the blend each change their target.
                Image one = plat::MakeImage(1, 1, backdrop.At(x, 0));
                Image alone = one;
                // The part is one source pixel wide and the scale is 1:1, so the bilinear result
                // may not pick up colour from the pixels beside x.
                plat::StretchImage(alone, {0, 0, 1, 1}, source, {x, 0, x + 1, 1}, filter, master, bright);
                EXPECT_EQ(stretched.At(x, 0), alone.At(0, 0)) << x;
                plat::BlendImage(one, 0, 0, source, {x, 0, x + 1, 1}, master, bright);
                EXPECT_EQ(blended.At(x, 0), one.At(0, 0)) << x;
            }
        }
    }
}

// Red grows to the right, green downwards: 0 and 200 at the edges of a 2 x 2 picture.
Image Gradient2x2() {
    // Red depends on x alone and green on y alone. A stretched result can therefore be checked
    // with one list of values used for both axes.
    Image image = plat::MakeImage(2, 2);
    image.At(0, 0) = Rgb(0, 0, 0);
    image.At(1, 0) = Rgb(200, 0, 0);
    image.At(0, 1) = Rgb(0, 200, 0);
    image.At(1, 1) = Rgb(200, 200, 0);
    return image;
}

TEST(ImageDraw, StretchTwoByTwoToFourByFour) {
    const Image source = Gradient2x2();
    struct {
        plat::StretchFilter filter;
        // The value expected at target positions 0 to 3, along x for red and along y for green.
        // Nearest takes the centres 0.25, 0.75, 1.25 and 1.75, which lie in source pixels 0, 0, 1
        // and 1, hence 0, 0, 200, 200. Bilinear at 0.25 mixes a quarter of 200, which is 50.
        int steps[4];
    } cases[] = {
        {plat::StretchFilter::Nearest, {0, 0, 200, 200}},
        // Pixel centres at -0.25, 0.25, 0.75, 1.25 source pixels, clamped at the edges.
        {plat::StretchFilter::Bilinear, {0, 50, 150, 200}},
    };
    for (const auto& c : cases) {
        Image target = plat::MakeImage(4, 4);
        plat::StretchImage(target, {0, 0, 4, 4}, source, source.Bounds(), c.filter);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(target.At(x, y), Rgb(c.steps[x], c.steps[y], 0)) << x << "," << y;
    }
}

TEST(ImageDraw, StretchShrinksAndClipsWithoutShifting) {
    Image source = plat::MakeImage(4, 1);
    for (int x = 0; x < 4; ++x)
        source.At(x, 0) = Rgb(x * 10, 0, 0);
    Image shrunk = plat::MakeImage(2, 1);
    // Halving the width puts the target centres at 0.5 * 2 = 1 and 1.5 * 2 = 3, so source pixels 1
    // and 3 are taken, with red 10 and 30, and not 0 and 2.
    plat::StretchImage(shrunk, {0, 0, 2, 1}, source, source.Bounds(), plat::StretchFilter::Nearest);
    EXPECT_EQ(shrunk.At(0, 0), Rgb(10, 0, 0)); // the pixels under the centres
    EXPECT_EQ(shrunk.At(1, 0), Rgb(30, 0, 0));

    // A destination hanging off the target shows the same pixels as the whole draw.
    const Image gradient = Gradient2x2();
    for (auto filter : {plat::StretchFilter::Nearest, plat::StretchFilter::Bilinear}) {
        Image whole = plat::MakeImage(8, 8);
        plat::StretchImage(whole, {0, 0, 8, 8}, gradient, gradient.Bounds(), filter);
        Image clipped = plat::MakeImage(5, 5);
        // From -3 to 5 is still 8 pixels, the scale of the whole draw. Clipping has to skip the
        // first three destination pixels, not squeeze the picture into the visible 5, so target
        // pixel 0 equals pixel 3 of the whole.
        plat::StretchImage(clipped, {-3, -3, 5, 5}, gradient, gradient.Bounds(), filter);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(clipped.At(x, y), whole.At(x + 3, y + 3)) << x << "," << y;
    }
}

// Colours must be weighted by alpha before they are mixed. Target pixel 1 has red (200 * 191 + 255
// * 64 + 127) / 255 = 214. An unweighted mix would give the source red 150 and the result 176, a
// dark fringe around cut-out figures.
TEST(ImageDraw, BilinearLetsTransparentPixelsLendNoColour) {
    Image source = plat::MakeImage(2, 1);
    source.At(0, 0) = Argb(255, 200, 0, 0);
    source.At(1, 0) = Argb(0, 0, 0, 0);
    Image target = plat::MakeImage(4, 1, Rgb(255, 255, 255));
    plat::StretchImage(target, {0, 0, 4, 1}, source, source.Bounds(), plat::StretchFilter::Bilinear);
    // The second pixel is 3/4 of the red one at alpha 191: red 200 over white, not a darker red.
    EXPECT_EQ(target.At(1, 0), Rgb(214, 64, 64));
    // This centre lies beyond the last source pixel and is clamped to it. That pixel is
    // transparent, so the white stays exactly as it was.
    EXPECT_EQ(target.At(3, 0), Rgb(255, 255, 255));
}

// Three ways to have nothing to draw: a destination of zero width, a part wholly outside the
// source, and master alpha 0 over a destination that covers the entire int range. None may touch a
// pixel or divide by the zero width.
TEST(ImageDraw, StretchOfNothingDrawsNothing) {
    const Image source = Gradient2x2();
    Image target = plat::MakeImage(3, 3);
    plat::StretchImage(target, {2, 2, 2, 5}, source, source.Bounds(), plat::StretchFilter::Bilinear);
    plat::StretchImage(target, {0, 0, 3, 3}, source, {5, 5, 9, 9}, plat::StretchFilter::Nearest);
    plat::StretchImage(target, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, source, source.Bounds(),
                       plat::StretchFilter::Bilinear, 0);
    EXPECT_EQ(ToRows(target), "...|...|...");
}

TEST(ImageDraw, HugeStretchStaysInRange) {
    // Target pixel 0 lies half a pixel past the middle of a 2^32 - 1 pixel wide destination.
    const Image source = Gradient2x2();
    // The width of 2^32 - 1 does not fit an int. Target pixel 0 maps to a source position a hair
    // above 1.0 on both axes, so nearest takes pixel (1, 1). Bilinear subtracts half a pixel,
    // lands midway between 0 and 200, and gives 100.
    const Rect dest{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    Image nearest = plat::MakeImage(2, 2);
    plat::StretchImage(nearest, dest, source, source.Bounds(), plat::StretchFilter::Nearest);
    EXPECT_EQ(nearest.At(0, 0), Rgb(200, 200, 0));
    Image bilinear = plat::MakeImage(2, 2);
    plat::StretchImage(bilinear, dest, source, source.Bounds(), plat::StretchFilter::Bilinear);
    EXPECT_EQ(bilinear.At(0, 0), Rgb(100, 100, 0));
}

// A stretched picture kept and put down later gives exactly the pixels of the stretch drawn at
// once: clipped on any side, shrunk or enlarged, from a part, with master alpha and brightness,
// over a backdrop of mixed alpha, and across the four-pixel steps of the plain blend.
TEST(ImageDraw, KeptStretchDrawsTheSamePixels) {
    Image source = plat::MakeImage(7, 5);
    // A fixed seed makes the picture the same on every run. The unsigned multiplication wraps at
    // 2^32 by definition, so no overflow is involved.
    std::uint32_t seed = 12345;
    const std::uint8_t alphas[] = {0, 0, 255, 255, 255, 128, 1, 254};
    for (auto& p : source.Pixels) {
        seed = seed * 1103515245u + 12345u;
        // Three high bits pick from the eight alphas, in which 0 and 255 are repeated to make
        // fully transparent and opaque pixels frequent. Transparent pixels keep a random colour,
        // so any leak of it into the result would show.
        p = (seed >> 8 & 0x00FFFFFFu) | std::uint32_t(alphas[seed >> 28 & 7]) << 24;
    }
    // A figure: long opaque and transparent stretches, soft at its rim.
    Image figure = plat::MakeImage(24, 9);
    for (int y = 0; y < figure.Height; ++y)
        for (int x = 0; x < figure.Width; ++x) {
            // The distance to the nearest side of the figure. Columns 0, 1, 22 and 23 give a
            // negative value and are transparent, a distance of 0 is the soft rim at alpha 90, and
            // the inside is opaque. At (2, 4) the smallest of 0, 19, 4 and 4 is 0, so that pixel
            // is rim.
            const int rim = std::min({x - 2, 21 - x, y, 8 - y});
            figure.At(x, y) = Argb(rim < 0 ? 0 : rim == 0 ? 90 : 255, x * 10, y * 20, 200 - x * 3);
        }
    Image backdrop = plat::MakeImage(40, 15);
    for (std::size_t i = 0; i < backdrop.Pixels.size(); ++i)
        backdrop.Pixels[i] =
            Argb(i % 3 == 0 ? 255 : int(i * 37 % 256), int(i * 11 % 256), int(i * 5 % 256), 90);
    const struct {
        // Every case runs with both pictures. A 24 x 9 part thus reaches far outside the 7 x 5
        // source, and a 7 x 5 part takes just a corner of the figure. Both ways of drawing must
        // treat that alike.
        Rect dest, part;
        int masterAlpha, brightness;
    } cases[] = {
        {{2, 3, 17, 13}, {0, 0, 7, 5}, 255, 255},   {{-5, -4, 9, 8}, {0, 0, 7, 5}, 255, 255},
        {{12, 9, 26, 20}, {0, 0, 7, 5}, 255, 255},  {{1, 1, 5, 4}, {0, 0, 7, 5}, 255, 255},
        {{0, 0, 20, 15}, {1, 1, 6, 4}, 255, 255},   {{3, 2, 16, 14}, {0, 0, 7, 5}, 128, 255},
        {{3, 2, 16, 14}, {0, 0, 7, 5}, 200, 0},     {{-3, 5, 30, 9}, {0, 0, 7, 5}, 255, 77},
        {{-7, 1, 45, 14}, {0, 0, 24, 9}, 255, 255}, {{5, 3, 35, 12}, {0, 0, 24, 9}, 255, 255},
    };
    for (const auto& c : cases)
        for (const Image* picture : {&source, &figure})
            for (auto filter : {plat::StretchFilter::Nearest, plat::StretchFilter::Bilinear}) {
                SCOPED_TRACE(::testing::Message()
                             << c.dest.Left << "," << c.dest.Top << " filter " << static_cast<int>(filter)
                             << " master " << c.masterAlpha << (picture == &figure ? " figure" : ""));
                Image direct = backdrop;
                plat::StretchImage(direct, c.dest, *picture, c.part, filter, c.masterAlpha, c.brightness);
                plat::StretchedImage kept;
                // Keeping takes the full destination size but no position, master alpha or
                // brightness. Those come with the draw below, so clipping at the target's edges
                // has to happen there.
                plat::StretchInto(kept, *picture, c.part, c.dest.Width(), c.dest.Height(), filter);
                Image later = backdrop;
                plat::DrawStretchedImage(later, c.dest.Left, c.dest.Top, kept, c.masterAlpha, c.brightness);
                EXPECT_EQ(later.Pixels, direct.Pixels);
                // Guards the comparison above: two draws that both did nothing would be equal too.
                EXPECT_NE(direct.Pixels, backdrop.Pixels);
            }
    // Nothing to keep: an empty part or size draws nothing.
    plat::StretchedImage none;
    // This part lies wholly outside the 7 x 5 source, so the kept picture must be empty although
    // the size asked for is not.
    plat::StretchInto(none, source, {9, 9, 12, 12}, 4, 4, plat::StretchFilter::Bilinear);
    EXPECT_TRUE(none.Empty());
    Image target = backdrop;
    plat::DrawStretchedImage(target, 0, 0, none);
    EXPECT_EQ(target.Pixels, backdrop.Pixels);
}

TEST(ImageDraw, AlphaFromGreyPictures) {
    Image grey = plat::MakeImage(2, 1);
    grey.At(0, 0) = Rgb(0, 0, 0);
    grey.At(1, 0) = Rgb(77, 77, 77);

    // The tint gives the colour and the grey value gives the alpha. The tint's own alpha of 255 is
    // dropped, and black becomes fully transparent while still carrying the tint.
    Image tinted = plat::IntensityToAlpha(grey, Rgb(10, 20, 30));
    EXPECT_EQ(tinted.At(0, 0), Argb(0, 10, 20, 30));
    EXPECT_EQ(tinted.At(1, 0), Argb(77, 10, 20, 30));

    // Outside a smaller alpha picture the alpha stays as it was.
    Image picture = plat::MakeImage(3, 1, Argb(5, 1, 2, 3));
    plat::SetAlphaFromIntensity(picture, grey);
    EXPECT_EQ(picture.At(0, 0), Argb(0, 1, 2, 3));
    EXPECT_EQ(picture.At(1, 0), Argb(77, 1, 2, 3));
    EXPECT_EQ(picture.At(2, 0), Argb(5, 1, 2, 3));

    // A picture's alpha turned into a grey picture and back is the picture again.
    Image sample = plat::MakeImage(3, 1);
    sample.Pixels = {Argb(0, 1, 2, 3), Argb(128, 4, 5, 6), Argb(255, 7, 8, 9)};
    Image alpha = plat::AlphaToGrey(sample);
    EXPECT_EQ(alpha.Pixels, (plat::PixelVector{Rgb(0, 0, 0), Rgb(128, 128, 128), Rgb(255, 255, 255)}));
    Image restored = sample;
    // Every alpha is forced to 255 first, so the values compared below can have come only from the
    // alpha picture.
    for (std::uint32_t& p : restored.Pixels)
        p |= 0xFF000000u;
    plat::SetAlphaFromIntensity(restored, alpha);
    EXPECT_EQ(restored.Pixels, sample.Pixels);

    // Colour counts by its intensity (61 R + 174 G + 21 B) / 256.
    Image coloured = plat::MakeImage(1, 1, Rgb(255, 0, 0));
    // 61 * 255 / 256 is 60.76 and is cut to 60. The three weights add up to 256, which is why a
    // grey of 77 comes back as exactly 77 in the checks above.
    EXPECT_EQ(plat::AlphaOf(plat::IntensityToAlpha(coloured, 0).At(0, 0)), 60);
}

TEST(ImageDraw, SilhouetteKeepsAlphaOnly) {
    Image picture = plat::MakeImage(2, 1);
    picture.At(0, 0) = Argb(255, 200, 100, 50);
    picture.At(1, 0) = Argb(90, 1, 2, 3);
    Image black = plat::Silhouette(picture);
    EXPECT_EQ(black.At(0, 0), Argb(255, 0, 0, 0));
    EXPECT_EQ(black.At(1, 0), Argb(90, 0, 0, 0));
}

TEST(ImageDraw, CompareWithinTolerance) {
    const Image base = plat::MakeImage(3, 2, Rgb(100, 100, 100));
    Image off = base;
    off.At(0, 0) = Rgb(103, 100, 100);
    // Alpha and green are each off by one here, yet it counts as one differing pixel, judged by
    // its largest channel difference.
    off.At(2, 1) = Argb(254, 100, 99, 100); // alpha counts like a colour

    struct {
        int tolerance;
        int differing;
    } cases[] = {{0, 2}, {1, 1}, {2, 1}, {3, 0}};
    for (const auto& c : cases) {
        plat::ImageDifference d = plat::CompareImages(base, off, c.tolerance);
        EXPECT_TRUE(d.SameSize);
        EXPECT_EQ(d.MaxChannelDifference, 3);
        EXPECT_EQ(d.DifferingPixels, c.differing) << "tolerance " << c.tolerance;
        EXPECT_EQ(plat::ImagesMatch(base, off, c.tolerance), c.differing == 0);
    }
    EXPECT_TRUE(plat::ImagesMatch(base, base, 0));
    // 3 x 2 and 2 x 3 hold the same number of pixels, so comparing the pixel count alone would
    // miss this. Even the widest tolerance must not make different sizes match.
    EXPECT_FALSE(plat::CompareImages(base, plat::MakeImage(2, 3, Rgb(100, 100, 100)), 255).SameSize);
    EXPECT_FALSE(plat::ImagesMatch(base, Image{}, 255));
}

} // namespace
