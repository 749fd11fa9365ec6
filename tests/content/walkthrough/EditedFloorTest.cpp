// The last leg of an author's round trip: the game outside the editor mode, on a game folder
// whose walk raster an author erased in the editor mode and which was built again. The hero
// walks on the floor that is left and does not walk onto the erased cells. The round-trip script
// (tests/smoke/editor-round-trip.sh) runs it on its own copy of the game folder
// (ZORVANDEL_GAME_DIR) and names the erased block (ZORVANDEL_ERASED_BLOCK "scene,left,top,right,bottom");
// without them there is nothing to play.
#include "Player.h"

#include "engine/qgame2.h"
#include "engine/rm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace walkthrough;

TEST(EditedFloor, TheHeroDoesNotWalkOntoCellsAnAuthorErased) {
    const char* erased = std::getenv("ZORVANDEL_ERASED_BLOCK");
    int scene = 0, left = 0, top = 0, right = 0, bottom = 0;
    if (!erased || std::sscanf(erased, "%d,%d,%d,%d,%d", &scene, &left, &top, &right, &bottom) != 5)
        GTEST_SKIP() << "no erased block given (run by editor-round-trip.sh)";
    TPlayer player;
    ASSERT_EQ(player.StartError(), "");
    // The hero put into the scene on its floor, to the right of the erased block.
    const int x = (left + right) / 2, y = (top + bottom) / 2, startX = right + 200, startY = top - 20;
    QGame2Form.LBActionScripts.Add("LOADSCENE_" + std::to_string(scene));
    QGame2Form.LBActionScripts.Add("POSITION_" + std::to_string(startX) + "_" + std::to_string(startY));
    EXPECT_EQ(player.Play({"(the hero in the edited scene)", {Wait()}, {InScene(scene)}}), "");
    const auto at = [] {
        return " (he is at " + std::to_string(rm::HeroX) + "," + std::to_string(rm::HeroY) + ")";
    };
    const auto distanceTo = [](int px, int py) { return std::hypot(rm::HeroX - px, rm::HeroY - py); };
    // On the floor that is left the hero goes where he is sent.
    const int floorX = right + 100;
    EXPECT_EQ(player.Play({"walk on the floor left",
                           {Walk(floorX, y)},
                           {That("the hero there",
                                 [&] {
                                     return distanceTo(floorX, y) <= 30 ? std::string()
                                                                        : "he did not get there" + at();
                                 })}}),
              "");
    // Sent into the erased block he stays off it (on the unedited floor he walks right there).
    EXPECT_EQ(player.Play({"walk onto the erased floor",
                           {Walk(x, y)},
                           {That("the hero off the erased cells",
                                 [&] {
                                     const bool inside = rm::HeroX >= left && rm::HeroX < right &&
                                                         rm::HeroY >= top && rm::HeroY < bottom;
                                     return inside ? "he walked onto the erased cells" + at() : std::string();
                                 })}}),
              "");
}

} // namespace
