#include "content/QProcedures.h"

#include "content/QContent.h"
#include "content/QProceduresPark.h"
#include "content/QProcedure_Finale.h"
#include "content/QSequence.h"
#include "content/QSpeech.h"
#include "engine/QGUILaden.h"
#include "engine/QGUISmall.h"
#include "engine/QGUISpeichern.h"
#include "engine/QItems.h"
#include "engine/qgame2.h"
#include "engine/QSaveSystem.h"
#include "engine/global.h"
#include "engine/rm.h"
#include "plat/ini.h"
#include "plat/log.h"

#include <array>
#include <string>
#include <vector>

namespace QProcedures {

using namespace QSequence;

void RunProcedure(const std::string& name, const TScriptLine& line) {
    if (name == "WEITERSPIELEN") ProcWeiterspielen();
    if (name == "SHOWDIALOGLADEN") ProcShowDialogLaden();
    if (name == "SHOWDIALOGSPEICHERN") ProcShowDialogSpeichern();
    if (name == "BEENDEN") ProcBeenden();
    if (name == "INTRO") ProcIntro();
    if (name == "KEYCARDTUER") ProcKeycardTuer();
    if (name == "SCHRANKTUER") ProcSchrankTuer();
    if (name == "LORENAFOTOGEBEN") ProcLorenaFotoGeben();
    if (name == "BESUCHERZENTRUMVERLASSEN") ProcBesucherzentrumVerlassen();
    if (name == "CREDITS") ProcCredits();
    if (name == "WRITEFINAL") ProcWriteFinal();
    if (name == "WRITEACTUALSAVEGAME") ProcWriteActualSaveGame();
    if (name == "FINALE") {
        const int from = QGame2Form.LBActionScripts.Count();
        QProcedure_Finale::ProcFinalePart1();
        QProcedure_Finale::ProcFinalePart2();
        QProcedure_Finale::ProcFinalePart3();
        // The parts run back to back: the halt is not lifted between one part's end and the
        // next one's start, where a key would otherwise find the input open for a frame or two
        // (F5 would save the half-played end sequence into the automatic slot and drop the rest).
        JoinHalts(from);
    }
    if (name == "STEINETAUSCHEN") ProcSteineTauschen();
    if (name == "EISENSTANGE") ProcEisenstange();
    if (name == "MESSGERAETSALZKOMBINATION") ProcMessgeraetSalzKombination(line.A2, line.A3);
}

void ProcWeiterspielen() {
    // Loading resets the world before it reads the slot; an empty or damaged slot 0 would
    // leave the player in a reset world with nothing to continue, so it is checked first.
    if (!QSaveSystem::SaveSystem_SlotInUse(0)) {
        ProcShowDialogLaden();
        return;
    }
    QSaveSystem::SaveSystem_LoadSlot(0);
    rm::MixerFaderMSec = 1500;
}

void ProcShowDialogLaden() {
    QGUILaden::OpenLoadScreen();
}

void ProcShowDialogSpeichern() {
    QGUISpeichern::OpenSaveScreen();
}

void ProcBeenden() {
    QGUISmall::OpenQuitBox();
}

namespace {

// The prologue's eleven pictures, each faded in, held and faded out.
void IntroPictures() {
    Add({"SYSTEMHALT_MEDIUM", "SETMIXERFADERMSEC_1000", "LOADSCENE_44", "POSITION_400_-1000", "SLEEP_1200",
         "SETMIXERFADERMSEC_10", "PLAYMUSIC_Intro-03.ogg"});
    constexpr std::array<int, 11> hold = {5000, 12000, 17000, 12000, 12000, 14000, 16000, 14000, 10000, 19000, 10000};
    for (int n = 1; n <= 11; ++n) {
        const std::string object = std::to_string(n);
        Add("OBJECTBRIGHTNESS_" + object + "_255");
        Add("SLEEP_" + std::to_string(hold[n - 1]));
        Add("OBJECTBRIGHTNESS_" + object + "_0");
        Add("SLEEP_2000");
    }
}

// The rows of a sequence in turns: a voiced row starts a turn, the rows after it up to the
// next voiced row belong to it.
std::vector<std::vector<std::string>> Turns(std::string_view sequence) {
    std::vector<std::vector<std::string>> turns;
    for (int n = 1;; ++n) {
        std::string id = SpeechId(sequence, n);
        const TSpeechEntry* line = QSpeech::FindSpeech(id);
        if (!line) break;
        if (turns.empty() || std::string_view(line->Voice) != "NULL") turns.emplace_back();
        turns.back().push_back(std::move(id));
    }
    return turns;
}

// The lawyer (person 2, white) and the hero (person 1, yellow) on the beach, in turns
// that alternate, the lawyer first. After the first turn the hero's head listens.
void IntroBeach() {
    Add({"ESCAPEPOINT_", "LOADSCENE_45", "POSITION_400_-1000", "SLEEP_2000"});
    const auto turns = Turns("INTRO-C");
    for (size_t t = 0; t < turns.size(); ++t) {
        const bool lawyer = t % 2 == 0;
        Add(lawyer ? "SETACTUALPERSONNR_2" : "SETACTUALPERSONNR_1");
        Add(lawyer ? White : Yellow);
        for (const std::string& id : turns[t])
            Speak(id);
        if (t == 0) {
            Block({"OBJECTHIDE_37", "OBJECTSHOW_39"});
            Add("SLEEP_1000");
        }
    }
    Add("SLEEP_1000");
    Block({"OBJECTHIDE_39", "OBJECTSHOW_37"});
    Add("SLEEP_2000");
}

} // namespace

void ProcIntro() {
    // Slot 10 is the new-game state; the load empties the queue (this line with it) and
    // appends nothing for that slot. Should the shipped file be missing or damaged (the save
    // system reports it), the story starts from the same state built in, not from a world
    // without the keycard and the envelope.
    using namespace QSaveSystem;
    TSaveSlot shipped;
    const bool readable = ReadSlotArchive(SlotFileName(NewGameSlot), NewGameSlot, shipped);
    SaveSystem_ReloadProject();
    ReadSaveState(NewGameSlot);
    if (!readable) SaveSystem.Slots[NewGameSlot] = StoryStartState();
    SaveSystem_ApplyState(NewGameSlot);
    IntroPictures();
    // The beach picture.
    Add({"ESCAPEPOINT_", "SETMIXERFADERMSEC_1500", "LOADSCENE_48", "POSITION_400_-1000", "SLEEP_200",
         "SETMIXERFADERMSEC_1500", "SLEEP_1000", "OBJECTBRIGHTNESS_1_255", "SLEEP_4000", "OBJECTBRIGHTNESS_1_0",
         "SLEEP_1500"});
    IntroBeach();
    // The hotel at dusk.
    Add({"ESCAPEPOINT_", "SETMIXERFADERMSEC_1000", "LOADSCENE_46", "POSITION_400_-1000", "SLEEP_200",
         "SETMIXERFADERMSEC_10", "PLAYMUSIC_Hotel Indoor lang.ogg", "SLEEP_2700", "OBJECTBRIGHTNESS_1_255",
         "SLEEP_5000", "OBJECTBRIGHTNESS_1_0", "SLEEP_2000"});
    // The game begins at the hotel entrance; from now on continue and load are offered on the
    // title. The input is shut from the last escape point until the hero stands there: Esc in
    // the picture would otherwise find no escape point left and skip the arrival, and a key
    // in the entrance would leave the hero unplaced and the halt on.
    Add({"ESCAPEPOINT_", "SYSTEMHALT_HIGH", "SETMIXERFADERMSEC_1500", "LOADSCENE_1", "LOOKDIRECTION_N", "POSITION_409_549",
         "SCRIPTHOTSPOTACTIVE_55_TRUE", "SCRIPTHOTSPOTACTIVE_88_TRUE", "SYSTEMHALT_NONE", "WALKTO_409_520",
         "TURNDIRECTION_SE", "SLEEP_800"});
    Speak("INTRO-E", 1, 4);
}

void ProcKeycardTuer() {
    Add({"ITEMUNPICK_", "SYSTEMHALT_HIGH", "WALKTO_277_402"});
    Block({"OBJECTSHOW_2", "HIDEPLAYER_"});
    Add("SLEEP_1600");
    Block({"OBJECTHIDE_2", "OBJECTSHOW_3"});
    Add("OBJECTWAIT_3");
    Block({"OBJECTHIDE_3", "SHOWPLAYER_"});
    Add({"LOOKDIRECTION_SW", "SYSTEMHALT_NONE"});
    Speak("KEYCARD", 1, 2);
}

void ProcSchrankTuer() {
    Add({"WALKTO_385_352", "LOOKDIRECTION_NE", "SYSTEMHALT_HIGH"});
    Block({"OBJECTSHOW_12", "HIDEPLAYER_"});
    Add({"SLEEP_400", "OBJECTSHOW_1", "PLAYSFX_Rollschrank zu.ogg", "OBJECTWAIT_1"});
    Block({"SHOWPLAYER_", "OBJECTHIDE_12", "SCRIPTOBJECTSHOW_9_2", "OBJECTHIDE_1"});
    Add({"SLEEP_500", "TURNDIRECTION_SE", "SCRIPTHOTSPOTACTIVE_119_FALSE", "SCRIPTDELETEHOTSPOTREDEN_120",
         "SCRIPTADDHOTSPOTREDEN_120_SCRIPTRIDDLEDECISION_8_1", "SCRIPTDELETEHOTSPOTUNTERSUCHEN_120"});
    Add("SCRIPTADDHOTSPOTUNTERSUCHEN_120_" + QSpeech::SpeechLine("SCHRANK.01"));
    Add({"SCRIPTHOTSPOTTEXT_120_Tresor", "SYSTEMHALT_NONE"});
    Speak("SCHRANK.02");
}

void ProcLorenaFotoGeben() {
    Add(Yellow);
    Speak("FOTO.01");
    Add("SYSTEMHALT_HIGH");
    Block({"OBJECTSHOW_28", "HIDEPLAYER_"});
    Add({"OBJECTWAIT_28", "SLEEP_500"});
    Block({"OBJECTHIDE_18", "OBJECTSHOW_20"});
    Add({"OBJECTWAIT_20", "SLEEP_500"});
    Block({"OBJECTHIDE_28", "OBJECTHIDE_20", "OBJECTSHOW_29", "OBJECTSHOW_22"});
    Add({"OBJECTWAIT_29", "OBJECTWAIT_22"});
    Block({"OBJECTHIDE_29", "SHOWPLAYER_"});
    Add({"SLEEP_800", "SYSTEMHALT_NONE", White});
    Speak("FOTO", 2, 5);
    Add(Yellow);
    Speak("FOTO", 6, 7);
    Add("SYSTEMHALT_HIGH");
    Block({"OBJECTHIDE_22", "OBJECTSHOW_16"});
    Add("OBJECTWAIT_16");
    Block({"HIDEPLAYER_", "OBJECTSHOW_30"});
    Add({"OBJECTWAIT_30", "SLEEP_200"});
    Block({"OBJECTHIDE_30", "OBJECTHIDE_16", "OBJECTSHOW_17", "OBJECTSHOW_31"});
    Add({"OBJECTWAIT_31", "OBJECTWAIT_17"});
    Block({"OBJECTHIDE_31", "SHOWPLAYER_", "OBJECTHIDE_17", "OBJECTSHOW_18"});
    Add({"SYSTEMHALT_NONE", White});
    Speak("FOTO.08");
    Add(Yellow);
    Speak("FOTO", 9, 10);
    Add(White);
    Speak("FOTO", 11, 12);
    Add({"SCRIPTHOTSPOTTEXT_100_Tjark Brodersen", Yellow});
    Speak("FOTO.13");
    Add(White);
    Speak("FOTO.14");
    Add({Yellow, "SCRIPTITEMSUSEABLEHOTSPOTCLEAR_4_2"});
}

void SeqGiveHose() {
    Add(Yellow);
    Speak("HOSE.01");
    // The hose leaves the bar under the halt: a click before it keeps the hose with the hero.
    // She has her hose: she no longer asks for it.
    Add({"SYSTEMHALT_HIGH", "ITEMHIDE_6", "DIALOGVISUAL_1152_FALSE"});
    Block({"OBJECTSHOW_32", "HIDEPLAYER_"});
    Add({"OBJECTWAIT_32", White});
    Speak("HOSE", 2, 3);
    Block({"OBJECTHIDE_18", "OBJECTSHOW_20"});
    Add({"OBJECTWAIT_20", "SLEEP_500"});
    Block({"OBJECTHIDE_32", "OBJECTHIDE_20", "OBJECTSHOW_29", "OBJECTSHOW_21"});
    Add({"OBJECTWAIT_21", "OBJECTWAIT_29"});
    Block({"OBJECTHIDE_29", "OBJECTHIDE_21", "SHOWPLAYER_", "OBJECTSHOW_18"});
    Add({"SYSTEMHALT_NONE", Yellow, "SCRIPTITEMSUSEABLEHOTSPOTCLEAR_6_1"});
}

void ProcCredits() {
    Add({"RESTARTTEXTSCROLL_", "SETMIXERFADERMSEC_10", "LOADSCENE_49", "POSITION_400_-1000"});
    if (!global::GameConfig.Final) return;
    Add("SLEEP_4000");
    for (int n = 1; n <= 14; ++n) {
        const std::string picture = std::to_string(n);
        Add("OBJECTBRIGHTNESS_" + picture + "_255");
        Add("SLEEP_13000");
        Add("OBJECTBRIGHTNESS_" + picture + "_0");
        // A picture faded to nothing would still be drawn, as a black box on the night sky:
        // once its fade (a second) is over it goes, within the same two seconds.
        Add({"SLEEP_1100", "OBJECTHIDE_" + picture});
        Add(n < 14 ? "SLEEP_900" : "SLEEP_6000000");
    }
    Add({"ESCAPEPOINT_", "SETMIXERFADERMSEC_10", "LOADSCENE_43", "POSITION_400_-1000"});
}

void ProcWriteFinal() {
    // A settings file that could not be written once (a read-only game folder) is not tried
    // again in this run, so the player is told only once; the mark holds in memory all the same.
    static bool writeFailed = false;
    if (!writeFailed) {
        // The settings writer keeps every other key and comment of the file as it was.
        plat::IniFile ini(global::ConfigFilePath());
        if (!ini.WriteString("SYSTEM", "FINAL", "TRUE")) {
            writeFailed = true;
            plat::Warning("the finished story is remembered only until the game ends");
        }
    }
    global::GameConfig.Final = true;
}

void ProcWriteActualSaveGame() {
    QSaveSystem::SaveSystem_CaptureState(0);
    QSaveSystem::SaveSystem_WriteSlot(0);
}

// ---- The lava stone -------------------------------------------------------------------------

void ProcSteineTauschen() {
    Add({"SYSTEMHALT_HIGH", "SCRIPTRIDDLEDECISION_24_6", "DIALOGVISUAL_212_FALSE"});
    constexpr int firstStone = 7, lastStone = 18, stonesTaken = 10;
    int taken = 0;
    for (int item = firstStone; item <= lastStone && taken < stonesTaken; ++item) {
        if (!rm::Items.ItemList[static_cast<size_t>(item)].InInventory) continue;
        Add("ITEMHIDE_" + std::to_string(item));
        ++taken;
    }
    // The hero holds out the stones, the seller takes them and drops them into his bucket;
    // then the hero fetches the lava stone from the heap.
    Block({"OBJECTSHOW_27", "HIDEPLAYER_"});
    Add({"OBJECTWAIT_27", "SLEEP_200"});
    Block({"OBJECTHIDE_22", "OBJECTSHOW_29"});
    Add({"OBJECTWAIT_29", "SLEEP_500"});
    Block({"OBJECTHIDE_27", "OBJECTHIDE_29", "OBJECTSHOW_28", "OBJECTSHOW_30"});
    Add({"OBJECTWAIT_28", "OBJECTWAIT_30"});
    Block({"OBJECTHIDE_28", "OBJECTHIDE_30", "OBJECTSHOW_22", "SHOWPLAYER_"});
    Add({"WALKTO_125_331", "TURNDIRECTION_NW"});
    Block({"OBJECTSHOW_31", "HIDEPLAYER_"});
    Add({"OBJECTWAIT_31", "ITEMBRIGHTNESS_21_255", "PLAYSFX_new item.ogg"});
    Block({"OBJECTHIDE_31", "OBJECTSHOW_32"});
    Add("OBJECTWAIT_32");
    Block({"OBJECTHIDE_32", "SHOWPLAYER_"});
    Add({"WALKTO_586_365", "TURNDIRECTION_SE", "SYSTEMHALT_NONE"});
}

void SeqPickUpStone(const std::string& scene, const std::string& object, const std::string& x, const std::string& y,
                    const std::string& hotSpot, const std::string& item, const std::string& downObject,
                    const std::string& upObject) {
    Add({"WALKTO_" + x + "_" + y, "TURNDIRECTION_S", "SYSTEMHALT_HIGH"});
    Block({"HIDEPLAYER_", "OBJECTSHOW_" + downObject});
    Add({"OBJECTWAIT_" + downObject, "SCRIPTHOTSPOTACTIVE_" + hotSpot + "_FALSE",
         "SCRIPTOBJECTPOSITION_" + scene + "_" + object + "_100_-100", "PLAYSFX_new item.ogg",
         "ITEMBRIGHTNESS_" + item + "_255"});
    Block({"OBJECTHIDE_" + downObject, "OBJECTSHOW_" + upObject});
    Add("OBJECTWAIT_" + upObject);
    Block({"OBJECTHIDE_" + upObject, "SHOWPLAYER_"});
    Add({"SCRIPTRIDDLEDECISION_24_4", "SCRIPTRIDDLEDECISION_24_20", "SYSTEMHALT_NONE"});
}

// ---- The salt works ---------------------------------------------------------------------------

namespace {

// Replaces every line of one verb of hot spot 225 with the way over the dyke into scene 41.
void SandWayLines(std::string_view verb, bool walkToDyke) {
    const std::string add = "SCRIPTADDHOTSPOT" + std::string(verb) + "_225_";
    Add("SCRIPTDELETEHOTSPOT" + std::string(verb) + "_225");
    if (walkToDyke) Add(add + "WALKTO_373_258");
    for (std::string_view l : {"LOADSCENE_41", "LOOKDIRECTION_W", "POSITION_791_352", "WALKTO_680_352"})
        Add(add + std::string(l));
}

void Probe(std::string_view sound) {
    Block({"HIDEPLAYER_", "OBJECTSHOW_25"});
    Add({"SLEEP_800", "PLAYSFX_" + std::string(sound), "OBJECTWAIT_25"});
    Block({"OBJECTHIDE_25", "SHOWPLAYER_"});
}

} // namespace

void ProcEisenstange() {
    Add({"SYSTEMHALT_HIGH", "ITEMUNPICK_"});
    SandWayLines("REDEN", false);
    SandWayLines("UNTERSUCHEN", true);
    Add("SCRIPTHOTSPOTMENUNONE_225");
    SandWayLines("CLICK", true);
    Add({"WALKTO_476_333", "TURNDIRECTION_SW"});
    Speak("STANGE.01");
    Add("SLEEP_500");
    Probe("Stange Sandnass1.ogg");
    Add({"SLEEP_500", "WALKTO_436_333", "SLEEP_500"});
    Probe("Stange Sandnass2.ogg");
    Add({"SLEEP_500", "WALKTO_396_333", "SLEEP_500"});
    Probe("Stange Sand2.ogg");
    Add("TURNDIRECTION_SW");
    Speak("STANGE.02");
    Add({"SLEEP_500", "WALKTO_385_333", "WALKTO_373_258", "LOADSCENE_41", "LOOKDIRECTION_W", "POSITION_791_352",
         "WALKTO_680_352", "SYSTEMHALT_NONE"});
}

void ProcMessgeraetSalzKombination(const std::string& Item, const std::string& Sample) {
    // Only the three states of the device measure; for any other item the halt below would
    // never be released.
    if (Item != "23" && Item != "25" && Item != "26") return;
    Add({"SYSTEMHALT_HIGH", "ITEMUNPICK_"});
    if (Item == "23") {
        Add({"TURNDIRECTION_SE", "SHOWPLAYERPROBENGERAET_", "SLEEP_1000", "PLAYSFX_Knopfdruck.ogg", "SLEEP_2000",
             "PLAYSFX_Knopfdruck.ogg", "SLEEP_500", "PLAYSFX_Knopfdruck.ogg", "SLEEP_1500", "HIDEPLAYERPROBENGERAET_"});
        // The way to Tjark opens while the input is still halted, so a click during the
        // remark cannot lose it.
        Add({"DIALOGVISUAL_198_TRUE", "SCRIPTRIDDLEDECISION_7_9", "SYSTEMHALT_NONE"});
        Speak("MESS-23", 1, 2);
        return;
    }
    if (Item == "26") {
        Add("SYSTEMHALT_NONE");
        Speak("MESS-26", 1, 2);
        return;
    }
    Speak("MESS-25.01");
    Add({"TURNDIRECTION_SE", "SLEEP_500", "SHOWPLAYERPROBENGERAET_", "SLEEP_1000", "PLAYSFX_Knopfdruck.ogg",
         "SLEEP_2500"});
    if (Sample == "34") {
        Add({"PLAYSFX_Bestätigt.ogg", "SLEEP_1500", "HIDEPLAYERPROBENGERAET_"});
        Speak("MESS-OK", 1, 2);
        Add({"ITEMHIDE_25", "ITEMHIDE_34", "ITEMBRIGHTNESS_26_255", "DIALOGVISUAL_198_FALSE", "PLAYSFX_new item.ogg",
             "SYSTEMHALT_NONE"});
        return;
    }
    Add({"PLAYSFX_Fehlerprobe.ogg", "SLEEP_1500", "HIDEPLAYERPROBENGERAET_", "SYSTEMHALT_NONE"});
    if (Sample == "29" || Sample == "31" || Sample == "33") Speak("MESS-FALSCH.01");
    if (Sample == "30" || Sample == "32" || Sample == "35") Speak("MESS-NICHTS.01");
}

void SeqTakeSaltSample(const std::string& X, const std::string& Y, const std::string& Item, bool SpotTaken,
                       const std::string& DownObject, const std::string& UpObject, const std::string& Direction,
                       bool FirstSampleTaken, const std::string& TakenEvent) {
    if (SpotTaken) {
        Speak("SALZ-REF.01");
        return;
    }
    Add({"SYSTEMHALT_HIGH", "WALKTO_" + X + "_" + Y});
    if (!FirstSampleTaken) Speak("SALZ-1.01");
    Add("TURNDIRECTION_" + Direction);
    Block({"HIDEPLAYER_", "OBJECTSHOW_" + DownObject});
    Add({"OBJECTWAIT_" + DownObject, "PLAYSFX_new item.ogg", "ITEMBRIGHTNESS_" + Item + "_255", TakenEvent});
    Block({"OBJECTHIDE_" + DownObject, "OBJECTSHOW_" + UpObject});
    Add("OBJECTWAIT_" + UpObject);
    Block({"OBJECTHIDE_" + UpObject, "SHOWPLAYER_"});
    Add("SYSTEMHALT_NONE");
}

} // namespace QProcedures
