// The prologue's scenes and the overview map in the game itself (headless, software back end,
// the built game folder): the pictures show and fade as the intro's lines make them, the
// lawyer and Jasper speak on the beach with their own heads, a click on an open place of the
// map travels there and a click on a place not yet open does nothing. A frame of each picture
// and scene is kept in the build folder (prologue-scenes/) for a person to look at.
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "plat/gfx.h"
#include "plat/image.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class PrologueAndMap : public testsupport::RunningGameTest {
protected:
    static std::string Out() {
        const std::string out = std::string(ZORVANDEL_BINARY_DIR) + "/prologue-scenes/";
        std::filesystem::create_directories(out);
        return out;
    }
    static void Keep(const std::string& name) {
        const plat::Image& frame = gfxWrapper::SoftwareFrame();
        ASSERT_FALSE(frame.Empty());
        EXPECT_TRUE(plat::SavePng(Out() + name + ".png", frame));
    }
    // The mean of red, green and blue over a square of the frame round (x, y).
    static double Brightness(int x, int y) {
        const plat::Image& frame = gfxWrapper::SoftwareFrame();
        double sum = 0;
        int n = 0;
        for (int py = y - 20; py < y + 20; ++py)
            for (int px = x - 20; px < x + 20; ++px) {
                const std::uint32_t p = frame.Pixels[static_cast<std::size_t>(py) * frame.Width + px];
                sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
                n += 3;
            }
        return sum / n;
    }
    // Game time in frames of a tenth of a second.
    static void Wait(int ms) {
        for (int passed = 0; passed < ms; passed += 100) {
            MessageLoop().Step();
            clock_.Advance(100);
        }
    }
    static void Load(int scene) {
        Run({"LOADSCENE_" + std::to_string(scene), "POSITION_400_-1000"});
        ASSERT_EQ(rm::CurrentScene, scene - 1);
    }
};

TEST_F(PrologueAndMap, EachPictureFadesInAndOutOnBlack) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    const std::pair<int, int> scenes[] = {{44, 11}, {48, 1}, {46, 1}};
    for (const auto& [scene, pictures] : scenes) {
        Load(scene);
        Steps(10);
        EXPECT_LT(Brightness(400, 300), 2) << "scene " << scene << " starts black";
        for (int n = 1; n <= pictures; ++n) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " picture " + std::to_string(n));
            Run({"OBJECTBRIGHTNESS_" + std::to_string(n) + "_255"});
            Wait(1500);
            EXPECT_TRUE(rm::SceneObjects[n].Visible);
            EXPECT_EQ(rm::SceneObjects[n].Brightness, 255.0);
            EXPECT_GT(Brightness(400, 440), 100) << "the caption's parchment band";
            EXPECT_LT(Brightness(80, 300), 2) << "black beside the picture";
            Keep("scene" + std::to_string(scene) + "-" + std::to_string(n));
            // The software back end draws without brightness: the fade is the object's.
            Run({"OBJECTBRIGHTNESS_" + std::to_string(n) + "_0"});
            Wait(1500);
            EXPECT_EQ(rm::SceneObjects[n].Brightness, 0.0);
        }
    }
}

TEST_F(PrologueAndMap, TheLawyerAndJasperSpeakWithTheirOwnHeads) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    Load(45);
    // A person's line shows his speaking head in place of his listening head, and back.
    auto speaks = [&](int person, const std::string& text, int speaking, int listening, const std::string& picture) {
        SCOPED_TRACE("person " + std::to_string(person));
        Run({"SETACTUALPERSONNR_" + std::to_string(person)});
        QGame2Form.LBActionScripts.Add("PERSONSPEAK_" + text + "_NULL_2000_6000");
        Steps(20);
        EXPECT_TRUE(rm::SceneObjects[speaking].Visible);
        EXPECT_FALSE(rm::SceneObjects[listening].Visible);
        Keep(picture);
        Run({});
        EXPECT_TRUE(rm::SceneObjects[listening].Visible);
        EXPECT_FALSE(rm::SceneObjects[speaking].Visible);
    };
    // The lawyer, person 2, with his head 33 and its speaking form 34.
    speaks(2, "Herr Zorvandel, nehme ich an?", 34, 33, "scene45-lawyer");
    // Jasper, person 1: the intro swaps his idle head 37 for the listening one, 39.
    Run({"STARTBLOCK_", "OBJECTHIDE_37", "OBJECTSHOW_39", "ENDBLOCK_"});
    speaks(1, "Und die Möwen. Worum geht es?", 38, 39, "scene45-jasper");
    EXPECT_FALSE(rm::SceneObjects[37].Visible);
    EXPECT_TRUE(rm::SceneObjects[33].Visible) << "the lawyer's head stays";
}

TEST_F(PrologueAndMap, AClickOnAnOpenPlaceOfTheMapTravelsThere) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    auto* window = dynamic_cast<plat::HeadlessWindow*>(&gfxDisplay::GameWindow());
    ASSERT_NE(window, nullptr) << "the test needs the headless window to point";
    auto click = [&](int x, int y) {
        window->SetPointer({x, y});
        Steps(5);
        QGame2Form.MyMouseDown(0);
        QGame2Form.MyClick(0);
        QGame2Form.MyMouseUp(0);
        Steps(40);
    };
    Load(10);
    Keep("scene10");
    // The visitor centre is not open yet: its pin is hidden and a click there does nothing.
    EXPECT_FALSE(rm::SceneObjects[9].Visible);
    click(400, 330);
    Run({});
    EXPECT_EQ(rm::CurrentScene, 9);
    // The hotel is: the hero arrives from the street and walks up to the door.
    EXPECT_TRUE(rm::SceneObjects[2].Visible);
    click(140, 330);
    Run({});
    EXPECT_EQ(rm::CurrentScene, 0);
    EXPECT_NEAR(rm::HeroX, 400, 5);
    EXPECT_NEAR(rm::HeroY, 500, 5);
}

} // namespace
