// The overview map and the prologue's scenes as the generator draws them, checked against the
// project file: every map pin stands on its hot spot's click area and shows exactly when the
// hot spot is active; the picture scenes and the beach have empty rasters and their pictures
// start hidden and dark; the beach's head objects repeat the seated figures under them.
#include "support/GamePlan.h"

#include "plat/ini.h"
#include "plat/number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MapAndPrologueTest : public testsupport::GamePlanTest {
protected:
    static void SetUpTestSuite() {
        GamePlanTest::SetUpTestSuite();
        qpr_ = new plat::IniFile(QprPath());
    }
    static void TearDownTestSuite() {
        delete qpr_;
        qpr_ = nullptr;
        GamePlanTest::TearDownTestSuite();
    }

    static std::string Value(const std::string& section, const std::string& key) {
        return qpr_->ReadString(section, key, "");
    }
    static int Number(const std::string& section, const std::string& key, int fallback) {
        return plat::IntOr(Value(section, key), fallback);
    }
    static std::string ObjectKey(int object, const std::string& key) {
        return "QOBJECT" + std::to_string(object) + "_" + key;
    }
    // The first frame of a scene object's animation, drawn.
    static plat::Image FirstFrame(int scene, int object) {
        const int anim = Number("SCENE" + std::to_string(scene), ObjectKey(object, "ANIMATIONNR"), 0);
        const assetgen::PlannedPicture* p = Find("anims/anim" + std::to_string(anim) + "/frame001.png");
        return p ? assetgen::RenderPlanned(*p) : plat::Image{};
    }

    inline static plat::IniFile* qpr_ = nullptr;
};

int ClickCell(const std::string& csc, int x, int y) {
    return static_cast<unsigned char>(csc[static_cast<std::size_t>(y / 5) * 160 + x / 5]);
}

// A pin's tip is the bottom centre of its 32 x 48 frame. Each map hot spot has the pin whose
// tip is its help-icon point, on its own click cells, and that pin is shown from the start
// exactly when the hot spot is active from the start.
TEST_F(MapAndPrologueTest, EveryMapPlaceHasItsPinOnItsClickArea) {
    const std::string csc = Raster(10, "scene.csc"), wsc = Raster(10, "scene.wsc");
    ASSERT_EQ(csc.size(), 19200u);
    ASSERT_EQ(wsc.size(), 38400u);
    for (unsigned char c : csc)
        ASSERT_NE(c, 1) << "the map has no floor";
    for (unsigned char c : wsc)
        ASSERT_EQ(c, 0) << "nobody walks on the map";

    const int objects = Number("SCENE10", "QOBJECTCOUNT", 0);
    const int hotSpots = Number("SCENE10", "QHOTSPOTCOUNT", 0);
    ASSERT_GE(hotSpots, 3);
    for (int id = 2; id <= hotSpots; ++id) {
        const std::string hs = "HOTSPOT" + Value("SCENE10", "QHOTSPOT" + std::to_string(id));
        SCOPED_TRACE(hs + " " + Value(hs, "TEXT"));
        const int x = Number(hs, "CURSORX", -1), y = Number(hs, "CURSORY", -1);
        ASSERT_TRUE(x >= 0 && x < 800 && y >= 0 && y < 600);
        EXPECT_EQ(ClickCell(csc, x, y), id);
        // The 80 x 80 square round the tip belongs to the place, all but its rim cells.
        EXPECT_EQ(ClickCell(csc, x - 35, y - 35), id);
        EXPECT_EQ(ClickCell(csc, x + 35, y + 35), id);
        int pin = 0;
        for (int o = 1; o <= objects; ++o)
            if (Number("SCENE10", ObjectKey(o, "ANIMATIONNR"), 0) == 19 &&
                Number("SCENE10", ObjectKey(o, "POSITIONX"), 0) + 16 == x &&
                Number("SCENE10", ObjectKey(o, "POSITIONY"), 0) + 48 == y)
                pin = o;
        ASSERT_NE(pin, 0) << "no pin has its tip at " << x << "," << y;
        EXPECT_EQ(Value("SCENE10", ObjectKey(pin, "VISIBLE")) != "FALSE", Value(hs, "ACTIVE") == "TRUE")
            << "pin object " << pin;
    }
}

// The prologue's picture scenes and the beach: nothing to walk on, to click or to light, and
// every picture panel hidden and dark until the intro fades it in.
TEST_F(MapAndPrologueTest, PictureScenesHaveEmptyRastersAndDarkHiddenPanels) {
    for (int scene : {44, 45, 46, 48}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        const std::pair<const char*, std::size_t> rasters[] = {
            {"scene.wsc", 38400}, {"scene.dsc", 480000}, {"scene.csc", 19200}, {"scene.lsc", 19200}};
        for (const auto& [name, size] : rasters) {
            const std::string bytes = Raster(scene, name);
            ASSERT_EQ(bytes.size(), size) << name;
            EXPECT_EQ(bytes.find_first_not_of('\0'), std::string::npos) << name << " is not all zero";
        }
    }
    const std::pair<int, int> panels[] = {{44, 11}, {46, 1}, {48, 1}};
    for (const auto& [scene, count] : panels) {
        const std::string section = "SCENE" + std::to_string(scene);
        ASSERT_EQ(Number(section, "QOBJECTCOUNT", 0), count) << section;
        for (int o = 1; o <= count; ++o) {
            SCOPED_TRACE(section + " object " + std::to_string(o));
            EXPECT_EQ(Value(section, ObjectKey(o, "VISIBLE")), "FALSE");
            EXPECT_EQ(Value(section, ObjectKey(o, "BRIGHTNESS")), "0");
            EXPECT_EQ(Number(section, ObjectKey(o, "POSITIONX"), -1), 160);
            EXPECT_EQ(Number(section, ObjectKey(o, "POSITIONY"), -1), 120);
            const plat::Image panel = FirstFrame(scene, o);
            EXPECT_EQ(panel.Width, 480);
            EXPECT_EQ(panel.Height, 360);
        }
    }
}

// The speaking heads of the beach cover the head painted in the seated figure exactly and
// opaquely: frame 0 of every head object equals the figure's pixels under it, so swapping,
// showing or hiding a head never makes the picture jump.
TEST_F(MapAndPrologueTest, BeachHeadsRepeatTheSeatedFiguresUnderThem) {
    const std::string section = "SCENE45";
    struct Head {
        int Object, Body;
    };
    // Jasper: idle 37, speaking 38, listening 39 on his chair 8; the lawyer: 33, 34 on 7. The
    // idle heads show the figure's own face; speaking frame 0 and the listening head show the
    // listening face, so those compare with each other.
    const Head idle[] = {{37, 8}, {33, 7}};
    for (const Head& h : idle) {
        SCOPED_TRACE("head object " + std::to_string(h.Object));
        const plat::Image head = FirstFrame(45, h.Object), body = FirstFrame(45, h.Body);
        ASSERT_FALSE(head.Empty());
        ASSERT_FALSE(body.Empty());
        const int dx = Number(section, ObjectKey(h.Object, "POSITIONX"), 0) -
                       Number(section, ObjectKey(h.Body, "POSITIONX"), 0);
        const int dy = Number(section, ObjectKey(h.Object, "POSITIONY"), 0) -
                       Number(section, ObjectKey(h.Body, "POSITIONY"), 0);
        int differing = 0, clear = 0;
        for (int y = 0; y < head.Height; ++y)
            for (int x = 0; x < head.Width; ++x) {
                const std::uint32_t p = head.Pixels[static_cast<std::size_t>(y) * head.Width + x];
                if ((p >> 24) != 0xFF) ++clear;
                if (p != body.Pixels[static_cast<std::size_t>(y + dy) * body.Width + x + dx]) ++differing;
            }
        EXPECT_EQ(clear, 0);
        EXPECT_EQ(differing, 0);
    }
    const std::pair<int, int> sameFace[] = {{38, 39}, {34, 33}};
    for (const auto& [speaking, listening] : sameFace) {
        const plat::Image a = FirstFrame(45, speaking), b = FirstFrame(45, listening);
        ASSERT_FALSE(a.Empty());
        EXPECT_EQ(a.Pixels, b.Pixels) << "speaking object " << speaking << " frame 0";
    }
}

} // namespace
