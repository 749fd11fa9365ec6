// The asset generator on the game's own recipes: every picture the engine's fixed loaders
// open exists in its .png form at the size the loaders state, and a second run changes
// nothing but removes what an earlier run left that is no longer drawn.
#include "tools/assetgen/Generator.h"

#include "support/TestSupport.h"

#include "plat/image.h"
#include "plat/ini.h"
#include "plat/number.h"

#include <gtest/gtest.h>

namespace {

// One picture that must exist: its path below the folder under test, and its exact size in pixels.
struct Expected {
    std::string Path;
    int Width, Height;
};

// The loaders' tables, written out independently of the recipes.
std::vector<Expected> LoaderPictures() {
    std::vector<Expected> e = {
        {"gfxmisc/loading.png", 256, 64},
        {"gfxmisc/Rahmen_oben.png", 512, 53},
        {"gfxmisc/Rahmen_obenrechts.png", 293, 53},
        {"gfxmisc/Rahmen_Unten.png", 512, 53},
        {"gfxmisc/Rahmen_Untenrechts.png", 293, 53},
        {"gfxmisc/player_black.png", 126, 230},
        {"gfxmisc/player_white.png", 126, 230},
        {"gfxmisc/SceneComment_SzeneUeberspringen.png", 128, 16},
        {"gfxmisc/SceneComment_ZurueckZumHauptmenue.png", 256, 16},
        {"gfxmisc/OptionenObenRechts.png", 64, 64},
        {"gfxmisc/OptionenObenRechtsOV.png", 64, 64},
        {"gfxmisc/GUILargeTopLaden.png", 512, 64},
        {"gfxmisc/GUILargeTopSpeichern.png", 512, 64},
        {"gfxmisc/GUILargeBody.png", 512, 32},
        {"gfxmisc/GUILargeBodyHighlight1.png", 512, 32},
        {"gfxmisc/GUILargeBodyHighlight2.png", 512, 32},
        {"gfxmisc/GUILargeBottom.png", 512, 64},
        {"gfxmisc/GUILargeOK.png", 128, 64},
        {"gfxmisc/GUILargeZurueck.png", 128, 64},
        {"gfxmisc/GUIMenue.png", 256, 256},
        {"gfxmisc/GUISmall.png", 512, 128},
        {"gfxmisc/GUISmallJa.png", 64, 64},
        {"gfxmisc/GUISmallNein.png", 64, 64},
        {"gfxmisc/SaveSystem_aktuell.png", 64, 64},
        {"gfxmisc/SaveSystem_OldPicLeer.png", 256, 256},
    };
    // The left pieces of the panel are 512 wide and the right pieces below are 256, so the two
    // groups need loops of their own.
    for (const char* p : {"PanelTop", "PanelTopOV", "PanelNormal", "PanelNormalOV"})
        e.push_back({std::string("gfxmisc/") + p + ".png", 512, 32});
    for (const char* p : {"PanelTopRight", "PanelTopRightOV", "PanelNormalRight", "PanelNormalRightOV"})
        e.push_back({std::string("gfxmisc/") + p + ".png", 256, 32});
    for (const char* m : {"Weiterspielen", "Laden", "Speichern", "Hauptmenue", "Beenden"})
        e.push_back({std::string("gfxmisc/GUIMenue") + m + ".png", 256, 64});
    for (const char* v : {"mund01", "mund02", "auge01", "auge02", "hand01", "hand02"})
        e.push_back({std::string("gfxmisc/interface_") + v + ".png", 56, 58});

    // The 14 cursor kinds (kind 12 is kind 6 again) and their frame counts.
    const std::pair<const char*, int> cursors[] = {{"zeiger_normal", 8},
                                                   {"zeiger_highlighted", 1},
                                                   {"zeiger_exitright", 8},
                                                   {"zeiger_exitleft", 8},
                                                   {"zeiger_exitdown", 8},
                                                   {"zeiger_exitup", 8},
                                                   {"zeiger_hourglass", 8},
                                                   {"zeiger_exitright_green", 8},
                                                   {"zeiger_exitleft_green", 8},
                                                   {"zeiger_exitdown_green", 8},
                                                   {"zeiger_exitup_green", 8},
                                                   {"spielhilfe_hotspot", 12},
                                                   {"spielhilfe_hotspot_green", 12}};
    for (const auto& [stem, frames] : cursors) {
        // rfind with start 0 matches only at the beginning of the name, so this is a prefix test:
        // both spielhilfe cursors are 64 pixels square, the zeiger ones 32.
        const int size = std::string(stem).rfind("spielhilfe", 0) == 0 ? 64 : 32;
        // Frame numbers start at 1 and are not padded, unlike the hero's: zeiger_normal gives
        // zeiger_normal1.png to zeiger_normal8.png, and zeiger_highlighted gives just
        // zeiger_highlighted1.png.
        for (int n = 1; n <= frames; ++n)
            e.push_back({std::string("gfxmisc/") + stem + std::to_string(n) + ".png", size, size});
    }

    std::vector<std::string> items = {"items_back",
                                      "items_backOV",
                                      "items_back_green",
                                      "items_back_greenOV",
                                      "items_pfeil_links",
                                      "items_pfeil_linksOV",
                                      "items_pfeil_rechts",
                                      "items_pfeil_rechtsOV",
                                      "items_03",
                                      "items_10",
                                      "items_02",
                                      "items_01",
                                      "items_05",
                                      "items_04",
                                      "items_Lavastein",
                                      "items_Diskette",
                                      "items_Messgeraet",
                                      "items_Probenzylinder",
                                      "items_Messgeraet_aktiv",
                                      "items_Messgeraet_Salz_gefunden",
                                      "items_wasserflasche",
                                      "items_eisenstange",
                                      "items_fast5000Euro"};
    // The numbered items run from items_Olivin1 to items_Olivin12 and from items_Salz1 to
    // items_Salz7, again without leading zeros, and join the list before the loop that gives each
    // item its 64 x 64 size.
    for (int i = 1; i <= 12; ++i)
        items.push_back("items_Olivin" + std::to_string(i));
    for (int i = 1; i <= 7; ++i)
        items.push_back("items_Salz" + std::to_string(i));
    for (const std::string& i : items)
        e.push_back({"gfxmisc/" + i + ".png", 64, 64});

    // The hero's sets: folders anim<n>, frames named after frame001.png.
    auto frames = [&](int anim, int count) {
        for (int n = 1; n <= count; ++n) {
            char name[64];
            // The folder number is written plainly and the frame number padded to three digits:
            // anim 2, frame 7 becomes anims/anim2/frame007.png.
            std::snprintf(name, sizeof name, "anims/anim%d/frame%03d.png", anim, n);
            e.push_back({name, 126, 230});
        }
    };
    // Sets 1 to 8 have twelve frames each; the next loop lists the sets that are a single frame,
    // and the calls after it the sets of five or six.
    for (int anim = 1; anim <= 8; ++anim)
        frames(anim, 12);
    for (int anim : {33, 31, 32, 9, 10, 36, 34, 35})
        frames(anim, 1);
    frames(109, 6);
    frames(110, 6);
    frames(111, 5);
    frames(112, 5);
    frames(320, 5);

    // The real scenes: background halves, save previews, and the frames of every object at the
    // size its animation row gives.
    plat::IniFile qpr(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr");
    // For these scenes the names, counts and sizes come from the project file, so a change there
    // changes what is expected here without an edit to this test.
    for (int scene : {43, 1, 2}) {
        const std::string section = "SCENE" + std::to_string(scene);
        const std::string dir = "scenes/scene" + std::to_string(scene) + "/";
        const std::string bg = qpr.ReadString(section, "BACKGROUND_FILENAME", "");
        // Cutting four characters drops an extension such as .jpg: scene_x01.jpg is expected as
        // scene_x01.png for the left part and scene_x01right.png for the right. An extension of
        // another length would not fit this rule.
        e.push_back({dir + bg.substr(0, bg.size() - 4) + ".png", 512, 500});
        e.push_back({dir + bg.substr(0, bg.size() - 4) + "right.png", 291, 500});
        e.push_back({"gfxmisc/SaveSystem_OldPic" + std::to_string(scene) + ".png", 256, 256});
        // A missing or unreadable count falls back to 0, which adds no object pictures for the
        // scene rather than failing here.
        const int objects = plat::IntOr(qpr.ReadString(section, "QOBJECTCOUNT", ""), 0);
        for (int o = 1; o <= objects; ++o) {
            // Holds the section name, such as ANIM19. The same string gives the folder further
            // down, where substr(4) cuts off "ANIM" and leaves the number.
            const std::string anim =
                "ANIM" + qpr.ReadString(section, "QOBJECT" + std::to_string(o) + "_ANIMATIONNR", "");
            const std::string file = qpr.ReadString(anim, "FILENAME", "");
            const int count = plat::IntOr(qpr.ReadString(anim, "FRAMECOUNT", ""), 0);
            for (int n = 1; n <= count; ++n)
                e.push_back({"anims/anim" + anim.substr(4) + "/" + assetgen::NumberedFrameName(file, n),
                             plat::IntOr(qpr.ReadString(anim, "FRAMEWIDTH", ""), 0),
                             plat::IntOr(qpr.ReadString(anim, "FRAMEHEIGHT", ""), 0)});
        }
    }
    return e;
}

// Options for a run on the real recipes and project file that writes only to the given place.
// Tests that need their own input replace single fields afterwards. The programs folder is a
// sibling of the output folder: "project" gives "project-programs", so both lie in the test's
// temporary folder and go with it.
assetgen::GeneratorOptions Options(const std::string& out) {
    assetgen::GeneratorOptions o;
    o.RecipeDir = std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/recipes";
    o.QprPath = std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr";
    o.FontDir = ZORVANDEL_GAME_FONT_DIR;
    o.OutDir = out;
    o.ProgramDir = out + "-programs";
    return o;
}

// Each entry ends in a newline, so comparing the result with one line of text also proves that
// there was exactly one error.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

TEST(AssetGeneratorTest, DrawsEveryPictureTheLoadersOpenAtItsSize) {
    testsupport::TempDir dir;
    const assetgen::GeneratorReport report = assetgen::Generate(Options(dir.Str() + "project"));
    ASSERT_TRUE(report.Ok) << Joined(report.Errors);
    // The folder starts out empty, so no picture can be skipped as unchanged and the two numbers
    // must agree.
    EXPECT_EQ(report.Written, report.Pictures);
    for (const Expected& e : LoaderPictures()) {
        const std::string path = dir.Str() + "project/" + e.Path;
        std::string error;
        const plat::Image img = plat::LoadImage(path, &error);
        // A picture that cannot be loaded ends the test here, with the loader's message; a wrong
        // size is only noted, so one run can report several of them.
        ASSERT_FALSE(img.Empty()) << e.Path << ": " << error;
        EXPECT_EQ(img.Width, e.Width) << e.Path;
        EXPECT_EQ(img.Height, e.Height) << e.Path;
    }
    // The setup's wizard pictures lie beside the programs, as JPEG, at the sizes the wizard
    // draws them: the banner across a page, the last page's picture filling it.
    for (const Expected& e : {Expected{"SetupTitle.jpg", 408, 80}, Expected{"SetupEnd.jpg", 408, 357}}) {
        const std::string bytes = dir.Read("project-programs/" + e.Path);
        // The format is told from the bytes, so a PNG merely named .jpg would fail.
        EXPECT_EQ(plat::DetectImageFormat(bytes), plat::ImageFormat::Jpeg) << e.Path;
        const plat::Image img = plat::LoadImageFromMemory(bytes);
        EXPECT_EQ(img.Width, e.Width) << e.Path;
        EXPECT_EQ(img.Height, e.Height) << e.Path;
    }
    // The wizard pictures belong to the setup, so the project folder must not get a copy of the
    // banner.
    EXPECT_FALSE(dir.Exists("project/programs/SetupTitle.jpg"));
    // The hero's feet stand 30 pixels above the frame's bottom: nothing of him lies lower
    // than his shadow, and the walk frames are not empty.
    const plat::Image walk = plat::LoadImage(dir.Str() + "project/anims/anim2/frame001.png");
    // Rows are scanned from the top, so the last one stored is the lowest with a pixel more than
    // about half opaque; fainter pixels do not count. An entirely clear frame leaves -1, which
    // fails the lower bound.
    int lowest = -1;
    for (int y = 0; y < walk.Height; ++y)
        for (int x = 0; x < walk.Width; ++x)
            if (plat::AlphaOf(walk.At(x, y)) > 128) lowest = y;
    // The frame is 230 high, so feet 30 above its bottom are near row 200; the bounds leave a few
    // rows of play around that.
    EXPECT_GE(lowest, 195);
    EXPECT_LE(lowest, 202);
    // The silhouettes are one colour with the figure's shape.
    const plat::Image black = plat::LoadImage(dir.Str() + "project/gfxmisc/player_black.png");
    const plat::Image white = plat::LoadImage(dir.Str() + "project/gfxmisc/player_white.png");
    // The loop uses one index for both pictures, so their sizes must match before it starts.
    ASSERT_EQ(black.Pixels.size(), white.Pixels.size());
    for (std::size_t i = 0; i < black.Pixels.size(); ++i) {
        ASSERT_EQ(plat::AlphaOf(black.Pixels[i]), plat::AlphaOf(white.Pixels[i]));
        // The mask 0xFFFFFF leaves out alpha and keeps the colour: 0 for black, 0xFFFFFF for
        // white. Fully clear pixels are skipped, as their colour cannot be seen; partly clear edge
        // pixels must still have the pure colour.
        if (plat::AlphaOf(black.Pixels[i]) > 0) {
            ASSERT_EQ(black.Pixels[i] & 0xFFFFFF, 0u);
            ASSERT_EQ(white.Pixels[i] & 0xFFFFFF, 0xFFFFFFu);
        }
    }
}

TEST(AssetGeneratorTest, ARerunWritesNothingAndRemovesWhatItNoLongerDraws) {
    testsupport::TempDir dir;
    const std::string out = dir.Str() + "project";
    ASSERT_TRUE(assetgen::Generate(Options(out)).Ok);
    // Kept to show at the end that the second run left the picture's bytes as they were.
    const std::string before = dir.Read("project/gfxmisc/GUIMenue.png");
    // A file an earlier run wrote and the recipes no longer draw, and one nobody listed.
    dir.Write("project/gfxmisc/old_picture.png", "stale");
    dir.Write("project/gfxmisc/someone_else.png", "kept");
    // The manifest is what tells the generator's own files from others. Adding the line makes
    // old_picture.png look like the output of an earlier run, while someone_else.png stays
    // unlisted and so must survive. The old text is read in full before Write opens the same file
    // and empties it.
    dir.Write("project/assetgen.manifest",
              dir.Read("project/assetgen.manifest") + "gfxmisc/old_picture.png\n");

    const assetgen::GeneratorReport again = assetgen::Generate(Options(out));
    ASSERT_TRUE(again.Ok) << Joined(again.Errors);
    // Nothing about the input changed, so no file is due to be written, and the one removal is the
    // picture added to the manifest above.
    EXPECT_EQ(again.Written, 0);
    EXPECT_EQ(again.Removed, 1);
    EXPECT_FALSE(dir.Exists("project/gfxmisc/old_picture.png"));
    EXPECT_TRUE(dir.Exists("project/gfxmisc/someone_else.png"));
    EXPECT_EQ(dir.Read("project/gfxmisc/GUIMenue.png"), before);
}

TEST(AssetGeneratorTest, BadInputStopsTheRunWithItsPlace) {
    testsupport::TempDir dir;
    // G is not a hexadecimal digit, so the colour on the second line is what must be reported,
    // hence the prefix "a.rcp:2: " below.
    dir.Write("recipes/a.rcp", "picture x.png 8 8\n  circle 1 1 1 fill=#GGGGGG\nend\n");
    assetgen::GeneratorOptions o = Options(dir.Str() + "project");
    o.RecipeDir = dir.Str() + "recipes";
    const assetgen::GeneratorReport bad = assetgen::Generate(o);
    EXPECT_FALSE(bad.Ok);
    ASSERT_FALSE(bad.Errors.empty());
    EXPECT_EQ(bad.Errors[0].rfind("a.rcp:2: ", 0), 0u) << bad.Errors[0];
    EXPECT_FALSE(dir.Exists("project/x.png"));

    // A figure output naming an animation the project file lacks.
    dir.Write("recipes/a.rcp", "figure h\n  size 126 230\n  bottom 30\n"
                               "  colour skin #FFFFFF\n  colour hair #FFFFFF\n  colour coat #FFFFFF\n"
                               "  colour scarf #FFFFFF\n  colour trousers #FFFFFF\n  colour boots #FFFFFF\n"
                               "  colour shirt #FFFFFF\n  colour eyes #FFFFFF\n  colour outline #FFFFFF\n"
                               "  colour device #FFFFFF\n  colour screen #FFFFFF\n"
                               "  output walk dir=S anim=9999\nend\n");
    // The project file is still the real one here. The output line is the fifteenth of the recipe:
    // figure, size and bottom, then eleven colours, then output.
    const assetgen::GeneratorReport missing = assetgen::Generate(o);
    ASSERT_FALSE(missing.Ok);
    EXPECT_NE(missing.Errors[0].find("a.rcp:15: the project file has no [ANIM9999]"), std::string::npos)
        << missing.Errors[0];

    // A script that walks the hero off the drawn floor (a point off the screen parks him).
    dir.Write("recipes/a.rcp", "scene 1\n  rect 0 400 800 50 fill=#404040 walk=1 click=1\nend\n");
    o.QprPath = dir.Write("p.qpr", "[SCENE1]\nBACKGROUND_FILENAME=scene_x01.jpg\nWSC_FILENAME=scene.wsc\n"
                                   "DSC_FILENAME=scene.dsc\nCSC_FILENAME=scene.csc\nLSC_FILENAME=scene.lsc\n"
                                   "QHOTSPOTCOUNT=2\nQHOTSPOT1=1\nQHOTSPOT2=2\n[HOTSPOT2]\nCLICK=ACTION\n"
                                   "ACTIONCOUNT=3\nACTION1=WALKTO_100_420\nACTION2=WALKTO_100_500\n"
                                   "ACTION3=POSITION_400_-1000\n");
    const assetgen::GeneratorReport offFloor = assetgen::Generate(o);
    ASSERT_FALSE(offFloor.Ok);
    // The whole text is compared, so an extra complaint about ACTION1 or ACTION3 would fail the
    // test as well.
    EXPECT_EQ(Joined(offFloor.Errors), o.QprPath + ":14: [HOTSPOT2] ACTION2: 100,500 is not on the floor of scene 1\n");
}

// A raster the editor saved into the content folder is source: the run writes it as it stands
// and draws the others; a saved raster of the wrong size stops the run with its name.
TEST(AssetGeneratorTest, ARasterAnAuthorSavedIsWrittenInsteadOfTheDrawnOne) {
    testsupport::TempDir dir;
    dir.Write("recipes/a.rcp", "scene 1\n  rect 0 400 800 50 fill=#404040 walk=1\nend\n");
    assetgen::GeneratorOptions o = Options(dir.Str() + "project");
    o.RecipeDir = dir.Str() + "recipes";
    o.QprPath =
        dir.Write("p.qpr", "[SCENE1]\nBACKGROUND_FILENAME=scene_x01.jpg\nWSC_FILENAME=scene.wsc\n"
                           "DSC_FILENAME=scene.dsc\nCSC_FILENAME=scene.csc\nLSC_FILENAME=scene.lsc\n");
    o.AuthoredDir = dir.Str() + "content";
    // The content folder does not exist yet at this point, so this run also shows that having no
    // saved rasters is no error. Its output is what the next run is measured against.
    ASSERT_TRUE(assetgen::Generate(o).Ok);
    const std::string drawnWalk = dir.Read("project/scenes/scene1/scene.wsc");
    // A byte of 1 marks a walkable cell. Without one in the drawn raster, the all-zero raster
    // saved below might equal it and the test would prove nothing.
    ASSERT_NE(drawnWalk.find('\1'), std::string::npos) << "the recipe's floor";

    // The walk raster has 160 x 240 cells of one byte each, 38400 in all; all zero means no floor
    // anywhere. The size has to be right, or the run would stop as it does for the click raster
    // further down.
    const std::string erased(160 * 240, '\0');
    dir.Write("content/scenes/scene1/scene.wsc", erased);
    const assetgen::GeneratorReport kept = assetgen::Generate(o);
    ASSERT_TRUE(kept.Ok) << Joined(kept.Errors);
    EXPECT_EQ(kept.Written, 1) << "only the walk raster changed";
    EXPECT_EQ(dir.Read("project/scenes/scene1/scene.wsc"), erased);
    // No click raster was saved, so the drawn one of 160 x 120 = 19200 bytes must still be there
    // beside the saved walk raster.
    EXPECT_EQ(dir.Read("project/scenes/scene1/scene.csc").size(), 19200u);

    // Five bytes in place of 19200. The message must name the saved file in the content folder,
    // not the output it would have become.
    dir.Write("content/scenes/scene1/scene.csc", "short");
    const assetgen::GeneratorReport bad = assetgen::Generate(o);
    ASSERT_FALSE(bad.Ok);
    EXPECT_EQ(Joined(bad.Errors),
              o.AuthoredDir + "/scenes/scene1/scene.csc: the saved click raster has 5 bytes, not 19200\n");
}

TEST(AssetGeneratorTest, FrameNamesFollowTheLoadersRule) {
    // The digits before the extension give way to the new number, padded to three places, while
    // the stem and the extension stay: 12 becomes 012, and 120 fills the places by itself.
    EXPECT_EQ(assetgen::NumberedFrameName("frame001.png", 12), "frame012.png");
    EXPECT_EQ(assetgen::NumberedFrameName("frame001.bmp", 3), "frame003.bmp");
    EXPECT_EQ(assetgen::NumberedFrameName("walk_001.png", 120), "walk_120.png");
}

} // namespace
