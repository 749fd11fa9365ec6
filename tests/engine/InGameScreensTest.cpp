// The in-game screens as tables: hit boxes at their edges, the hover sound on entry only, the
// draw calls of each screen, the overwrite question, the two fixed slots, the date line, and a
// failed save shown to the player instead of quitting.
#include "ScriptFixture.h"
#include "engine/QGUILaden.h"
#include "engine/QGUIMenue.h"
#include "engine/QGUISmall.h"
#include "engine/QGUISpeichern.h"
#include "engine/QSaveSystem.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "plat/audio.h"
#include "plat/gfx.h"
#include "plat/paths.h"

#include "platform/audio/AudioTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

using QGUILaden::GUILadenState;
using QGUIMenue::GUIMenueState;
using QGUISmall::GUISmallState;
using QGUISpeichern::GUISpeichernState;

TQGame2Form& Form = QGame2Form;

class InGameScreens : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        plat::SetProgramFolder(dir.Str());
        plat::ClearResolveCache();
        std::filesystem::create_directories(dir.Path() / "Saves");
        QSaveSystem::InitialiseSaveSystem();
        QSaveSystem::SaveSystem_ReloadProject();
        QGUIMenue::CloseInGameScreens();
        rm::HeroX = 300;
        rm::HeroY = 400;
        rm::HeroDirection = 2;
        // Pictures by number, so the call lists read as the screen's layout.
        rm::PicGUIMenue.Picture = 100;
        rm::PicGUIMenueWeiterspielen.Picture = 101;
        rm::PicGUIMenueLaden.Picture = 102;
        rm::PicGUIMenueSpeichern.Picture = 103;
        rm::PicGUIMenueHauptmenue.Picture = 104;
        rm::PicGUIMenueBeenden.Picture = 105;
        rm::PicGUISmall.Picture = 110;
        rm::PicGUISmallJa.Picture = 111;
        rm::PicGUISmallNein.Picture = 112;
        rm::PicGUISmallMeldung.Picture = 113;
        rm::PicGUISmallOK.Picture = 114;
        rm::PicGUILargeTopSpeichern.Picture = 120;
        rm::PicGUILargeTopLaden.Picture = 121;
        rm::PicGUILargeBody.Picture = 122;
        rm::PicGUILargeBodyHighlight1.Picture = 123;
        rm::PicGUILargeBodyHighlight2.Picture = 124;
        rm::PicGUILargeBottom.Picture = 125;
        rm::PicGUILargeOK.Picture = 126;
        rm::PicGUILargeZurueck.Picture = 127;
        rm::PicSaveSystemAktuell.Picture = 128;
        rm::PicSaveSystemOldPicLeer.Picture = 129;
        for (int i = 0; i < 10; ++i)
            rm::PicSavePreviews[i].Picture = 130 + i;
        gfxWrapper::SetCallRecorder(&calls);
    }
    void TearDown() override {
        gfxWrapper::SetCallRecorder(nullptr);
        QGUIMenue::CloseInGameScreens();
        QSaveSystem::SaveSystem_Free();
        QSaveSystem::SaveSystem.Folder.clear();
        plat::SetProgramFolder("");
        plat::ClearResolveCache();
        ProjectFixture::TearDown();
    }

    static void PointAt(int x, int y) {
        dynamic_cast<plat::HeadlessWindow&>(gfxDisplay::GameWindow()).SetPointer({x, y});
    }
    // A press, the click and the release where the window delivers them, as a player clicks.
    void ClickAt(int x, int y) {
        PointAt(x, y);
        Form.MyMouseDown(0);
        Form.MyClick(0);
        Form.MyMouseUp(0);
        clock.Advance(600);
    }
    // The draw calls of the screens for a pointer at (x, y).
    std::vector<std::string> Drawn(int x, int y) {
        calls.clear();
        Form.DrawGUI(x, y);
        return calls;
    }
    static std::string Sprite(int x, int y, int slot) {
        return "DrawSprite " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(slot) +
               " -1 0 256.0";
    }
    static void SaveSlot(int n, int scene = 1) {
        rm::CurrentScene = scene;
        QSaveSystem::SaveSystem_CaptureState(n);
        ASSERT_TRUE(QSaveSystem::SaveSystem_WriteSlot(n));
    }
    static TSaveSlot& Slot(int n) { return QSaveSystem::SaveSystem.Slots[n]; }

    testsupport::TempDir dir;
    std::vector<std::string> calls;
};

TEST_F(InGameScreens, ButtonsHitAtTheirEdges) {
    QGUIMenue::GUIMenue_Open();
    QGUISmall::GUISmall_Open();
    QGUISpeichern::GUISpeichern_Open();
    QGUILaden::GUILaden_Open();
    const TGUIMenueState& m = GUIMenueState;
    const struct {
        const char* Name;
        const TGUIButton& Button;
        int X, Y;
        bool Inside;
    } cases[] = {
        {"continue, bottom row", m.Weiterspielen, 549, 251, true},
        {"load, top row", m.Laden, 549, 252, true},
        {"continue ends above load", m.Weiterspielen, 400, 252, false},
        {"right of the menu", m.Laden, 550, 260, false},
        {"quit, bottom left", m.Beenden, 323, 399, true},
        {"below quit", m.Beenden, 323, 400, false},
        {"left of the menu", m.Speichern, 322, 300, false},
        {"main menu, top", m.Hauptmenue, 400, 322, true},
        {"yes, bottom right", GUISmallState.Ja, 509, 340, true},
        {"right of yes", GUISmallState.Ja, 510, 320, false},
        {"no, top left", GUISmallState.Nein, 522, 305, true},
        {"below no", GUISmallState.Nein, 522, 341, false},
        {"save OK, top left", GUISpeichernState.OK, 380, 460, true},
        {"save OK drawn at 349 but hit from 380", GUISpeichernState.OK, 379, 470, false},
        {"save back, bottom right", GUISpeichernState.Zurueck, 569, 489, true},
        {"load OK, bottom right", GUILadenState.OK, 439, 505, true},
        {"below load OK", GUILadenState.OK, 400, 506, false},
        {"load back, top left", GUILadenState.Zurueck, 480, 476, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QGUIMenue::PointInButton(c.X, c.Y, c.Button), c.Inside) << c.Name;
}

TEST_F(InGameScreens, TheHoverSoundPlaysOnEntryOnly) {
    plat::audio::UseCaptureDevice(2, 48000);
    QSound::InitialiseSoundsystem(1);
    QSound::LoadSound(QSound::HoverSound, audiotest::WriteConstant(dir, "hover.wav", 0.25f));
    QGUIMenue::OpenInGameMenu();
    int plays = 0;
    std::uint32_t channel = QSound::HoverSound.Channel.Id;
    auto moveTo = [&](int x, int y) {
        PointAt(x, y);
        Form.MyMouseMove();
        if (QSound::HoverSound.Channel.Id != channel) ++plays;
        channel = QSound::HoverSound.Channel.Id;
    };
    const struct {
        int X, Y, Plays;
    } steps[] = {
        {100, 100, 0},                // outside every button
        {400, 220, 1},                // enters continue
        {410, 230, 1},                // moves within it
        {420, 240, 1}, {400, 260, 2}, // straight into load
        {600, 260, 2},                // leaves the menu
        {400, 260, 3},                // enters load again
    };
    for (const auto& s : steps) {
        moveTo(s.X, s.Y);
        EXPECT_EQ(plays, s.Plays) << s.X << "," << s.Y;
    }
    QSound::CloseSoundsystem();
    plat::audio::UseSystemDevice();
}

TEST_F(InGameScreens, EachScreenDrawsItsPicturesWithTheButtonUnderThePointer) {
    QGUIMenue::OpenInGameMenu();
    EXPECT_EQ(Drawn(400, 300), (std::vector<std::string>{Sprite(315, 200, 100), Sprite(323, 284, 103)}));
    EXPECT_EQ(rm::CursorKind, 15);
    EXPECT_EQ(Drawn(10, 10), std::vector<std::string>{Sprite(315, 200, 100)});
    EXPECT_EQ(rm::CursorKind, 1);

    rm::MouseOverText = "Werkbank";
    QGUISmall::OpenQuitBox();
    EXPECT_FALSE(GUIMenueState.Open) << "the box replaces the menu";
    const auto box = Drawn(530, 320);
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[0], Sprite(220, 220, 110));
    EXPECT_EQ(box[1], "TextOut 252 255 799 588 400 0 0 1 E6E6E6 Willst du das Spiel wirklich beenden?");
    EXPECT_EQ(box[2], Sprite(522, 305, 112));
    EXPECT_TRUE(rm::MouseOverText.empty());

    GUISmallState.Mode = QGUISmall::OverwriteQuestion;
    const auto overwrite = Drawn(0, 0);
    ASSERT_EQ(overwrite.size(), 3u);
    EXPECT_EQ(overwrite[1], "TextOut 300 240 799 588 400 0 0 1 E6E6E6 Willst du diesen Spielstand");
    EXPECT_EQ(overwrite[2], "TextOut 312 267 799 588 400 0 0 1 E6E6E6 wirklich überschreiben?");
    GUISmallState.Open = false;

    // The save screen: slot 2 used, the pointer on row 2; slot 1 is the first free one.
    SaveSlot(2, 0);
    rm::PicSavePreviews[2].Picture = 132; // the fixture has no preview pictures
    StorageForm.SGQScene.SetCell(0, 0, "scene1");
    StorageForm.SGQScene.SetCell(1, 0, "01 Eingang");
    QGUISpeichern::OpenSaveScreen();
    const auto save = Drawn(300, 118 + 64 + 5);
    ASSERT_EQ(save.size(), 1u + 2 * 9 + 1 + 1);
    EXPECT_EQ(save[0], Sprite(80, 86, 120));
    EXPECT_EQ(save[1], Sprite(80, 150, 123)) << "row 1 is selected";
    EXPECT_EQ(save[2], "TextOut 110 158 799 588 400 0 0 1 E6E6E6 - Leer -");
    EXPECT_EQ(save[3], Sprite(80, 182, 124)) << "row 2 under the pointer";
    EXPECT_EQ(save[4].rfind("TextOut 110 190 799 588 400 0 0 1 00FFFF ", 0), 0u) << save[4];
    EXPECT_NE(save[4].find(", Eingang"), std::string::npos) << save[4];
    EXPECT_EQ(save[5], Sprite(80, 214, 122));
    EXPECT_EQ(save[19], Sprite(80, 438, 125));
    EXPECT_EQ(save[20], Sprite(480, 156, 132)) << "the used slot's preview";
    EXPECT_EQ(Drawn(300, 118 + 96 + 5).at(20), Sprite(480, 156, 129)) << "a free slot's preview";
    GUISpeichernState.Open = false;

    // The load screen: only used slots have text; the automatic slot's label; OK lit.
    QGUILaden::OpenLoadScreen();
    const auto load = Drawn(400, 480);
    const std::vector<std::string> expected = {
        Sprite(80, 70, 121),
        Sprite(80, 134, 123),
        Sprite(80, 166, 122),
        Sprite(80, 198, 122),
    };
    ASSERT_GE(load.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(load.begin(), load.begin() + 4), expected);
    EXPECT_EQ(load[4].rfind("TextOut 110 206 799 588 400 0 0 1 E6E6E6 ", 0), 0u) << "slot 2's row";
    EXPECT_EQ(load[load.size() - 3], Sprite(80, 454, 125));
    EXPECT_EQ(load[load.size() - 2], Sprite(74, 105, 128));
    EXPECT_EQ(load.back(), Sprite(349, 461, 126));
}

TEST_F(InGameScreens, SavingIntoAUsedSlotAsksFirst) {
    SaveSlot(3);
    QGUISpeichern::OpenSaveScreen();
    ClickAt(300, 118 + 96 + 5); // row 3
    EXPECT_EQ(GUISpeichernState.Selected, 3);
    rm::HeroX = 222;
    ClickAt(400, 470); // OK
    EXPECT_FALSE(GUISpeichernState.Open);
    ASSERT_TRUE(GUISmallState.Open);
    EXPECT_EQ(GUISmallState.Mode, QGUISmall::OverwriteQuestion);
    ClickAt(550, 320); // Nein
    EXPECT_FALSE(GUISmallState.Open);
    QSaveSystem::ReadSaveState(3);
    EXPECT_NE(Slot(3).HeroX, 222) << "no writes nothing";

    QGUISpeichern::OpenSaveScreen();
    ClickAt(300, 118 + 96 + 5);
    ClickAt(400, 470);
    ClickAt(470, 320); // Ja
    EXPECT_FALSE(GUISmallState.Open);
    QSaveSystem::ReadSaveState(3);
    EXPECT_EQ(Slot(3).HeroX, 222);

    // A free slot is written at once.
    rm::HeroX = 333;
    QGUISpeichern::OpenSaveScreen();
    EXPECT_EQ(GUISpeichernState.Selected, 1) << "the first free slot";
    ClickAt(400, 470);
    EXPECT_FALSE(GUISmallState.Open);
    EXPECT_EQ(Slot(1).HeroX, 333);
    EXPECT_TRUE(dir.Exists("Saves/Save1.svx"));
}

TEST_F(InGameScreens, TheSaveScreenOffersOnlySlotsOneToNine) {
    for (int n = 1; n <= 9; ++n)
        SaveSlot(n);
    QGUISpeichern::OpenSaveScreen();
    EXPECT_EQ(GUISpeichernState.Selected, 1) << "all used: the first, behind its question";
    for (int y : {118 + 32 - 1, 118 + 320 + 1}) // above row 1, below row 9
        ClickAt(300, y);
    EXPECT_EQ(GUISpeichernState.Selected, 1);
    ClickAt(400, 470);
    EXPECT_EQ(GUISmallState.Mode, QGUISmall::OverwriteQuestion);
    ClickAt(470, 320);
    EXPECT_FALSE(dir.Exists("Saves/Save0.svx"));
    EXPECT_FALSE(dir.Exists("Saves/Save10.svx"));
}

TEST_F(InGameScreens, TheLoadScreenSelectsOnlyUsedSlotsAndOKOnAFreeOneDoesNothing) {
    SaveSlot(4);
    QGUILaden::OpenLoadScreen();
    EXPECT_EQ(GUILadenState.Selection, 1) << "the automatic slot's row, free or not";
    ClickAt(300, 102 + 64 + 5); // row 2, slot 1: free
    EXPECT_EQ(GUILadenState.Selection, 1);
    Queue({"SPEAK_x"});
    ClickAt(400, 480); // OK on the free automatic slot
    EXPECT_TRUE(GUILadenState.Open);
    EXPECT_EQ(Queued(), std::vector<std::string>{"SPEAK_x"});

    ClickAt(300, 102 + 160 + 5); // row 5, slot 4
    EXPECT_EQ(GUILadenState.Selection, 5);
    ClickAt(400, 480);
    EXPECT_FALSE(GUILadenState.Open);
    EXPECT_EQ(Queued()[1], "LOADSCENE_2") << "slot 4 loaded";
}

// A damaged save is shown as such on both slot screens and can be chosen on neither; the save
// screen never writes over it, also when no other slot is left.
TEST_F(InGameScreens, ADamagedSlotIsShownAndNeverChosen) {
    testsupport::CapturedWarnings warnings;
    SaveSlot(1);
    dir.Write("Saves/Save2.svx", "not an archive");
    const struct {
        const char* Screen;
        int RowTop;         // the top of slot 2's row
        int SelectedAtOpen; // the screen's own first choice
    } screens[] = {
        {"save", 118 + 64, 3}, // slot 1 used, slot 2 damaged: slot 3, the first free one
        {"load", 102 + 96, 1}, // the automatic slot's row
    };
    for (const auto& c : screens) {
        SCOPED_TRACE(c.Screen);
        const bool save = std::string(c.Screen) == "save";
        if (save)
            QGUISpeichern::OpenSaveScreen();
        else
            QGUILaden::OpenLoadScreen();
        const int& chosen = save ? GUISpeichernState.Selected : GUILadenState.Selection;
        EXPECT_EQ(chosen, c.SelectedAtOpen);
        const auto drawn = Drawn(300, c.RowTop + 5);
        const std::string text =
            "TextOut 110 " + std::to_string(c.RowTop + 8) + " 799 588 400 0 0 1 E6E6E6 - Beschädigt -";
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), text), drawn.end()) << ::testing::PrintToString(drawn);
        EXPECT_EQ(rm::CursorKind, 1) << "the pointer on a damaged row offers nothing";
        ClickAt(300, c.RowTop + 5);
        EXPECT_EQ(chosen, c.SelectedAtOpen);
        QGUIMenue::CloseInGameScreens();
    }
    // Every slot damaged or used: the first used one is offered behind its question; with all
    // nine damaged nothing is chosen and OK writes nothing.
    for (int n = 1; n <= 9; ++n)
        dir.Write("Saves/Save" + std::to_string(n) + ".svx", "not an archive");
    QGUISpeichern::OpenSaveScreen();
    EXPECT_EQ(GUISpeichernState.Selected, 0);
    ClickAt(400, 470);
    EXPECT_TRUE(GUISpeichernState.Open);
    EXPECT_FALSE(GUISmallState.Open);
    QSaveSystem::ReadSaveState(1);
    EXPECT_FALSE(Slot(1).Used) << "the damaged file is left as it was";
    EXPECT_EQ(dir.Read("Saves/Save1.svx"), "not an archive");
}

// A game saved from the title offers "Weiterspielen" and "Spiel laden" (hot spots 55 and 88)
// at once, not only after the next start.
TEST_F(InGameScreens, ASaveFromTheTitleOffersContinueAndLoadAtOnce) {
    TStringGrid& hotspots = StorageForm.SGQHotspot;
    const int first = hotspots.RowCount();
    hotspots.SetRowCount(first + 2);
    hotspots.SetCell(0, first, "55");
    hotspots.SetCell(0, first + 1, "88");
    for (int row : {first, first + 1})
        hotspots.SetCell(6, row, "FALSE");
    rm::CurrentScene = 42;
    QGUISpeichern::OpenSaveScreen();
    ClickAt(400, 470); // OK on the first free slot
    EXPECT_TRUE(dir.Exists("Saves/Save1.svx"));
    EXPECT_EQ(hotspots.Cell(6, first), "TRUE");
    EXPECT_EQ(hotspots.Cell(6, first + 1), "TRUE");
}

TEST_F(InGameScreens, TheMenuOpensTheScreensAndWritesTheAutomaticSlotFirst) {
    Queue({"SPEAK_x"});
    QGUIMenue::OpenInGameMenu();
    ClickAt(400, 230); // continue: back to the game as it was
    EXPECT_FALSE(QGUIMenue::AnyInGameScreenOpen());
    EXPECT_EQ(Queued(), std::vector<std::string>{"SPEAK_x"});
    EXPECT_FALSE(dir.Exists("Saves/Save0.svx"));
    Form.LBActionScripts.Clear();

    QGUIMenue::OpenInGameMenu();
    ClickAt(400, 300); // save: no automatic save
    EXPECT_TRUE(GUISpeichernState.Open);
    EXPECT_FALSE(GUIMenueState.Open);
    EXPECT_FALSE(dir.Exists("Saves/Save0.svx"));
    ClickAt(500, 470); // back
    EXPECT_FALSE(QGUIMenue::AnyInGameScreenOpen());

    QGUIMenue::OpenInGameMenu();
    ClickAt(400, 260); // load
    EXPECT_TRUE(GUILadenState.Open);
    EXPECT_TRUE(dir.Exists("Saves/Save0.svx"));
    EXPECT_TRUE(Slot(0).Used);
    GUILadenState.Open = false;

    // The quit button opens the box in the same click; the point is on none of its buttons.
    QGUIMenue::OpenInGameMenu();
    ClickAt(400, 380);
    ASSERT_TRUE(GUISmallState.Open);
    EXPECT_EQ(GUISmallState.Mode, QGUISmall::QuitQuestion);
    EXPECT_FALSE(GUIMenueState.Open);
    ClickAt(470, 320);
    EXPECT_EQ(Queued(), std::vector<std::string>{"TERMINATE_"});

    Form.LBActionScripts.Clear();
    QGUIMenue::OpenInGameMenu();
    ClickAt(400, 340); // main menu
    EXPECT_EQ(Queued(),
              (std::vector<std::string>{"SETMIXERFADERMSEC_10", "LOADSCENE_43", "POSITION_400_-1000"}));
    EXPECT_FALSE(QGUIMenue::AnyInGameScreenOpen());
}

// The automatic save of F10 cannot be written: the player is asked instead of the game ending;
// elsewhere the failure is a message and what should follow the save does not happen.
TEST_F(InGameScreens, AFailedSaveIsShownAndF10AsksBeforeQuitting) {
    const std::string blocker = "Saves/Save0.svx.tmp" + std::to_string(::getpid());
    dir.Write(blocker + "/x", "x");
    rm::CurrentScene = 0;
    testsupport::CapturedWarnings warnings;
    Form.FormKeyDown(plat::Key::F10);
    EXPECT_FALSE(MessageLoop().Quitting());
    ASSERT_TRUE(GUISmallState.Open);
    EXPECT_EQ(GUISmallState.Mode, QGUISmall::SaveFailedQuitQuestion);
    const auto drawn = Drawn(0, 0);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NE(drawn[1].find("Spielstand konnte nicht gespeichert werden."), std::string::npos);
    EXPECT_NE(drawn[2].find("Trotzdem beenden?"), std::string::npos);
    ClickAt(550, 320); // Nein: the game goes on
    EXPECT_FALSE(QGUIMenue::AnyInGameScreenOpen());
    EXPECT_TRUE(Queued().empty());

    Form.FormKeyDown(plat::Key::F5);
    EXPECT_FALSE(GUILadenState.Open) << "no load screen after the failed save";
    ASSERT_TRUE(GUISmallState.Open);
    EXPECT_EQ(GUISmallState.Mode, QGUISmall::MessageBox);
    EXPECT_EQ(Drawn(620, 320),
              (std::vector<std::string>{Sprite(220, 220, 113),
                                        "TextOut 252 255 799 588 400 0 0 1 E6E6E6 Spielstand konnte nicht "
                                        "gespeichert werden.",
                                        Sprite(600, 305, 114)}));
    ClickAt(620, 320);
    EXPECT_FALSE(GUISmallState.Open);

    // Through the menu: the main-menu button stays in the scene; quit asks.
    QGUIMenue::OpenInGameMenu();
    ClickAt(400, 330);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(GUISmallState.Mode, QGUISmall::MessageBox);
    ClickAt(620, 320);
    QGUIMenue::OpenInGameMenu();
    ClickAt(400, 380);
    EXPECT_EQ(GUISmallState.Mode, QGUISmall::SaveFailedQuitQuestion);
    ClickAt(470, 320);
    EXPECT_EQ(Queued(), std::vector<std::string>{"TERMINATE_"});
    EXPECT_TRUE(warnings.Contains("Save0.svx"));
}

TEST_F(InGameScreens, TheDateLineHasNoLeadingZerosButTheMinutes) {
    StorageForm.SGQScene.SetRowCount(5);
    StorageForm.SGQScene.SetCell(0, 4, "scene5");
    StorageForm.SGQScene.SetCell(1, 4, "05 Leuchtturm");
    EXPECT_EQ(QGUILaden::DateLine(46056.9, 12 + 9.0 / 24 + 5.0 / 1440, 4),
              "Dienstag 3.2.2026 9:05, Leuchtturm");
    EXPECT_EQ(QGUILaden::DateLine(36525.0, 23.0 / 24 + 59.0 / 1440, 4),
              "Freitag 31.12.1999 23:59, Leuchtturm");
    EXPECT_EQ(QGUILaden::DateLine(0, 0, 4), "Samstag 30.12.1899 0:00, Leuchtturm");
}

} // namespace
