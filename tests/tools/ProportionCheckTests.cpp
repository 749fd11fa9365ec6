// The generator's size and order checks on a small scene: a door too low for the hero, a post
// drawn behind him although he can stand behind it, and a figure half his height; each stops
// the run naming the scene, the thing and both figures, and the corrected scene passes.
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/Proportions.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const char* HeroRecipe = "figure hero\n  size 126 230\n  bottom 30\n"
                         "  colour skin #E2B18E\n  colour hair #4A3020\n  colour coat #3E5E74\n"
                         "  colour scarf #C06A34\n  colour trousers #4A4640\n  colour boots #3A2A20\n"
                         "  colour shirt #DDD5C2\n  colour eyes #2A2220\n  colour outline #161B23\n"
                         "  colour device #5E6A70\n  colour screen #86E6B2\nend\n";

// Floor from y 400 to 560, depth 50 at its back to 100 at its front; a door with its foot on
// the floor's back edge; a post (anim 200, 100 px) and a figure (anim 201, 100 px).
std::string SceneRecipe(int doorTop) {
    return "scene 1\n  rect 0 0 800 600 fill=#404040\n"
           "  rect 0 400 800 160 fill=none walk=1 click=1\n"
           "  rect 0 0 800 400 fill=none depth=50\n  rect 0 400 800 160 fill=none depth=50:100\n"
           "  rect 0 560 800 40 fill=none depth=100\n"
           "  rect 300 " + std::to_string(doorTop) + " 60 " + std::to_string(400 - doorTop) +
           " fill=#806040 name=door12\nend\n"
           "picture anims/anim200/frame001.png 100 100\n  rect 40 0 20 100 fill=#FFFFFF\nend\n"
           "picture anims/anim201/frame001.png 100 100\n  rect 30 0 40 100 fill=#FFFFFF\nend\n";
}

std::string Qpr(int postDepth) {
    std::string q = "[SCENE1]\nNAME=Probe\nBACKGROUND_FILENAME=scene_x01.jpg\nWSC_FILENAME=scene.wsc\n"
                    "DSC_FILENAME=scene.dsc\nCSC_FILENAME=scene.csc\nLSC_FILENAME=scene.lsc\n"
                    "QHOTSPOTCOUNT=1\nQHOTSPOT1=1\nQOBJECTCOUNT=2\n"
                    "QOBJECT1_NAME=Pfosten\nQOBJECT1_ANIMATIONNR=200\nQOBJECT1_POSITIONX=500\n"
                    "QOBJECT1_POSITIONY=380\nQOBJECT1_STYLE=STATIC\nQOBJECT1_DEPTH=" +
                    std::to_string(postDepth) +
                    "\nQOBJECT2_NAME=Gast\nQOBJECT2_ANIMATIONNR=201\nQOBJECT2_POSITIONX=100\n"
                    "QOBJECT2_POSITIONY=460\nQOBJECT2_STYLE=STATIC\nQOBJECT2_DEPTH=0\n";
    for (int anim : {200, 201})
        q += "[ANIM" + std::to_string(anim) +
             "]\nFILENAME=frame001.png\nFRAMECOUNT=1\nFRAMEWIDTH=100\nFRAMEHEIGHT=100\nBOTTOMDISTANCE=0\n";
    return q;
}

std::vector<std::string> Generated(const testsupport::TempDir& dir, int doorTop, int postDepth, const std::string& marks) {
    dir.Write("recipes/a.rcp", std::string(HeroRecipe) + SceneRecipe(doorTop));
    dir.Write("data/figures.txt", marks);
    assetgen::GeneratorOptions o;
    o.RecipeDir = dir.Str() + "recipes";
    o.QprPath = dir.Write("data/p.qpr", Qpr(postDepth));
    o.FontDir = ZORVANDEL_GAME_FONT_DIR;
    o.OutDir = dir.Str() + "project";
    return assetgen::Generate(o).Errors;
}

bool Has(const std::vector<std::string>& errors, const std::string& part) {
    for (const std::string& e : errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}

TEST(ProportionCheckTest, EachFaultStopsTheRunNamingSceneThingAndBothFigures) {
    testsupport::TempDir dir;
    // The hero is about 95 px at the door's foot (depth 50): a 100 px opening is too low.
    const std::vector<std::string> bad = Generated(dir, 300, 60, "1 2 standing\n");
    ASSERT_EQ(bad.size(), 3u) << ::testing::PrintToString(bad);
    EXPECT_TRUE(Has(bad, "a.rcp:22: scene 1: door \"door12\" is 100 px high, the hero ")) << bad[0];
    EXPECT_TRUE(Has(bad, "scene 1: object 1 \"Pfosten\" has its foot at y 480 but is drawn behind the hero "
                         "standing at ("));
    EXPECT_TRUE(Has(bad, "its DEPTH 60 is not above his scale "));
    EXPECT_TRUE(Has(bad, "scene 1: object 2 \"Gast\" is a standing figure 100 px tall with its feet at (150,560), "
                         "where the hero is "));
    EXPECT_FALSE(dir.Exists("project/scenes/scene1/scene.wsc"));

    // A taller door, the post in front of him from its ground line on, the guest seated.
    const std::vector<std::string> good = Generated(dir, 250, 76, "; guests\n1 2 seated\n");
    EXPECT_TRUE(good.empty()) << ::testing::PrintToString(good);
}

TEST(ProportionCheckTest, BrokenMarkLinesAreNamedAndSkipped) {
    std::vector<std::string> errors;
    const std::vector<assetgen::FigureMark> marks = assetgen::ParseFigureMarks(
        "4 17 seated ; the old man\n17 x standing\n17 5 lying\n17 5\n\n14 1 standing 2\n", "f.txt", errors);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].Kind, assetgen::FigureKind::Seated);
    EXPECT_EQ(marks[1].Scene, 14);
    EXPECT_EQ(marks[1].Head, 2);
    EXPECT_EQ(errors, (std::vector<std::string>{"f.txt:2: \"17 x\" is no scene and object number",
                                                "f.txt:3: \"lying\" is not standing, seated, child or far",
                                                "f.txt:4: expected \"SCENE OBJECT KIND [HEAD]\""}));
}

} // namespace
