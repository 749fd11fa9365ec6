#include "content/QProcedures.h"

#include "content/QProcedure_Finale.h"
#include "content/QSequence.h"
#include "content/QSpeech.h"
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

namespace {

TScreens& Screens() {
    static TScreens screens;
    return screens;
}

void Open(const std::function<void()>& screen, const char* what) {
    if (screen)
        screen();
    else
        plat::Warning(std::string("the ") + what + " is not available");
}

} // namespace

void SetScreens(TScreens screens) {
    Screens() = std::move(screens);
}

void RunProcedure(const std::string& name, const TScriptLine&) {
    if (name == "WEITERSPIELEN") ProcWeiterspielen();
    if (name == "SHOWDIALOGLADEN") ProcShowDialogLaden();
    if (name == "SHOWDIALOGSPEICHERN") ProcShowDialogSpeichern();
    if (name == "BEENDEN") ProcBeenden();
    if (name == "INTRO") ProcIntro();
    if (name == "KEYCARDTUER") ProcKeycardTuer();
    if (name == "SCHRANKTUER") ProcSchrankTuer();
    if (name == "CREDITS") ProcCredits();
    if (name == "WRITEFINAL") ProcWriteFinal();
    if (name == "WRITEACTUALSAVEGAME") ProcWriteActualSaveGame();
    if (name == "FINALE") {
        QProcedure_Finale::ProcFinalePart1();
        QProcedure_Finale::ProcFinalePart2();
        QProcedure_Finale::ProcFinalePart3();
    }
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
    for (int n = 0; n <= 9; ++n)
        QSaveSystem::ReadSaveState(n);
    Open(Screens().OpenLoadScreen, "load screen");
}

void ProcShowDialogSpeichern() {
    for (int n = 0; n <= 9; ++n)
        QSaveSystem::ReadSaveState(n);
    Open(Screens().OpenSaveScreen, "save screen");
}

void ProcBeenden() {
    Open(Screens().OpenQuitBox, "quit question");
}

namespace {

// Part a: the prologue's eleven pictures, each faded in, held and faded out.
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

// Part c: the lawyer (person 2, white) and the hero (person 1, yellow) on the beach, in turns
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
    // appends nothing for that slot.
    QSaveSystem::SaveSystem_LoadSlot(QSaveSystem::NewGameSlot);
    IntroPictures();
    // b: the beach picture.
    Add({"ESCAPEPOINT_", "SETMIXERFADERMSEC_1500", "LOADSCENE_48", "POSITION_400_-1000", "SLEEP_200",
         "SETMIXERFADERMSEC_1500", "SLEEP_1000", "OBJECTBRIGHTNESS_1_255", "SLEEP_4000", "OBJECTBRIGHTNESS_1_0",
         "SLEEP_1500"});
    IntroBeach();
    // d: the hotel at dusk.
    Add({"ESCAPEPOINT_", "SETMIXERFADERMSEC_1000", "LOADSCENE_46", "POSITION_400_-1000", "SLEEP_200",
         "SETMIXERFADERMSEC_10", "PLAYMUSIC_Hotel Indoor lang.ogg", "SLEEP_2700", "OBJECTBRIGHTNESS_1_255",
         "SLEEP_5000", "OBJECTBRIGHTNESS_1_0", "SLEEP_2000"});
    // e: the game begins at the hotel entrance; from now on continue and load are offered on
    // the title.
    Add({"ESCAPEPOINT_", "SETMIXERFADERMSEC_1500", "LOADSCENE_1", "LOOKDIRECTION_N", "POSITION_409_549",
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

void ProcCredits() {
    Add({"RESTARTTEXTSCROLL_", "SETMIXERFADERMSEC_10", "LOADSCENE_49", "POSITION_400_-1000"});
    if (!global::GameConfig.Final) return;
    Add("SLEEP_4000");
    for (int n = 1; n <= 14; ++n) {
        const std::string picture = std::to_string(n);
        Add("OBJECTBRIGHTNESS_" + picture + "_255");
        Add("SLEEP_13000");
        Add("OBJECTBRIGHTNESS_" + picture + "_0");
        Add(n < 14 ? "SLEEP_2000" : "SLEEP_6000000");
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

} // namespace QProcedures
