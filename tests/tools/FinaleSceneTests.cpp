// The credits and the end sequence's scenes as the generator draws them: every scene ships its
// four rasters; the hero stands where the end sequence puts him on the floor of the viewpoint
// and of the restaurant, at a depth that fits the figures standing there; nothing is clickable.
#include "support/GamePlan.h"

#include <gtest/gtest.h>

namespace {

class FinaleScenes : public testsupport::GamePlanTest {
protected:
    static int Cell(const std::string& raster, int columns, int x, int y) {
        return static_cast<unsigned char>(raster[static_cast<std::size_t>(y) * columns + x]);
    }
};

TEST_F(FinaleScenes, EachHasItsRastersAndNoClickArea) {
    for (int scene : {49, 71, 72, 73, 74, 75}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        EXPECT_EQ(Raster(scene, "scene.wsc").size(), 38400u);
        EXPECT_EQ(Raster(scene, "scene.dsc").size(), 480000u);
        EXPECT_EQ(Raster(scene, "scene.lsc").size(), 19200u);
        const std::string csc = Raster(scene, "scene.csc");
        ASSERT_EQ(csc.size(), 19200u);
        EXPECT_EQ(csc.find_first_not_of('\0'), std::string::npos);
    }
    for (int n = 1; n <= 14; ++n) {
        const assetgen::PlannedPicture* p = Find("anims/anim" + std::to_string(362 + n) + "/frame001.png");
        ASSERT_TRUE(p) << "credits picture " << n;
        EXPECT_EQ(p->List.Width, 400);
        EXPECT_EQ(p->List.Height, 300);
    }
}

TEST_F(FinaleScenes, TheHeroStandsOnTheFloorWhereTheEndSequencePutsHim) {
    const struct {
        int Scene, X, Y, Depth;
        const char* Where;
    } points[] = {
        {71, 736, 485, 81, "the viewpoint, where he arrives"},
        {71, 440, 485, 81, "beside Selma"},
        {72, 250, 450, 76, "at the restaurant's table"},
        {72, 120, 500, 87, "where Selma stands (her DEPTH)"},
        {71, 360, 490, 83, "where Selma waits (her DEPTH)"},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.Where);
        const std::string wsc = Raster(p.Scene, "scene.wsc"), dsc = Raster(p.Scene, "scene.dsc");
        ASSERT_EQ(wsc.size(), 38400u);
        EXPECT_EQ(Cell(wsc, 160, p.X / 5, static_cast<int>(p.Y / 2.5)), 1);
        EXPECT_NEAR(Cell(dsc, 800, p.X, p.Y), p.Depth, 2);
    }
    // Above the floor nothing is walkable.
    EXPECT_EQ(Cell(Raster(71, "scene.wsc"), 160, 80, 120), 0);
    EXPECT_EQ(Cell(Raster(72, "scene.wsc"), 160, 80, 120), 0);
}

} // namespace
