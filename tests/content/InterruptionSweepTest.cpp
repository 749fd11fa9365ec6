// Nothing a player presses strands the game: every sequence the content queues is played
// frame by frame, and in every frame in which the input is not shut, each input that can cut
// the queue is given once (Esc, F5 and F6 with their screen closed again, a secondary click
// on a hot spot, a floor click, F10 followed by continuing from the automatic save). The game
// then plays on without input, and must be open to the player again, with the hero in view
// in a regular scene and the sequence's outcome in place, or still to be had by starting the
// sequence again where the player can. An input that only cut speech short or added lines
// behind the sequence leaves it whole and is not played on. Nothing is drawn; the clock jumps
// so that waits end in a frame or two, scenes come from the built-in tables without their
// pictures, and each try starts from a copy of the world taken in its frame.
#include "ContentFixture.h"

#include "content/QRiddleDecision24to39.h"
#include "content/QRiddleDecision5To21.h"
#include "content/QRiddleDecisionPark.h"
#include "engine/QDialog.h"
#include "engine/QGUIMenue.h"
#include "engine/QHeroCommands.h"
#include "engine/QSaveSystem.h"
#include "engine/QSound.h"
#include "engine/gfxDisplay.h"
#include "engine/global.h"
#include "plat/clock.h"
#include "plat/gfx.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

TQGame2Form& Form = QGame2Form;

// ---- What the world shows ------------------------------------------------------------------

bool HotSpotIs(int hotSpot, int column, const std::string& value) {
    const TStringGrid& g = StorageForm.SGQHotspot;
    for (int row = 0; row < g.RowCount(); ++row)
        if (g.Cell(0, row) == std::to_string(hotSpot)) return g.Cell(column, row) == value;
    return false;
}
bool HotSpotActive(int hotSpot) {
    return HotSpotIs(hotSpot, 6, "TRUE");
}
bool HasActionRow(int hotSpot, const std::string& verb, const std::string& line) {
    const TStringGrid& g = StorageForm.SGQActionList;
    for (int row = 0; row < g.RowCount(); ++row)
        if (g.Cell(0, row) == "HOTSPOT" && g.Cell(1, row) == std::to_string(hotSpot) && g.Cell(2, row) == verb &&
            g.Cell(3, row) == line)
            return true;
    return false;
}
bool ObjectShown(int scene, int object) {
    const TStringGrid& g = StorageForm.SGQObject;
    for (int row = 0; row < g.RowCount(); ++row)
        if (g.Cell(0, row) == "scene" + std::to_string(scene) && g.Cell(1, row) == std::to_string(object))
            return g.Cell(10, row) == "TRUE";
    return false;
}
bool Holds(int item) {
    return rm::Items.ItemList[static_cast<size_t>(item)].InInventory;
}
std::string Unless(bool ok, const std::string& what) {
    return ok ? std::string() : what;
}

// ---- The sequences -------------------------------------------------------------------------

struct TSequence {
    const char* Name;
    std::vector<std::string> Setup; // played to its end first, without input, then saved
    std::vector<std::string> Start; // what the player's action queues
    // "" when the story-critical outcome holds, else what is missing.
    std::function<std::string()> Outcome = [] { return std::string(); };
    // Whether the player can start the sequence once more (the item still at hand, ...).
    std::function<bool()> CanStartAgain = [] { return true; };
};

std::vector<TSequence> Sequences() {
    using QRiddleDecision::Riddle31;
    return {
        {"the prologue", {"LOADSCENE_43"}, {"PROC_INTRO"},
         [] {
             return Unless(rm::CurrentScene + 1 == 1, "not in the hotel's entrance") +
                    Unless(HotSpotActive(55) && HotSpotActive(88), " continue and load not offered");
         }},
        {"the keycard at the door", {"LOADSCENE_8", "POSITION_300_420"}, {"PROC_KEYCARDTUER"}},
        {"the mirror cupboard", {"LOADSCENE_9", "POSITION_300_380"}, {"PROC_SCHRANKTUER"},
         [] {
             return Unless(HotSpotIs(120, 1, "Tresor") && HasActionRow(120, "REDEN", "SCRIPTRIDDLEDECISION_8_1") &&
                               ObjectShown(9, 2),
                           "the cupboard is not open");
         }},
        {"the safe", {"LOADSCENE_9", "POSITION_300_380", "SCRIPTRIDDLEDECISION_8_2"}, {"SCRIPTRIDDLEDECISION_8_1"},
         [] { return Unless(Holds(23), "the device is not taken"); }},
        {"the reception computer",
         {"LOADSCENE_2", "POSITION_400_450", "SCRIPTRIDDLEDECISION_1_1", "SCRIPTRIDDLEDECISION_1_2",
          "SCRIPTRIDDLEDECISION_1_3", "ITEMSHOW_0"},
         {"SCRIPTRIDDLEDECISION_1_4"}, [] { return Unless(Holds(5), "the card is not reprogrammed"); },
         [] { return Holds(0); }},
        {"the room door", {"LOADSCENE_8", "POSITION_300_420"}, {"SCRIPTRIDDLEDECISION_4_1"},
         [] { return Unless(HotSpotActive(5), "the receptionist is not back"); }},
        {"the room door again", {"LOADSCENE_8", "POSITION_300_420", "SCRIPTRIDDLEDECISION_4_1"},
         {"SCRIPTRIDDLEDECISION_4_1"}},
        {"the computer without the card", {"LOADSCENE_2", "POSITION_400_450"}, {"SCRIPTRIDDLEDECISION_1_5"}},
        {"the way to the map", {"LOADSCENE_1", "POSITION_409_520"}, {"SCRIPTRIDDLEDECISION_3_1"},
         [] { return Unless(HasActionRow(3, "CLICK", "LOADSCENE_10"), "the street does not lead to the map"); }},
        {"the photo shown to the old man", {"LOADSCENE_4", "POSITION_500_450", "ITEMSHOW_4"},
         {"SCRIPTRIDDLEDECISION_2_3", "SCRIPTRIDDLEDECISION_2_4"}},
        {"the device switched on by the old man", {"LOADSCENE_4", "POSITION_500_450", "ITEMSHOW_23"},
         {"SCRIPTRIDDLEDECISION_2_6", "SCRIPTRIDDLEDECISION_2_7"},
         [] { return Unless(Holds(25) && !Holds(23), "the device is not switched on"); }, [] { return Holds(23); }},
        {"the credits from the title", {"LOADSCENE_43"}, {"PROC_CREDITS"}},
        {"the first meeting at the lighthouse", {"LOADSCENE_13", "POSITION_256_485"}, {"SCRIPTRIDDLEDECISION_5_1"},
         [] { return Unless(HotSpotIs(125, 1, "Selma"), "she has not named herself"); }},
        {"the photo at the lighthouse", {"LOADSCENE_13", "POSITION_256_485", "ITEMSHOW_4", "SCRIPTRIDDLEDECISION_5_1"},
         {"SCRIPTRIDDLEDECISION_5_2"}, [] { return Unless(HotSpotIs(100, 1, "Tjark Brodersen"), "Tjark unnamed"); }},
        {"the hose at the lighthouse", {"LOADSCENE_13", "POSITION_256_485", "ITEMSHOW_6", "SCRIPTRIDDLEDECISION_5_1"},
         {"SCRIPTRIDDLEDECISION_5_3"}, [] { return Unless(!Holds(6), "the hose is still at hand"); },
         [] { return Holds(6); }},
        {"the fight", {"LOADSCENE_13", "POSITION_256_485"}, {"SCRIPTRIDDLEDECISION_11_1"},
         [] {
             return Unless(rm::Riddle11.Fought && HotSpotActive(82) && ObjectShown(10, 9), "the fight left no trace") +
                    Unless(rm::CurrentScene + 1 == 11, " not on the coastal path");
         }},
        {"Elio's first talk", {"LOADSCENE_23", "POSITION_572_312"}, {"SCRIPTRIDDLEDECISION_6_1"},
         [] { return Unless(HotSpotIs(138, 1, "Elio"), "Elio unnamed"); }},
        {"Elio's news of the cylinder",
         {"LOADSCENE_23", "POSITION_572_312", "SCRIPTRIDDLEDECISION_6_1", "SCRIPTRIDDLEDECISION_6_2"},
         {"SCRIPTRIDDLEDECISION_6_1"},
         [] { return Unless(HotSpotActive(83) && ObjectShown(10, 10), "the geyser holes are not on the map"); }},
        {"leaving the visitor centre", {"LOADSCENE_17", "POSITION_675_382"}, {"PROC_BESUCHERZENTRUMVERLASSEN"},
         [] {
             return Unless(HotSpotActive(11) && ObjectShown(10, 6), "the park is not on the map") +
                    Unless(rm::CurrentScene + 1 == 14, " not in the park");
         }},
        {"the first meeting in the hut", {"LOADSCENE_61", "POSITION_275_472"}, {"SCRIPTRIDDLEDECISION_7_2"},
         [] {
             return Unless(HotSpotActive(160) && HasActionRow(11, "CLICK", "LOADSCENE_61"), "the hut is not known") +
                    Unless(QSound::MusicVolume == QSound::SavedMusicVolume, " the music stays low");
         }},
        {"arriving at the hut", {"LOADSCENE_61", "POSITION_75_478"}, {"SCRIPTRIDDLEDECISION_7_1"}},
        {"the first proof", {"LOADSCENE_61", "POSITION_275_472", "SCRIPTRIDDLEDECISION_7_2", "ITEMSHOW_21"},
         {"SCRIPTRIDDLEDECISION_7_3"}, [] { return Unless(ObjectShown(61, 12), "the stone is not on her table"); },
         [] { return Holds(21); }},
        {"the photo in the hut", {"LOADSCENE_61", "POSITION_275_472", "ITEMSHOW_4"}, {"SCRIPTRIDDLEDECISION_7_4"},
         [] { return Unless(ObjectShown(61, 13), "the photo is not on her table"); }, [] { return Holds(4); }},
        {"the fourth proof and the farewell",
         {"LOADSCENE_61", "POSITION_275_472", "SCRIPTRIDDLEDECISION_7_2", "ITEMSHOW_21", "SCRIPTRIDDLEDECISION_7_3",
          "ITEMSHOW_26", "SCRIPTRIDDLEDECISION_7_5", "ITEMSHOW_22", "SCRIPTRIDDLEDECISION_7_6", "ITEMSHOW_24"},
         {"SCRIPTRIDDLEDECISION_7_7"},
         [] {
             return Unless(HotSpotActive(244) && ObjectShown(10, 12), "no way to the finale") +
                    Unless(ObjectShown(61, 16), " the cylinder is not on her table");
         },
         [] { return Holds(24); }},
        {"new topics in the hut", {"LOADSCENE_61", "POSITION_275_472", "SCRIPTRIDDLEDECISION_7_2"},
         {"SCRIPTRIDDLEDECISION_7_8"}},
        {"the stone exchange", {"LOADSCENE_24", "POSITION_586_365", "ITEMSHOW_7", "ITEMSHOW_8"}, {"PROC_STEINETAUSCHEN"},
         [] { return Unless(Holds(21), "no lava stone"); }},
        {"an olivine picked up", {"LOADSCENE_26", "POSITION_400_470"}, {"SCRIPTRIDDLEDECISION_24_7"},
         [] { return Unless(Holds(7) && !HotSpotActive(191), "the stone is not taken"); }},
        {"the seller refuses", {"LOADSCENE_24", "POSITION_586_365"}, {"SCRIPTRIDDLEDECISION_24_3"}},
        {"a look into a geyser hole",
         {"LOADSCENE_31", "POSITION_400_400", "SCRIPTRIDDLEDECISION_31_1", "SCRIPTRIDDLEDECISION_31_2"},
         {"SCRIPTRIDDLEDECISION_31_3"}},
        {"the geyser brings the cylinder",
         {"LOADSCENE_31", "POSITION_400_400", "SCRIPTRIDDLEDECISION_31_1", "SCRIPTRIDDLEDECISION_31_2"},
         {"SCRIPTRIDDLEDECISION_31_6"},
         [] { return Unless(Riddle31.CylinderFound && HotSpotActive(211), "the cylinder is out of reach"); }},
        {"the attendant lured away",
         {"LOADSCENE_33", "POSITION_577_393", "SCRIPTRIDDLEDECISION_35_0", "ITEMSHOW_3"},
         {"SCRIPTRIDDLEDECISION_33_3"},
         [] { return Unless(!rm::Riddle35.AttendantPresent && !HotSpotActive(172), "the attendant is still there"); },
         [] { return Holds(3); }},
        {"the diskette taken",
         {"LOADSCENE_35", "POSITION_204_409", "SCRIPTRIDDLEDECISION_35_0", "SCRIPTRIDDLEDECISION_35_1"},
         {"SCRIPTRIDDLEDECISION_35_2"}, [] { return Unless(Holds(22), "no diskette"); }},
        {"the salt works' gate", {"LOADSCENE_37", "POSITION_309_426"}, {"SCRIPTRIDDLEDECISION_37_2"},
         [] { return Unless(HasActionRow(217, "CLICK", "LOADSCENE_38"), "no way into the salt works"); }},
        {"a salt sample", {"LOADSCENE_38", "POSITION_126_456"}, {"SCRIPTRIDDLEDECISION_39_1"},
         [] { return Unless(Holds(29), "no sample"); }},
        {"the iron bar in the sand", {"LOADSCENE_40", "POSITION_476_333", "ITEMSHOW_28"}, {"PROC_EISENSTANGE"},
         [] { return Unless(HasActionRow(225, "CLICK", "LOADSCENE_41"), "no way over the dyke"); }},
        {"the device switched on", {"LOADSCENE_38", "POSITION_300_400", "ITEMSHOW_23"},
         {"PROC_MESSGERAETSALZKOMBINATION_23_29"}},
        {"the right salt measured", {"LOADSCENE_38", "POSITION_300_400", "ITEMSHOW_25", "ITEMSHOW_34"},
         {"PROC_MESSGERAETSALZKOMBINATION_25_34"}, [] { return Unless(Holds(26), "no filled device"); },
         [] { return Holds(25) && Holds(34); }},
        {"the finale", {"LOADSCENE_10", "POSITION_400_-1000"}, {"PROC_FINALE"},
         [] { return Unless(global::GameConfig.Final, "the story is not finished"); }},
    };
}

// ---- Inputs --------------------------------------------------------------------------------

enum class TInput { Esc, F5, F6, SecondaryClick, FloorClick, F10 };
constexpr TInput Inputs[] = {TInput::Esc, TInput::F5, TInput::F6, TInput::SecondaryClick, TInput::FloorClick,
                             TInput::F10};

const char* Name(TInput input) {
    switch (input) {
    case TInput::Esc: return "Esc";
    case TInput::F5: return "F5";
    case TInput::F6: return "F6";
    case TInput::SecondaryClick: return "a secondary click on a hot spot";
    case TInput::FloorClick: return "a floor click";
    case TInput::F10: return "F10 and continue";
    }
    return "";
}

// What an input may have changed; an input that changed none of it was ignored.
struct TTrace {
    std::vector<std::string> Queue;
    bool Running, Screens, Quitting;
    int Waypoints, Held;
    plat::Tick SpeechEnd;
    bool operator==(const TTrace&) const = default;
};
TTrace Trace() {
    return {Form.LBActionScripts.Items, Form.LineRunning,        QGUIMenue::AnyInGameScreenOpen(),
            MessageLoop().Quitting(),   Form.LBWaypoints.Count(), rm::Items.HeldItem,
            rm::Speaking.EndTick};
}

// The world as the content and the input handlers see it, copied whole.
struct TWorld {
    TQItems Items = rm::Items;
    TStringList Log = rm::ScriptStateList;
    std::array<bool, rm::GameFlagCount> Flags = rm::GameFlags;
    TRiddle11 R11 = rm::Riddle11;
    TRiddle35 R35 = rm::Riddle35;
    TRiddle1 R1 = QRiddleDecision::Riddle1;
    TRiddle5 R5 = QRiddleDecision::Riddle5;
    TRiddle6 R6 = QRiddleDecision::Riddle6;
    TRiddle7 R7 = QRiddleDecision::Riddle7;
    TRiddle8 R8 = QRiddleDecision::Riddle8;
    TRiddle21 R21 = QRiddleDecision::Riddle21;
    TRiddle24 R24 = QRiddleDecision::Riddle24;
    TRiddle31 R31 = QRiddleDecision::Riddle31;
    TRiddle37 R37 = QRiddleDecision::Riddle37;
    TRiddle39 R39 = QRiddleDecision::Riddle39;
    decltype(rm::SceneObjects) Objects = rm::SceneObjects;
    decltype(rm::HotSpots) Spots = rm::HotSpots;
    decltype(rm::Persons) Persons = rm::Persons;
    TClickRaster Click = rm::ClickRaster;
    int Scene = rm::CurrentScene, X = rm::HeroX, Y = rm::HeroY, Direction = rm::HeroDirection;
    double PosX = rm::HeroPosX, PosY = rm::HeroPosY;
    bool Final = global::GameConfig.Final;
    // The running state: the queue, the halts, the speech, the clock.
    plat::ListBox Queue = Form.LBActionScripts, Waypoints = Form.LBWaypoints;
    bool Running = Form.LineRunning, Loading = rm::SceneLoading, Hidden = rm::HeroHidden, Device = rm::HeroAtDevice;
    plat::Tick LastClick = Form.LastClickTick, SleepStart = rm::SleepStartTick, Ticks = plat::GetTickCount();
    int ScriptHalt = rm::ScriptHalt, SceneHalt = rm::SceneChangeHalt, Colour = rm::DialogColor;
    TQSpeaking Speaking = rm::Speaking;
    TVerbCoin Coin = rm::VerbCoin;
    TMyDialog Dialog = QDialog::MyDialog;
    int Music = QSound::MusicVolume, SavedMusic = QSound::SavedMusicVolume, Ambience = QSound::AmbienceVolume,
        SavedAmbience = QSound::SavedAmbienceVolume;

    void Restore() const {
        rm::Items = Items;
        rm::ScriptStateList = Log;
        rm::GameFlags = Flags;
        rm::Riddle11 = R11;
        rm::Riddle35 = R35;
        QRiddleDecision::Riddle1 = R1;
        QRiddleDecision::Riddle5 = R5;
        QRiddleDecision::Riddle6 = R6;
        QRiddleDecision::Riddle7 = R7;
        QRiddleDecision::Riddle8 = R8;
        QRiddleDecision::Riddle21 = R21;
        QRiddleDecision::Riddle24 = R24;
        QRiddleDecision::Riddle31 = R31;
        QRiddleDecision::Riddle37 = R37;
        QRiddleDecision::Riddle39 = R39;
        rm::SceneObjects = Objects;
        rm::HotSpots = Spots;
        rm::Persons = Persons;
        rm::ClickRaster = Click;
        rm::CurrentScene = Scene;
        rm::HeroX = rm::HeroSampleX = X;
        rm::HeroY = rm::HeroSampleY = Y;
        rm::HeroPosX = PosX;
        rm::HeroPosY = PosY;
        rm::HeroDirection = Direction;
        global::GameConfig.Final = Final;
        Form.LBActionScripts = Queue;
        Form.LBWaypoints = Waypoints;
        Form.LineRunning = Running;
        Form.LastClickTick = LastClick;
        rm::SceneLoading = Loading;
        rm::HeroHidden = Hidden;
        rm::HeroAtDevice = Device;
        rm::SleepStartTick = SleepStart;
        rm::ScriptHalt = ScriptHalt;
        rm::SceneChangeHalt = SceneHalt;
        rm::UpdateHaltState();
        rm::DialogColor = Colour;
        rm::Speaking = Speaking;
        rm::VerbCoin = Coin;
        QDialog::MyDialog = Dialog;
        QSound::MusicVolume = Music;
        QSound::SavedMusicVolume = SavedMusic;
        QSound::AmbienceVolume = Ambience;
        QSound::SavedAmbienceVolume = SavedAmbience;
        MessageLoop() = plat::EventLoop{};
        QGUIMenue::CloseInGameScreens();
    }
    // What an ignored input may still have touched: the click's time and coin, the held item.
    void RestoreLight() const {
        Form.LastClickTick = LastClick;
        rm::VerbCoin = Coin;
        rm::Items.HeldItem = Items.HeldItem;
    }
    // Where the clock stood.
    void Resume(plat::FakeClock& clock) const { clock.SetTicks(Ticks); }
};

class InterruptionSweep : public ContentFixture, public ::testing::WithParamInterface<std::string> {
protected:
    testsupport::TempDir dir;
    plat::FakeClock clock{50'000'000};
    testsupport::CapturedWarnings quiet; // no pictures, sounds or dialog table here
    std::optional<TWorld> start;
    std::optional<TStorageForm> startTables;
    bool tablesTouched = false; // a line that may change the tables has run since the last copy
    std::string startSave;

    void SetUp() override {
        ContentFixture::SetUp();
        plat::SetClock(&clock);
        plat::SetProgramFolder(dir.Str());
        plat::ClearResolveCache();
        std::filesystem::create_directories(dir.Path() / "Saves");
        QSaveSystem::InitialiseSaveSystem();
        global::GameConfig.Scheme = 1;
        global::GameConfig.PrimaryButton = 0;
        global::GameConfig.SecondaryButton = 1;
        global::GameConfig.FullScreen = false;
        global::GameConfig.Final = false;
    }
    void TearDown() override {
        Restart();
        QGUIMenue::CloseInGameScreens();
        QSaveSystem::SaveSystem_Free();
        QSaveSystem::SaveSystem.Folder.clear();
        global::GameConfig.Final = false;
        plat::SetProgramFolder("");
        plat::ClearResolveCache();
        plat::SetClock(nullptr);
        ContentFixture::TearDown();
    }

    // What a fresh start of the program leaves.
    static void Restart() {
        MessageLoop() = plat::EventLoop{};
        QGUIMenue::CloseInGameScreens();
        QDialog::MyDialog = TMyDialog{};
        QHeroCommands::DoStopSpeaking();
        Form.LBActionScripts.Clear();
        Form.LBWaypoints.Clear();
        Form.LineRunning = false;
        QSound::MusicVolume = QSound::SavedMusicVolume = 255;
        QSound::AmbienceVolume = QSound::SavedAmbienceVolume = 150;
        rm::ScriptHalt = rm::SceneChangeHalt = 0;
        rm::UpdateHaltState();
        rm::HeroHidden = rm::HeroAtDevice = false;
        rm::Items.HeldItem = -1;
    }

    // One frame of the game without its drawing; waits end within a frame or two.
    void Frame() {
        if (!Form.LineRunning && Form.LBActionScripts.Count() > 0) {
            // The tables change only by these lines (a block may hold any of them).
            const std::string& head = Form.LBActionScripts.Item(0);
            for (const char* keyword : {"SCRIPT", "HOTSPOTACTIVE", "DIALOG", "PROC", "STARTBLOCK"})
                if (head.starts_with(keyword)) tablesTouched = true;
        }
        QActionScripts::ProcessActionScripts();
        Form.DoGameAnimations();
        plat::Tick step = 5000;
        if (Form.LineRunning && Form.LBActionScripts.Count() > 0) {
            const TScriptLine head = QActionScripts::ParseScriptLine(Form.LBActionScripts.Item(0));
            if (head.Keyword == "SLEEP") step = std::max<plat::Tick>(step, head.Int(1) + 1);
        }
        clock.Advance(step);
    }
    static bool Settled() {
        return Form.LBActionScripts.Count() == 0 && !Form.LineRunning && !rm::SceneLoading;
    }
    // Plays on without input until nothing runs; false when the queue never empties.
    bool PlayOn(int limit = 4000) {
        for (int frame = 0; frame < limit && !Settled(); ++frame)
            Frame();
        return Settled();
    }

    // The sequence's starting point, played once: kept in memory for the tries, and in slot 0
    // for the F10 tries, whose restart continues from there unless F10 saved anew.
    void Prepare(const TSequence& s) {
        Restart();
        QSaveSystem::SaveSystem_ReloadProject();
        for (const std::string& line : s.Setup) {
            Form.LBActionScripts.Add(line);
            ASSERT_TRUE(PlayOn()) << "the setting up stalls at " << line;
        }
        global::GameConfig.Final = false;
        QSaveSystem::SaveSystem_CaptureState(0);
        ASSERT_TRUE(QSaveSystem::SaveSystem_WriteSlot(0));
        startSave = dir.Read("Saves/Save0.svx");
        start.emplace();
        startTables.emplace(StorageForm);
    }
    // Back at the starting point, and the sequence started.
    void Begin(const TSequence& s) {
        StorageForm = *startTables;
        start->Restore();
        start->Resume(clock);
        for (const std::string& line : s.Start)
            Form.LBActionScripts.Add(line);
    }

    // ---- The inputs, through the game window's own handlers ----

    static void PointAt(int x, int y) {
        if (auto* w = dynamic_cast<plat::HeadlessWindow*>(&gfxDisplay::GameWindow())) w->SetPointer({x, y});
    }
    void ClickAt(int x, int y, int button) {
        PointAt(x, y);
        Form.MyMouseDown(button);
        Form.MyClick(button);
        Form.MyMouseUp(button);
        clock.Advance(600); // the next click is no double click
    }
    // The cell under (x, y) given the click id, the raster made if the scene has none.
    static void Mark(int x, int y, int id) {
        if (!rm::ClickRaster.Allocated()) rm::ClickRaster.Allocate();
        rm::ClickRaster(x / 5, y / 5) = static_cast<std::uint8_t>(id);
    }
    // False when the input has nothing to act on in this scene.
    bool Give(TInput input) {
        switch (input) {
        case TInput::Esc: Form.FormKeyDown(plat::Key::Escape); break;
        case TInput::F5: Form.FormKeyDown(plat::Key::F5); break;
        case TInput::F6: Form.FormKeyDown(plat::Key::F6); break;
        case TInput::F10:
            dir.Write("Saves/Save0.svx", startSave);
            Form.FormKeyDown(plat::Key::F10);
            break;
        case TInput::SecondaryClick: {
            const TQHotSpot* spot = nullptr;
            for (int r = 1; r <= rm::HotSpotCount && !spot; ++r)
                if (rm::HotSpots[r].Active && rm::HotSpots[r].Id >= 2) spot = &rm::HotSpots[r];
            if (!spot) return false;
            Mark(700, 300, spot->Id);
            ClickAt(700, 300, 1);
            break;
        }
        case TInput::FloorClick: {
            const int x = rm::HeroX < 400 ? 700 : 100;
            Mark(x, 500, 1);
            ClickAt(x, 500, 0);
            break;
        }
        }
        return true;
    }
    // The player closes the screen the key opened; after F10 the program is started again and
    // continues from the automatic save. False when that is the sequence's starting point, from
    // which the game plays on as it did without any input.
    bool Answer(TInput input) {
        QGUIMenue::CloseInGameScreens();
        if (input == TInput::F10 && MessageLoop().Quitting()) {
            Restart();
            // Unless F10 saved anew, the automatic save holds the starting point, which is here
            // already; a load of it would only take longer.
            if (dir.Read("Saves/Save0.svx") == startSave) return false; // the untouched start, played already
            Execute("PROC_WEITERSPIELEN");
        }
        return true;
    }

    // What is wrong once the game has settled after the input; "" when nothing.
    std::string Check(const TSequence& s) {
        if (!PlayOn()) return "the queue never empties (" + Form.LBActionScripts.Item(0) + ")";
        std::string wrong;
        if (rm::EffectiveHalt != 0) wrong += " the input stays halted;";
        if (Form.IsRegularGameScene() && (rm::HeroHidden || rm::HeroY < 0)) wrong += " the hero is out of sight;";
        std::string outcome = s.Outcome();
        if (!outcome.empty() && s.CanStartAgain()) {
            for (const std::string& line : s.Start)
                Form.LBActionScripts.Add(line);
            if (!PlayOn()) return "started again, the queue never empties";
            outcome = s.Outcome();
            if (!outcome.empty()) outcome = "started again: " + outcome;
        }
        if (!outcome.empty()) wrong += " " + outcome;
        return wrong;
    }

    void Sweep(const TSequence& s) {
        Prepare(s);
        if (HasFatalFailure()) return;
        // The sequence without input, to its end; the frames in which the input is open.
        Begin(s);
        std::vector<int> open;
        int frames = 0;
        for (; frames < 6000 && !Settled(); ++frames) {
            if (rm::EffectiveHalt < 2) open.push_back(frames);
            Frame();
        }
        ASSERT_TRUE(Settled()) << s.Name << ": the sequence never ends";
        ASSERT_EQ(Check(s), "") << s.Name << " without any input";
        // Again, and in each open frame every input, each from a copy of that frame's world.
        // An input that leaves the same queue and world as one tried before ends the same way.
        Begin(s);
        std::set<std::string> tried;
        std::optional<TStorageForm> tables(StorageForm);
        tablesTouched = false;
        for (int frame = 0, next = 0; frame < frames && next < static_cast<int>(open.size()); ++frame) {
            if (open[static_cast<size_t>(next)] == frame) {
                ++next;
                if (tablesTouched) tables.emplace(StorageForm);
                tablesTouched = false;
                const TWorld here;
                // The world is copied back whole only after a try that changed it.
                bool played = false;
                for (const TInput input : Inputs) {
                    if (played) {
                        StorageForm = *tables;
                        here.Restore();
                    } else {
                        here.RestoreLight();
                    }
                    played = false;
                    here.Resume(clock);
                    const TTrace before = Trace();
                    const std::vector<std::string> lines = Unspoken(Form.LBActionScripts.Items);
                    if (!Give(input) || Trace() == before) continue; // ignored: as without it
                    played = true;
                    if (!Answer(input)) continue;
                    // Speech cut short or lines added behind: the sequence runs on whole.
                    if (input != TInput::F10 && rm::ScriptHalt == here.ScriptHalt && KeepsAll(lines)) continue;
                    if (!tried.insert(Fingerprint()).second) continue;
                    const std::string wrong = Check(s);
                    EXPECT_EQ(wrong, "") << s.Name << ": " << Name(input) << " after frame " << frame << " of "
                                         << frames;
                    if (!wrong.empty()) return; // one report per sequence
                }
                if (played) {
                    StorageForm = *tables;
                    here.Restore();
                } else {
                    here.RestoreLight();
                }
                here.Resume(clock);
                tablesTouched = false;
            }
            Frame();
        }
    }
    // The lines of a queue that are no speech.
    static std::vector<std::string> Unspoken(const std::vector<std::string>& queue) {
        std::vector<std::string> lines;
        for (const std::string& line : queue)
            if (!line.starts_with("SPEAK_") && !line.starts_with("PERSONSPEAK_")) lines.push_back(line);
        return lines;
    }
    // Whether the queue still begins with these lines, speech aside.
    static bool KeepsAll(const std::vector<std::string>& lines) {
        const std::vector<std::string> now = Unspoken(Form.LBActionScripts.Items);
        return now.size() >= lines.size() && std::equal(lines.begin(), lines.end(), now.begin());
    }
    // What decides how the game goes on after an input.
    static std::string Fingerprint() {
        std::string f = std::to_string(rm::CurrentScene) + "|" + std::to_string(rm::ScriptHalt) + "|" +
                        std::to_string(rm::SceneChangeHalt) + "|" + (rm::HeroHidden ? "h" : "v") +
                        (rm::HeroY < 0 ? "o" : "i") + (Form.LineRunning ? "r" : "w") + "|";
        for (const std::string& line : Form.LBActionScripts.Items)
            f += line + "\n";
        f += "|";
        for (const std::string& line : rm::ScriptStateList)
            f += line + "\n";
        for (const TQItem& item : rm::Items.ItemList)
            f += item.InInventory ? "1" : "0";
        return f;
    }
};

TEST_P(InterruptionSweep, NoInputInAnyFrameStrandsIt) {
    for (const TSequence& s : Sequences())
        if (s.Name == GetParam()) return Sweep(s);
    FAIL() << "no sequence " << GetParam();
}

std::vector<std::string> SequenceNames() {
    std::vector<std::string> names;
    for (const TSequence& s : Sequences())
        names.push_back(s.Name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(EverySequence, InterruptionSweep, ::testing::ValuesIn(SequenceNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (const char c : info.param)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

} // namespace
