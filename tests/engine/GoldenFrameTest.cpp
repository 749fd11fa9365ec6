// Frames of the software back end compared with stored pictures: sprites, strips, stretched
// figures and text.
#include "engine/GoldenSupport.h"
#include "engine/gfxWrapper.h"
#include "engine/rm.h"
#include "plat/image.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// A round, soft-edged stone: colour gradient, alpha falling off towards the rim.
plat::Image Stone(int w, int h) {
    plat::Image p = plat::MakeImage(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps pixel centres to -1..1 on both axes. The half pixel keeps the stone symmetric:
            // at width 60 the outer columns lie at -0.983 and +0.983.
            const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Opaque up to r = 0.75, then falling linearly to 0 at the rim: r = 0.875 gives 0.125
            // * 4 = 0.5 and so alpha 127.
            const int a = r >= 1 ? 0 : static_cast<int>(255 * std::min(1.0, (1 - r) * 4));
            // The gradient colour is also written where alpha is 0, so the corners have a colour
            // of their own when the picture is drawn without alpha.
            p.At(x, y) = plat::Argb(a, 60 + x * 150 / w, 90 + y * 120 / h, 170);
        }
    return p;
}

// A figure the size of the hero: head, body and legs on a transparent ground.
plat::Image Figure() {
    plat::Image p = plat::MakeImage(126, 230, 0);
    // Overwrites each pixel whose centre lies inside the ellipse, without blending. The order of
    // the calls below therefore matters: legs cover the hem of the coat, and hair covers the top
    // of the head.
    auto ellipse = [&](double cx, double cy, double rx, double ry, std::uint32_t colour) {
        for (int y = 0; y < p.Height; ++y)
            for (int x = 0; x < p.Width; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1) p.At(x, y) = colour;
            }
    };
    ellipse(63, 110, 30, 60, plat::Rgb(90, 60, 40)); // coat
    ellipse(48, 180, 10, 40, plat::Rgb(40, 40, 60)); // legs
    ellipse(78, 180, 10, 40, plat::Rgb(40, 40, 60));
    ellipse(63, 35, 20, 24, plat::Rgb(230, 190, 160)); // head
    ellipse(63, 18, 22, 10, plat::Rgb(120, 70, 30));   // hair
    return p;
}

// Runs each test on the software back end with its own temporary project folder, which Load fills
// with generated pictures.
class GoldenFrame : public ::testing::Test {
protected:
    void SetUp() override {
        rm::ProjectFolder = dir.Str();
        rm::CreateLMPs();
        gfxWrapper::UseDirect3D = false;
        // The project folder has just changed, so paths resolved for an earlier one must not be
        // reused.
        plat::ClearResolveCache();
    }

    // Stores the picture as a PNG but asks for it by a .bmp name with a backslash, so it also
    // relies on the loader finding the file under another extension and separator. Returns the
    // texture slot.
    int Load(const std::string& name, const plat::Image& picture, const char* alphaMarker) {
        std::filesystem::create_directories(dir.Path() / "gfxmisc");
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // The path adds no slash, so Str() has to end in one.
        EXPECT_TRUE(plat::SavePng(dir.Str() + "gfxmisc/" + name + ".png", picture));
        // Starting at -1 makes a load that assigns no slot fail the check below.
        int slot = -1, alpha = -1;
        gfxWrapper::LoadTexture(true, 1000, "gfxmisc\\" + name + ".bmp", alphaMarker, slot, alpha,
                                picture.Width, picture.Height);
        EXPECT_GE(slot, 0);
        return slot;
    }

    testsupport::TempDir dir;
};

TEST_F(GoldenFrame, SpritesStripsAndOpaquePictures) {
    const int stone = Load("stone", Stone(60, 40), "yes");
    const int opaque = Load("stone_opaque", Stone(60, 40), "");
    gfxWrapper::BeginFrame(false);
    gfxWrapper::DrawSprite(20, 60, stone, -1, 0, 255);
    gfxWrapper::DrawSprite(120, 60, stone, 20, 25, 255); // the middle strip only
    gfxWrapper::DrawSprite(200, 60, opaque, -1, 0, 255); // no alpha marker: a rectangle
    // The 60 by 40 stone would reach 830, 620 and is cut at the right and bottom edges of the 800
    // by 600 frame; the next one loses 30 columns and 20 rows at the left and top.
    gfxWrapper::DrawSprite(770, 580, stone, -1, 0, 0);   // clipped; brightness is ignored here
    gfxWrapper::DrawSprite(-30, -20, stone, -1, 0, 255);
    ExpectGolden("sprites");
}

TEST_F(GoldenFrame, StretchedFigureNearestAndBilinear) {
    const int figure = Load("figure", Figure(), "yes");
    const int black = Load("figure_black", plat::Silhouette(Figure()), "yes");
    // A light wall behind the black silhouette, which would not show on a black frame.
    const int wall = Load("wall", plat::MakeImage(200, 300, plat::Rgb(150, 160, 170)), "");
    gfxWrapper::BeginFrame(false);
    // 189 by 345 is exactly 1.5 times the 126 by 230 figure; the smaller rectangle further down,
    // 63 by 115, is half of it.
    gfxWrapper::DrawStretched({20, 60, 20 + 189, 60 + 345}, figure, 255);
    gfxWrapper::DrawSprite(560, 80, wall, -1, 0, 255);
    gfxWrapper::DrawSprite(600, 100, black, -1, 0, 255);
    // A mismatch returns only from ExpectGolden, so the bilinear half still runs and reports its
    // own result.
    ExpectGolden("stretched-nearest");
    gfxWrapper::BeginFrame(true); // a new frame: clears, filtered from now on
    gfxWrapper::DrawStretched({20, 60, 20 + 189, 60 + 345}, figure, 255);
    gfxWrapper::DrawStretched({300, 200, 300 + 63, 200 + 115}, figure, 255);
    ExpectGolden("stretched-bilinear");
}

// A stretched figure and its shade are kept for the next frames, which show the same pixels as
// stretching at once; a slot freed and loaded with another picture shows the new one.
TEST_F(GoldenFrame, KeptStretchesFollowTheirSlots) {
    const TRect rect{300, 200, 300 + 63, 200 + 115};
    // Builds the expected frame straight from the image functions, without texture slots: the
    // picture on black and, for a shade above 0, a second pass over the same rectangle. Both sides
    // use the same stretching, so the pixels are compared for equality and not with the tolerance
    // of ExpectGolden.
    const auto stretchedOnBlack = [&](const plat::Image& picture, int shade) {
        plat::Image expected = plat::MakeImage(800, 600, plat::Rgb(0, 0, 0));
        plat::StretchImage(expected, rect, picture, picture.Bounds(), plat::StretchFilter::Bilinear);
        if (shade > 0)
            plat::StretchImage(expected, rect, picture, picture.Bounds(), plat::StretchFilter::Bilinear,
                               shade, 0);
        return expected;
    };
    const int figure = Load("figure", Figure(), "yes");
    // The second round repeats the same slot and rectangle, which is when a kept stretch can be
    // used.
    for (int frame = 0; frame < 2; ++frame) {
        gfxWrapper::BeginFrame(true);
        gfxWrapper::DrawStretched(rect, figure, 255);
        gfxWrapper::DrawSilhouette(rect, figure, 100);
        EXPECT_EQ(gfxWrapper::SoftwareFrame().Pixels, stretchedOnBlack(Figure(), 100).Pixels) << frame;
    }
    gfxWrapper::FreeTextureSlot(figure);
    // Same size as the figure and drawn into the same rectangle, so only the freeing of the slot
    // tells the two apart. If the loader chose another slot, the test would prove nothing, hence
    // the ASSERT below.
    const int stone = Load("stone", Stone(126, 230), "yes");
    ASSERT_EQ(stone, figure);
    for (int frame = 0; frame < 2; ++frame) {
        gfxWrapper::BeginFrame(true);
        gfxWrapper::DrawStretched(rect, stone, 255);
        EXPECT_EQ(gfxWrapper::SoftwareFrame().Pixels, stretchedOnBlack(Stone(126, 230), 0).Pixels) << frame;
    }
}

TEST_F(GoldenFrame, TextAnchors) {
    gfxWrapper::BeginFrame(false);
    const TRect line{100, 100, 700, 130};
    gfxWrapper::TextOut(line, "Links", 400, 0, 0, 0, 0xFFFFFF);
    gfxWrapper::TextOut(line, "Rechts", 400, 0, 2, 0, 0x00FFFF);
    gfxWrapper::TextOut({0, 563, 799, 588}, "Mitte: Hallo, Lorena!", 400, 0, 6, 0, 0xFFE6E6);
    gfxWrapper::TextOut({100, 200, 700, 230}, "Times, kursiv", 700, 1, 0, 1, 0xC864C8);
    // Anchor 5 and the empty string below are the cases expected to leave no pixels; the stored
    // picture is the only check on that.
    gfxWrapper::TextOut({100, 300, 700, 330}, "nicht gezeichnet", 400, 0, 5, 0, 0xFFFFFF);
    gfxWrapper::TextOut({100, 400, 700, 430}, "", 400, 0, 0, 0, 0xFFFFFF);
    ExpectGolden("text");
}

} // namespace
