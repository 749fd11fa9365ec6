// The scenes the generator draws for the game's real scenes, checked against the project
// file: raster files of the loader's exact sizes, click areas on the drawn hot spots, and a
// walk area that holds every point the hot-spot scripts send the hero to, all connected.
#include "support/GamePlan.h"

#include "support/ScriptTargets.h"

#include "plat/ini.h"
#include "plat/number.h"
#include "plat/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

const std::string Qpr = std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr";
// The story scenes that have their pictures; the title has no floor.
const std::vector<int> StoryScenes = {1,  2,  4,  5,  8,  9,  11, 12, 13, 14, 17, 21, 23, 24,
                                       26, 27, 28, 29, 31, 33, 35, 37, 38, 40, 41, 61, 62};

class SceneAssetTest : public testsupport::GamePlanTest {};

int Cell(const std::string& raster, int columns, int x, int y) {
    return static_cast<unsigned char>(raster[static_cast<std::size_t>(y) * columns + x]);
}
int Walk(const std::string& wsc, int x, int y) {
    return Cell(wsc, 160, x / 5, static_cast<int>(y / 2.5));
}

TEST_F(SceneAssetTest, EachSceneHasItsRastersAndHalvesAtTheLoadersSizes) {
    std::vector<int> scenes = StoryScenes;
    scenes.insert(scenes.end(), {43, 3, 6, 7}); // the title and the hotel's empty blocks
    for (int scene : scenes) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        EXPECT_EQ(Raster(scene, "scene.wsc").size(), 38400u);
        EXPECT_EQ(Raster(scene, "scene.dsc").size(), 480000u);
        EXPECT_EQ(Raster(scene, "scene.csc").size(), 19200u);
        EXPECT_EQ(Raster(scene, "scene.lsc").size(), 19200u);
    }
    const assetgen::PlannedPicture* left = Find("scenes/scene1/scene_hoteleingang01.png");
    const assetgen::PlannedPicture* right = Find("scenes/scene1/scene_hoteleingang01right.png");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->List.Width, 512);
    EXPECT_EQ(left->List.Height, 500);
    EXPECT_EQ(left->CutY, 50);
    EXPECT_EQ(right->List.Width, 291);
    EXPECT_EQ(right->CutX, 509);
}

// Every hot spot's click id lies at the centre of the shape that carries it and under its
// help icon.
TEST_F(SceneAssetTest, ClickIdsLieOnTheDrawnHotSpots) {
    plat::IniFile qpr(Qpr);
    std::vector<int> scenes = StoryScenes;
    scenes.push_back(43);
    for (int scene : scenes) {
        const std::string section = "SCENE" + std::to_string(scene);
        const std::string csc = Raster(scene, "scene.csc");
        const assetgen::DisplayList* whole = Whole(scene);
        ASSERT_EQ(csc.size(), 19200u);
        ASSERT_NE(whole, nullptr);
        const int count = plat::IntOr(qpr.ReadString(section, "QHOTSPOTCOUNT", ""), 0);
        ASSERT_GT(count, 2) << section;
        for (int id = 2; id <= count; ++id) {
            const std::string number = qpr.ReadString(section, "QHOTSPOT" + std::to_string(id), "");
            SCOPED_TRACE(section + " hot spot " + number + " (id " + std::to_string(id) + ")");
            assetgen::Bounds b;
            for (const assetgen::RasterShape& s : whole->RasterShapes.at(assetgen::RasterKind::Click))
                if (s.Value.From == id)
                    for (const auto& c : s.Shape.Contours)
                        for (const auto& p : c)
                            b.Add(p);
            ASSERT_TRUE(b.Valid) << "no shape carries the id";
            const int cx = static_cast<int>((b.Left + b.Right) / 2),
                      cy = static_cast<int>((b.Top + b.Bottom) / 2);
            EXPECT_EQ(Cell(csc, 160, cx / 5, cy / 5), id) << "centre " << cx << "," << cy;
            const int hx = plat::IntOr(qpr.ReadString("HOTSPOT" + number, "CURSORX", ""), -1);
            const int hy = plat::IntOr(qpr.ReadString("HOTSPOT" + number, "CURSORY", ""), -1);
            EXPECT_EQ(Cell(csc, 160, hx / 5, hy / 5), id) << "help icon " << hx << "," << hy;
        }
    }
}

// The points of WALKTO and POSITION in the scripts of a scene's hot spots (a LOADSCENE moves
// the rest of a script to the scene it loads) lie on walkable floor at a sensible depth, and
// one walk area joins them all.
TEST_F(SceneAssetTest, TheHeroReachesEveryPointTheScriptsSendHimTo) {
    // The map's places send him into the scenes they open as well.
    std::vector<int> scanned = StoryScenes;
    scanned.push_back(10);
    std::map<int, std::vector<testsupport::ScriptPoint>> points = testsupport::ScriptWalkTargets(Qpr, scanned);
    // The places where the game code's own sequences put or walk him.
    const std::pair<int, testsupport::ScriptPoint> code[] = {
        {1, {409, 549, "the intro's arrival"}},    {1, {409, 520, "the intro's first stop"}},
        {2, {423, 445, "the reception computer"}}, {8, {277, 402, "the card lock"}},
        {9, {150, 311, "the room door"}},          {9, {150, 372, "in the room"}},
        {9, {385, 352, "the mirror cupboard"}},    {9, {450, 350, "the safe"}},
        {4, {595, 383, "the chess table"}},
    };
    for (const auto& [scene, point] : code)
        points[scene].push_back(point);
    for (int scene : StoryScenes) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        const std::string wsc = Raster(scene, "scene.wsc"), dsc = Raster(scene, "scene.dsc");
        ASSERT_EQ(wsc.size(), 38400u);
        ASSERT_GE(points[scene].size(), 2u);
        // Flood fill over the walkable cells from the first point.
        std::vector<char> reached(wsc.size(), 0);
        std::vector<std::pair<int, int>> todo = {
            {points[scene][0].X / 5, static_cast<int>(points[scene][0].Y / 2.5)}};
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            if (x < 0 || y < 0 || x >= 160 || y >= 240 || reached[y * 160 + x] || Cell(wsc, 160, x, y) == 0)
                continue;
            reached[y * 160 + x] = 1;
            todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
        for (const auto& [x, y, where] : points[scene]) {
            SCOPED_TRACE(where + " " + std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(Walk(wsc, x, y), 1);
            EXPECT_TRUE(reached[static_cast<int>(y / 2.5) * 160 + x / 5]) << "cut off";
            const int depth = Cell(dsc, 800, x, y);
            // The cliff path's upper end (scene 29) is the farthest place he walks to.
            EXPECT_GE(depth, 30);
            EXPECT_LE(depth, 120);
        }
    }
}

} // namespace

namespace {

// An object that stands on the floor (a DEPTH between the background's 0 and the always-in-front
// 1000) is drawn in front of the hero exactly where he would stand behind its ground line: its
// DEPTH is the depth raster's scale there, give or take a few percent. Overlays (a head on a
// body) share the DEPTH of the figure they belong to, so each DEPTH is checked at the lowest
// ground line of its objects. Objects that walk along way points are left out.
TEST_F(SceneAssetTest, ObjectsOnTheFloorTakeTheDepthOfTheirGroundLine) {
    plat::IniFile qpr(Qpr);
    for (int scene : StoryScenes) {
        const std::string section = "SCENE" + std::to_string(scene);
        const std::string dsc = Raster(scene, "scene.dsc");
        ASSERT_EQ(dsc.size(), 480000u);
        std::map<int, std::pair<int, int>> lowest; // DEPTH -> ground line, x
        const int count = plat::IntOr(qpr.ReadString(section, "QOBJECTCOUNT", ""), 0);
        for (int n = 1; n <= count; ++n) {
            const std::string o = "QOBJECT" + std::to_string(n);
            const int depth = plat::IntOr(qpr.ReadString(section, o + "_DEPTH", ""), 0);
            if (depth <= 0 || depth >= 1000 || qpr.ReadString(section, o + "_PLAYERSCALED", "") == "TRUE") continue;
            // A walker's ground line moves along its way; its one DEPTH is chosen for the whole way.
            if (qpr.ReadString(section, o + "_STYLE", "").starts_with("WAYPOINTLIST")) continue;
            const std::string anim = "ANIM" + qpr.ReadString(section, o + "_ANIMATIONNR", "");
            const int x = plat::IntOr(qpr.ReadString(section, o + "_POSITIONX", ""), 0) +
                          plat::IntOr(qpr.ReadString(anim, "FRAMEWIDTH", ""), 0) / 2;
            const int ground = plat::IntOr(qpr.ReadString(section, o + "_POSITIONY", ""), 0) +
                               plat::IntOr(qpr.ReadString(anim, "FRAMEHEIGHT", ""), 0) -
                               plat::IntOr(qpr.ReadString(anim, "BOTTOMDISTANCE", ""), 0);
            auto [it, fresh] = lowest.try_emplace(depth, ground, x);
            if (!fresh && ground > it->second.first) it->second = {ground, x};
        }
        for (const auto& [depth, place] : lowest) {
            const auto [ground, x] = place;
            SCOPED_TRACE(section + " DEPTH " + std::to_string(depth) + ", ground line " + std::to_string(ground));
            EXPECT_NEAR(depth, Cell(dsc, 800, std::clamp(x, 0, 799), std::clamp(ground, 0, 599)), 6);
        }
    }
}

} // namespace
