// One frame of a small scene built in memory, drawn by the software back end: the exact list
// of draw calls (objects split by depth around the hero, the hero with his shading and an
// attached object, the border, the text, the cursor), the same frame as a golden picture, and
// the hero's size, picture and raster sampling in the cases that go wrong easily; then the
// interface over it: the options button, the verb coin, the changing verb at the cursor, the
// help overlay, the subtitle's colours and the frame while a scene loads.
#include "engine/GoldenSupport.h"
#include "engine/OverlaySupport.h"
#include "engine/QDialog.h"
#include "engine/QItems.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/image.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Formats one expected call so that slot numbers, known only once the pictures are loaded, can be
// put in. The buffer holds 255 characters and snprintf cuts off anything longer, which would show
// up as a mismatch with the recorded call.
std::string Line(const char* format, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Tests each pixel's centre, scaled to the range -1 to 1, against the unit circle. With w = 20, x
// = 0 gives -0.95 and x = 19 gives 0.95, so the shape is symmetric and touches all four sides. The
// corners keep the value 0.
plat::Image Ellipse(int w, int h, std::uint32_t colour) {
    plat::Image p = plat::MakeImage(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
            if (dx * dx + dy * dy <= 1) p.At(x, y) = colour;
        }
    return p;
}

// Sets up the global game state for one scene and records the draw calls made from it. The picture
// members hold texture slots, -1 until SetUp has loaded them; the expected call lists are built
// from these slots, not from fixed numbers.
class SceneDrawing : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::vector<std::string> calls;
    int left = -1, right = -1, hero = -1, heroSouth = -1, standing = -1, body = -1, mouth = -1;
    int border[4] = {-1, -1, -1, -1}, back = -1, front = -1, scaled = -1, cursor = -1;

    // The game state is global and outlives a test, so the scene is built from scratch each time.
    // The project folder has to be set before the first Load, whose picture paths are relative to
    // it.
    void SetUp() override {
        rm::ProjectFolder = dir.Str();
        plat::ClearResolveCache();
        gfxWrapper::UseDirect3D = false;
        global::GameConfig = TGameConfig{};
        rm::CreateLMPs();
        // Row 1 has to exist before its cell is set. The distance is scaled with the figure: 10 at
        // scale 60 gives 6 pixels, at scale 50 it gives 5. The hero and the attached object both
        // depend on it.
        StorageForm.SGQAnimation.SetRowCount(2);
        StorageForm.SGQAnimation.SetCell(8, 1, "10"); // BOTTOMDISTANCE of the south walk

        // The two halves are 509 and 291 wide and together fill the 800 pixels of the frame. At y
        // = 50 their 550 rows reach exactly to its lower edge.
        left = Load("left", plat::MakeImage(509, 550, plat::Rgb(70, 90, 60)), "", 500);
        right = Load("right", plat::MakeImage(291, 550, plat::Rgb(60, 70, 100)), "", 500);
        hero = Load("hero", Ellipse(126, 230, plat::Rgb(200, 150, 90)), "yes", 2);
        heroSouth = Load("herosouth", Ellipse(126, 230, plat::Rgb(150, 200, 90)), "yes", 1);
        standing = Load("standing", Ellipse(126, 230, plat::Rgb(90, 150, 200)), "yes", 30);
        body = Load("body", Ellipse(126, 230, plat::Rgb(90, 90, 200)), "yes", 57);
        mouth = Load("mouth", Ellipse(20, 10, plat::Rgb(250, 0, 0)), "yes", 57);
        const char* borders[] = {"top", "topright", "bottom", "bottomright"};
        // Odd indices are the right-hand pieces: 510 and 290 add up to 800. The order of the names
        // has to match the indices used for the four border pictures below.
        for (int i = 0; i < 4; ++i)
            border[i] =
                Load(borders[i], plat::MakeImage(i % 2 ? 290 : 510, 52, plat::Rgb(30, 30, 30)), "", 1000);
        back = Load("back", Ellipse(80, 60, plat::Rgb(120, 60, 60)), "yes", 100);
        front = Load("front", Ellipse(100, 40, plat::Rgb(60, 120, 60)), "yes", 101);
        scaled = Load("scaled", Ellipse(40, 60, plat::Rgb(220, 220, 40)), "yes", 102);
        cursor = Load("cursor", Ellipse(12, 12, plat::Rgb(255, 255, 255)), "yes", 1000);
        rm::PicRahmenOben.Picture = border[0];
        rm::PicRahmenObenRechts.Picture = border[1];
        rm::PicRahmenUnten.Picture = border[2];
        rm::PicRahmenUntenRechts.Picture = border[3];
        rm::BackgroundLeft.Picture = left;
        rm::BackgroundRight.Picture = right;
        // Pictures the frame only names: the calls show them, the picture stays unchanged.
        rm::VerbCoin = TVerbCoin{};
        overlays::UseNamedInterfacePictures(false);
        rm::Items = TQItems{};
        QDialog::MyDialog = TMyDialog{};
        for (auto& h : rm::HotSpots)
            h = TQHotSpot{};
        rm::GameFlags.fill(false);

        // Direction sets left from an earlier test would still name that test's slots, so they are
        // all emptied before a few are filled again.
        for (auto* sets : {&rm::HeroWalk, &rm::HeroStanding, &rm::HeroSpeakingHead})
            for (auto& s : *sets)
                s = TObjectAnimation{};
        for (auto& s : rm::HeroSpeakingBody)
            s = TObjectAnimation{};
        // Walking pictures differ by direction, so a call shows which one was chosen: direction 3,
        // the hero's own, uses hero, and direction 2 uses herosouth.
        rm::HeroWalk[2].Frames[0].Picture = heroSouth;
        rm::HeroWalk[2].FrameCount = 1;
        rm::HeroWalk[3].Frames[0].Picture = hero;
        rm::HeroWalk[3].FrameCount = 1;
        // Standing has a picture in every direction while speaking has one only in direction 3.
        // The test for a speaking hero without a speaking picture needs this difference.
        for (auto& s : rm::HeroStanding) {
            s.Frames[0].Picture = standing;
            s.FrameCount = 1;
        }
        rm::HeroSpeakingBody[3].Frames[0].Picture = body;
        rm::HeroSpeakingBody[3].FrameCount = 1;
        rm::HeroSpeakingHead[3].Frames[0].Picture = mouth;
        rm::HeroSpeakingHead[3].FrameCount = 1;

        // The depth raster gives the scale in percent: 60 where the hero stands at 400,450, and 50
        // in a patch around the attached object at 600,400. The two are therefore drawn at
        // different sizes, which proves that each reads its own point.
        rm::DepthRaster.Allocate();
        std::fill(rm::DepthRaster.Cells.begin(), rm::DepthRaster.Cells.end(), 60);
        for (int x = 560; x < 640; ++x)
            for (int y = 360; y < 440; ++y)
                rm::DepthRaster(x, y) = 50;
        // A light value of 200 gives the hero's silhouette a strength of 255 - 200 = 55, while the
        // attached object is drawn with 200 itself.
        rm::LightRaster.Allocate();
        std::fill(rm::LightRaster.Cells.begin(), rm::LightRaster.Cells.end(), 200);

        for (auto& o : rm::SceneObjects)
            o = TObjectAnimation{};
        Object(1, back, 150, 380, 80, 60, 60); // at the hero's depth: behind him
        Object(2, front, 380, 470, 100, 40, 90);
        // A scaled object is drawn by DrawHero, straight after the hero and his shading, and takes
        // its size from the depth raster at its own position.
        Object(3, scaled, 600, 400, 40, 60, 0).Scaled = true;
        rm::Cursors[1] = TObjectAnimation{};
        rm::Cursors[1].Frames[0].Picture = cursor;
        rm::Cursors[1].FrameCount = 1;
        // The hot spot is subtracted from the pointer: at 300,200 the cursor picture is drawn at
        // 299,199.
        rm::Cursors[1].HotX = rm::Cursors[1].HotY = 1;

        rm::CurrentScene = 0;
        rm::SceneLoading = false;
        rm::SceneBrightness = 255;
        rm::EffectiveHalt = 0;
        rm::CursorKind = 1;
        rm::MouseOverText = "Werkbank";
        rm::Speaking = TQSpeaking{};
        rm::HeroHidden = rm::HeroAtDevice = false;
        // The hero is drawn at HeroX and HeroY, but the rasters are read at the sample point. The
        // two agree here; the clamping test moves only the sample point.
        rm::HeroX = rm::HeroSampleX = 400;
        rm::HeroY = rm::HeroSampleY = 450;
        rm::HeroDirection = 3;
        rm::HeroFrame = rm::HeroIdleFrame = 0;
        rm::HeroScale = 60;
        QGame2Form.LBWaypoints.Clear();
        // A waypoint still to be reached goes with the walking picture that the whole-frame test
        // expects, rather than the standing one.
        QGame2Form.LBWaypoints.Add("500,450;5");
        // The cast to a reference throws if the game window is not the headless one, so a wrong
        // set-up fails here and not in a later comparison.
        dynamic_cast<plat::HeadlessWindow&>(gfxDisplay::GameWindow()).SetPointer({300, 200});
        gfxWrapper::SetCallRecorder(&calls);
    }
    // Puts back the globals the tests change. The recorder points into this fixture and has to be
    // detached before the fixture is destroyed. Composing is switched on again here too, in case a
    // test stopped before doing so itself. HelpOverlay and ChangeVerb are reset only here, not in
    // SetUp.
    void TearDown() override {
        gfxWrapper::SetComposing(true);
        gfxWrapper::SetCallRecorder(nullptr);
        QGame2Form.LBWaypoints.Clear();
        rm::Speaking = TQSpeaking{};
        rm::VerbCoin = TVerbCoin{};
        rm::HelpOverlay = false;
        QDialog::MyDialog = TMyDialog{};
        for (auto& h : rm::HotSpots)
            h = TQHotSpot{};
        global::GameConfig = TGameConfig{};
        QGame2Form.ChangeVerb = 0;
    }

    static constexpr int Options = overlays::Options, CursorBase = overlays::CursorBase;
    // The frame's interface pictures, as "name x y".
    std::vector<std::string> Overlays() {
        // Draws a whole new frame on each call, so a test can change one setting and ask again.
        // The cursor's real slot is passed in under the name cursor1 because it was loaded by the
        // fixture; the background, objects and borders do not appear in the result.
        calls.clear();
        QGame2Form.DrawScene();
        return overlays::NamedSprites(calls, {{cursor, "cursor1"}});
    }
    static void PointAt(int x, int y) {
        dynamic_cast<plat::HeadlessWindow&>(gfxDisplay::GameWindow()).SetPointer({x, y});
    }

    // Writes the picture as a PNG but asks for it in the game's own manner, with a backslash and
    // the ending .bmp, so loading depends on the path being resolved to the real file. Ids may
    // repeat (body and mouth share 57); the returned slot is what tells pictures apart in the
    // calls.
    int Load(const std::string& name, const plat::Image& picture, const char* alpha, int id) {
        std::filesystem::create_directories(dir.Path() / "pics");
        EXPECT_TRUE(plat::SavePng(dir.Str() + "pics/" + name + ".png", picture));
        int slot = -1, alphaSlot = -1;
        gfxWrapper::LoadTexture(true, id, "pics\\" + name + ".bmp", alpha, slot, alphaSlot, picture.Width,
                                picture.Height);
        // An EXPECT and not an ASSERT, since the fatal form cannot be used in a function that
        // returns a value.
        EXPECT_GE(slot, 0) << name;
        return slot;
    }
    // Fills one scene object with a single visible frame and returns it by reference, so the
    // caller can set further fields such as Scaled.
    static TObjectAnimation& Object(int i, int slot, int x, int y, int w, int h, int depth) {
        TObjectAnimation& o = rm::SceneObjects[i];
        o.AnimRow = i;
        o.Visible = true;
        o.Frames[0].Picture = slot;
        o.FrameCount = 1;
        o.X = x;
        o.Y = y;
        o.FrameWidth = w;
        o.FrameHeight = h;
        o.Depth = depth;
        return o;
    }
    // The hero's own calls of one DrawHero.
    std::vector<std::string> HeroCalls(bool walking) {
        calls.clear();
        gfxWrapper::DrawHero(walking);
        // Returned by value, so a result already held stays as it was when the next call clears
        // the record.
        return calls;
    }
};

// The order of the list is the order of painting, later calls covering earlier ones. The hero's
// box follows from 126 x 230 at 60 %: 75 x 138, centred on x = 400 from 362 to 437, with its lower
// edge at 450 + 6 = 456 and its top at 318.
TEST_F(SceneDrawing, OneFrameCallByCall) {
    QGame2Form.DrawScene();
    // Scale 60, bottom distance 10: the hero 75 x 138 with his feet 6 px above the lower edge.
    const std::vector<std::string> expected = {
        "BeginFrame 0",
        Line("DrawSprite 0 50 %d -1 0 255.0", left),
        Line("DrawSprite 509 50 %d -1 0 255.0", right),
        Line("DrawSprite 150 380 %d 0 80 255.0", back),
        Line("DrawStretched 362 318 437 456 %d 255", hero),
        Line("DrawSilhouette 362 318 437 456 %d 55", hero),
        Line("DrawStretched 590 375 610 405 %d 200", scaled), // 40 x 60 at 50 %, feet 5 px up
        Line("DrawSprite 380 470 %d 0 100 255.0", front),
        Line("DrawSprite 0 -1 %d -1 0 256.0", border[0]),
        Line("DrawSprite 510 -1 %d -1 0 256.0", border[1]),
        Line("DrawSprite 0 548 %d -1 0 256.0", border[2]),
        Line("DrawSprite 510 548 %d -1 0 256.0", border[3]),
        Line("DrawSprite 744 -9 %d -1 0 256.0", Options),
        "TextOut 0 563 799 588 400 0 6 0 FFFFFF Werkbank ",
        Line("DrawSprite 299 199 %d -1 0 256.0", cursor),
        "EndFrame",
    };
    EXPECT_EQ(calls, expected);
    // The scale is worked out again from the raster while drawing, so this checks the value read
    // at the sample point.
    EXPECT_EQ(rm::HeroScale, 60);
    ExpectGolden("scene-frame");
}

// A player that looks at few frames leaves the others uncomposed: the same calls, no pixel
// touched; asked for, the frame is composed as it would have been.
TEST_F(SceneDrawing, AFrameLeftUncomposedRunsTheSameCallsAndIsComposedWhenLookedAt) {
    QGame2Form.DrawScene();
    // Both the calls and the frame are copied, because the next frames write into the same
    // objects.
    const std::vector<std::string> composedCalls = calls;
    const plat::Image composed = gfxWrapper::SoftwareFrame();
    // A colour that no picture of the scene uses, so any pixel painted by mistake would differ
    // from it.
    const std::uint32_t marker = plat::Rgb(1, 2, 3);
    plat::FillRect(gfxWrapper::SoftwareFrame(), {0, 0, 800, 600}, marker);

    gfxWrapper::SetComposing(false);
    // The recorder appends. Without clearing, the list would hold both frames and could not equal
    // the first one.
    calls.clear();
    QGame2Form.DrawScene();
    EXPECT_EQ(calls, composedCalls);
    EXPECT_EQ(gfxWrapper::SoftwareFrame().Pixels, plat::MakeImage(800, 600, marker).Pixels);

    // The function given here draws the frame again when it is needed. DrawScene leaves the pixels
    // alone, and the call to SoftwareFrame in the next check brings the composed picture about.
    gfxWrapper::SetComposing(false, [] { QGame2Form.DrawScene(); });
    QGame2Form.DrawScene();
    EXPECT_EQ(gfxWrapper::SoftwareFrame().Pixels, composed.Pixels);
    gfxWrapper::SetComposing(true);
}

TEST_F(SceneDrawing, HeroPictureSizeAndSampling) {
    // At scale 50 the frame is 63 x 115.
    std::fill(rm::DepthRaster.Cells.begin(), rm::DepthRaster.Cells.end(), 50);
    // Half of 126 x 230 is 63 x 115. The bottom distance shrinks to 5, so the lower edge lies at
    // 455 and the top at 340.
    EXPECT_EQ(HeroCalls(true)[0], Line("DrawStretched 368 340 431 455 %d 255", hero));

    // A hidden hero still shows while he walks, and not while he stands.
    rm::HeroHidden = true;
    EXPECT_EQ(HeroCalls(true).size(), 3u); // hero, shade, the scaled object
    // The one call left is the attached object, which is drawn even when the hero himself is not.
    EXPECT_EQ(HeroCalls(false).size(), 1u);
    rm::HeroHidden = false;

    // Speaking: body and mouth where the direction has them, else the standing picture.
    rm::Speaking.Active = true;
    // The body comes first and the mouth is painted over it. Only the slot and the full brightness
    // are compared; the positions are left open.
    auto speaking = HeroCalls(false);
    EXPECT_NE(speaking[0].find(Line(" %d 255", body)), std::string::npos) << speaking[0];
    EXPECT_NE(speaking[1].find(Line(" %d 255", mouth)), std::string::npos) << speaking[1];
    // Direction 7 has neither body nor mouth, so the standing picture takes their place.
    rm::HeroDirection = 7;
    speaking = HeroCalls(false);
    EXPECT_NE(speaking[0].find(Line(" %d 255", standing)), std::string::npos) << speaking[0];
    rm::Speaking.Active = false;

    // Off the screen the sample point is clamped before the rasters are read.
    rm::DepthRaster(799, 0) = 80;
    rm::HeroSampleX = 5000;
    rm::HeroSampleY = -1000;
    HeroCalls(false);
    EXPECT_EQ(rm::HeroScale, 80);

    // An attached object where the depth raster holds 0 has no size.
    rm::DepthRaster(600, 400) = 0;
    const auto attached = HeroCalls(false);
    EXPECT_EQ(attached.back(), Line("DrawStretched 600 400 600 400 %d 200", scaled));
}

// Neither background, objects, hero nor text is drawn while loading, although SetUp has provided
// them all.
TEST_F(SceneDrawing, WhileASceneLoadsOnlyBorderBarAndCursor) {
    rm::SceneLoading = true;
    rm::EffectiveHalt = 2;
    rm::Items.ItemList[4].BarSlot = 0;
    // No picture is loaded for this number; it only has to turn up again in the recorded call.
    rm::Items.ItemList[4].Picture = 940;
    QGame2Form.DrawScene();
    const std::vector<std::string> expected = {
        "BeginFrame 0",
        Line("DrawSprite 0 -1 %d -1 0 256.0", border[0]),
        Line("DrawSprite 510 -1 %d -1 0 256.0", border[1]),
        Line("DrawSprite 0 548 %d -1 0 256.0", border[2]),
        Line("DrawSprite 510 548 %d -1 0 256.0", border[3]),
        "DrawSprite 160 2 -1 -1 0 256.0", // the bar's slot background and its item
        "DrawSprite 160 2 940 -1 0 0.0",
        Line("DrawSprite 744 -9 %d -1 0 256.0", Options),
        Line("DrawSprite 292 192 %d -1 0 256.0", CursorBase + 7),
        "EndFrame",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(rm::CursorKind, 7) << "the hourglass while input is halted";

    // Outside a regular scene (the title) there is no bar and no options button.
    rm::CurrentScene = 42;
    calls.clear();
    QGame2Form.DrawScene();
    // Three of the ten calls above drop out: the bar's slot background, its item and the options
    // button.
    EXPECT_EQ(calls.size(), 7u);
    rm::SceneLoading = false;
}

TEST_F(SceneDrawing, OptionsButtonLightsUnderThePointer) {
    // The area that reacts is smaller than the picture: the button is drawn from x = 744 but stays
    // unlit with the pointer at 749.
    PointAt(760, 20);
    EXPECT_EQ(Overlays(), (std::vector<std::string>{"options-lit 744 -9", "cursor2 759 19"}));
    EXPECT_EQ(rm::MouseOverText, "Optionen");
    PointAt(749, 20);
    rm::CursorKind = 1;
    EXPECT_EQ(Overlays(), (std::vector<std::string>{"options 744 -9", "cursor1 748 19"}));

    // During a conversation the button lights, but names nothing and the cursor stays plain.
    QDialog::MyDialog.Active = true;
    // The name set by the first frame is removed, so an empty text afterwards shows that the
    // conversation kept the button from naming itself.
    rm::MouseOverText.clear();
    PointAt(799, 49);
    EXPECT_EQ(Overlays(), (std::vector<std::string>{"options-lit 744 -9", "cursor1 798 48"}));
    EXPECT_EQ(rm::MouseOverText, "");
}

TEST_F(SceneDrawing, VerbCoinWhileTheButtonIsHeld) {
    TVerbCoin& c = rm::VerbCoin;
    c.X = 400;
    c.Y = 300;
    c.ButtonHeld = c.HasTarget = c.Shown = c.TalkOffered = true;
    // The icon is chosen by hand: DrawScene draws the one stored in the coin, as the same pointer
    // gives look2 in both orientations.
    c.LookIcon = c.LookIcon2; // the pointer on the look verb
    PointAt(373, 300);
    // The orientation moves the look verb to the other side of the use verb: 28 pixels to its left
    // at 345, or 28 to its right at 401. The use verb stays at 373.
    global::GameConfig.OrientationRight = true;
    EXPECT_EQ(Overlays(), (std::vector<std::string>{"options 744 -9", "talk1 373 242", "look2 345 271",
                                                    "use1 373 300", "cursor1 372 299"}));
    global::GameConfig.OrientationRight = false;
    c.TalkOffered = false; // a bar item: no talk verb
    EXPECT_EQ(Overlays(), (std::vector<std::string>{"options 744 -9", "look2 401 271", "use1 373 300",
                                                    "cursor1 372 299"}));
    // Each flag is cleared alone and set again afterwards, so every one of the three is shown to
    // be necessary. The two pictures left are the options button and the cursor.
    for (bool* flag : {&c.ButtonHeld, &c.HasTarget, &c.Shown}) {
        *flag = false;
        EXPECT_EQ(Overlays().size(), 2u) << "no coin without a held press that found something";
        *flag = true;
    }
}

TEST_F(SceneDrawing, ChangingVerbShownAtTheCursorOverSomethingToUse) {
    global::GameConfig.Scheme = 3;
    PointAt(300, 200);
    rm::CursorKind = 2;
    const char* icons[] = {"look1 298 198", "use1 298 198", "talk1 298 198"};
    // The icons are listed in the order of ChangeVerb: 0 look, 1 use, 2 talk. Each is drawn 2
    // pixels up and left of the pointer, before the cursor, which therefore lies on top.
    for (int verb = 0; verb < 3; ++verb) {
        QGame2Form.ChangeVerb = verb;
        EXPECT_EQ(Overlays(), (std::vector<std::string>{"options 744 -9", icons[verb], "cursor2 299 199"}));
    }
    // Not over something to use, or with an item in hand: the plain cursors.
    rm::CursorKind = 3;
    EXPECT_EQ(Overlays().back(), "cursor3 292 192");
    rm::CursorKind = 2;
    rm::Items.HeldItem = 5;
    EXPECT_EQ(Overlays().back(), "cursor2 299 199");
    global::GameConfig.Scheme = 2;
    // The hand is emptied again, so the control scheme is the only thing that differs from the
    // loop above.
    rm::Items.HeldItem = -1;
    EXPECT_EQ(Overlays().back(), "cursor2 299 199");
}

TEST_F(SceneDrawing, HelpOverlayMarksHotSpotsExitsAndCombinations) {
    // Index, Id and Number are kept different on purpose: index 4 has Id 5 and Number 14. A lookup
    // by the wrong one of them would not find the spot.
    auto spot = [](int r, int number, int cursorKind, int x, int y) {
        TQHotSpot& h = rm::HotSpots[r];
        h.Id = r + 1;
        h.Number = number;
        h.Cursor = cursorKind;
        h.Active = true;
        h.Verbs = 3;
        h.HelpX = x;
        h.HelpY = y;
    };
    spot(1, 11, 2, 100, 200);  // a plain hot spot
    spot(2, 12, 3, 300, 200);  // an exit right, its scene entered: green
    rm::HotSpots[2].VisitScene = 7;
    rm::GameFlags[7] = true;
    spot(3, 13, 15, 500, 200); // switched off: never marked
    rm::HotSpots[3].Active = false;
    spot(4, 14, 1, 600, 300); // the held item's target
    rm::HelpOverlay = true;
    TGameConfig& config = global::GameConfig;
    config.HelpHotspots = config.HelpExits = config.HelpCombinations = true;
    // Drops the options button and the pointer's own cursor. The space after cursor1 matters:
    // without it the markers cursor13 and cursor14 would be dropped as well.
    auto markers = [&] {
        std::vector<std::string> m;
        for (const std::string& o : Overlays())
            if (o.starts_with("cursor") && !o.starts_with("cursor1 ")) m.push_back(o);
        return m;
    };
    // Hot-spot markers are drawn 28 pixels left of and 30 above the help point, so 100,200 becomes
    // 72,170. The exit's marker is drawn at the point itself.
    EXPECT_EQ(markers(), (std::vector<std::string>{"cursor13 72 170", "cursor8 300 200", "cursor13 572 270"}));

    rm::Items.HeldItem = 2;
    // Matches the spot's Number, not its index or Id. The cursor14 expected next is the picture of
    // the combination marker and only happens to share the figure.
    rm::Items.ItemList[2].UsableHotSpots[3].HotSpotNr = 14;
    EXPECT_EQ(markers(), (std::vector<std::string>{"cursor13 72 170", "cursor8 300 200", "cursor14 572 270"}));
    config.HelpHotspots = false;
    EXPECT_EQ(markers(), (std::vector<std::string>{"cursor8 300 200", "cursor14 572 270"}))
        << "the combination marker does not depend on the hot-spot setting";
    config.HelpExits = false;
    rm::Items.HeldItem = -1;
    EXPECT_TRUE(markers().empty()) << "both settings off and no item held: nothing";
    // Both settings go back on, so the conversation alone can be the reason for the empty list.
    config.HelpHotspots = config.HelpExits = true;
    QDialog::MyDialog.Active = true;
    EXPECT_TRUE(markers().empty()) << "not during a conversation";
}

TEST_F(SceneDrawing, SubtitleColourAndCursorDuringAConversation) {
    rm::Speaking.Active = true;
    rm::Speaking.Text = "Guten Abend.";
    rm::DialogColor = 0x00FFFF;
    rm::CursorKind = 2;
    QDialog::MyDialog.Active = true;
    struct Case {
        int State;
        const char* Colour;
    };
    // States 1 and 3 use the colour in DialogColor; state 2 has a fixed colour of its own.
    for (const Case& c : {Case{1, "00FFFF"}, Case{2, "FFE6E6"}, Case{3, "00FFFF"}}) {
        QDialog::MyDialog.State = c.State;
        calls.clear();
        QGame2Form.DrawScene();
        // Counted from the end, a frame closes with the text, the cursor and EndFrame. The
        // subtitle takes the place of the text for what lies under the pointer.
        EXPECT_EQ(calls[calls.size() - 3], std::string("TextOut 0 563 799 588 400 0 6 0 ") + c.Colour + " Guten Abend. ")
            << "state " << c.State;
        EXPECT_EQ(rm::CursorKind, 1) << "no highlight or exit cursor while a conversation runs";
    }
}

TEST_F(SceneDrawing, CursorAndHeldItemAtTheClampedPointer) {
    // In full screen the pointer 799,599 is held at 780,580. The item is drawn at that point and
    // the cursor one pixel up and left of it, after the item and so on top.
    global::GameConfig.FullScreen = true;
    rm::Items.HeldItem = 6;
    rm::Items.ItemList[6].Picture = 941;
    PointAt(799, 599);
    QGame2Form.DrawScene();
    EXPECT_EQ(calls[calls.size() - 3], "DrawSprite 780 580 941 -1 0 255.0");
    EXPECT_EQ(calls[calls.size() - 2], Line("DrawSprite 779 579 %d -1 0 256.0", cursor));
}

} // namespace
