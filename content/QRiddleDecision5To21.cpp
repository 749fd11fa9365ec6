#include "content/QRiddleDecision5To21.h"

#include "content/QProcedure_Lorena_Battle.h"
#include "content/QProcedures.h"
#include "content/QSequence.h"
#include "engine/rm.h"

namespace QRiddleDecision {

using namespace QSequence;

namespace {

// Her head objects 23-26 of scene 13, logged, at (x, y): beside the jeep or off screen.
void HeadsTo(std::string_view where) {
    for (const char* object : {"23", "24", "25", "26"})
        Add("SCRIPTOBJECTPOSITION_13_" + std::string(object) + "_" + std::string(where));
}

} // namespace

void SeqLighthouseGreetingLong() {
    Add({"SYSTEMHALT_HIGH", "WALKTO_256_485", "LOOKDIRECTION_SE", "SETACTUALPERSONNR_1"});
    HeadsTo("100_-300");
    Speak("R5-GL.01");
    Add("SLEEP_100");
    Block({"OBJECTHIDE_13", "OBJECTSHOW_14"});
    Add({White, "PAUSESAMPLE_"});
    Speak("R5-GL", 2, 3);
    Add("OBJECTWAIT_14");
    Block({"SCRIPTOBJECTPOSITION_13_23_311_372", "SCRIPTOBJECTPOSITION_13_24_311_372",
           "SCRIPTOBJECTPOSITION_13_25_311_372", "SCRIPTOBJECTPOSITION_13_26_311_372", "OBJECTHIDE_14",
           "OBJECTSHOW_23", "OBJECTHIDE_24", "OBJECTHIDE_25", "OBJECTSHOW_18", "OBJECTSHOW_33"});
    Add(Yellow);
    Speak("R5-GL", 4, 6);
    Add("SLEEP_500");
    Block({"OBJECTHIDE_23", "OBJECTSHOW_24"});
    Add({"SYSTEMHALT_NONE", White});
    Speak("R5-GL", 7, 8);
    Add(Yellow);
}

void SeqLighthouseGreetingShort() {
    Add({"SYSTEMHALT_HIGH", "WALKTO_256_485", "LOOKDIRECTION_SE", "SETACTUALPERSONNR_1"});
    Speak("R5-GS.01");
    Add("SLEEP_100");
    Block({"OBJECTHIDE_13", "OBJECTSHOW_15"});
    Add({White, "PAUSESAMPLE_", "OBJECTWAIT_15"});
    Block({"OBJECTHIDE_15", "OBJECTHIDE_23", "OBJECTHIDE_24", "OBJECTHIDE_25", "OBJECTSHOW_18", "OBJECTSHOW_24",
           "OBJECTSHOW_33", "SCRIPTOBJECTPOSITION_13_23_311_372", "SCRIPTOBJECTPOSITION_13_24_311_372",
           "SCRIPTOBJECTPOSITION_13_25_311_372", "SCRIPTOBJECTPOSITION_13_26_311_372"});
    Add({Yellow, "SYSTEMHALT_NONE"});
}

void SeqLighthouseIntroduction() {
    Add({"SLEEP_600", White});
    Speak("R5-IN.01");
    Add({"SLEEP_500", Yellow});
    Speak("R5-IN", 2, 3);
    Add({"SLEEP_500", White});
    Speak("R5-IN", 4, 5);
    // She has named herself and the jeep's owner: the use texts on both of them and their hot
    // spots follow, so every text names each of them alike. The first meeting is over once she is
    // named: a logged event beside her name, so that a meeting cut short is played again at the
    // next talk.
    Add({Yellow, "SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT_4_1_Zeige Foto Tjark",
         "SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT_4_2_Zeige Foto Selma", "SCRIPTHOTSPOTTEXT_125_Selma",
         "SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT_3_1_Zeige Foto Tjark",
         "SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT_23_1_Zeige Messgerät Tjark",
         "SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT_6_1_Gib Schlauch an Selma", "SCRIPTHOTSPOTTEXT_100_Tjark",
         "SCRIPTRIDDLEDECISION_5_9"});
}

void RiddleDecision5(const std::string& event) {
    TRiddle5& r = Riddle5;
    if (event == "0") r = TRiddle5{};
    if (event == "9") r.FirstMeeting = false;
    if (event != "1" && event != "2" && event != "3") return;
    Add("REDUCESOUNDS_");
    if (r.FirstMeeting) {
        SeqLighthouseGreetingLong();
        SeqLighthouseIntroduction();
    } else if (r.Visits % 2 == 1) {
        SeqLighthouseGreetingShort();
    } else {
        SeqLighthouseGreetingLong();
    }
    if (event == "2") QProcedures::ProcLorenaFotoGeben();
    if (event == "3") QProcedures::SeqGiveHose();
    Add({"NORMALIZESOUNDS_", "DIALOG_1_79"});
    ++r.Visits;
}

void RiddleDecision11(const std::string& event) {
    if (event == "0") rm::Riddle11.Fought = false;
    if (event != "1") return;
    // Set when the event runs, so the workshop stays quiet from now on, also in a game loaded
    // later (the logged event sets it again).
    rm::Riddle11.Fought = true;
    Add({"SYSTEMHALT_HIGH", "SCRIPTHOTSPOTACTIVE_125_FALSE", "SCRIPTOBJECTHIDE_13_13", "SCRIPTOBJECTSHOW_13_33",
         "SCRIPTHOTSPOTACTIVE_82_TRUE", "SCRIPTOBJECTSHOW_10_9", "SCRIPTDELETEHOTSPOTCLICK_10",
         "SCRIPTADDHOTSPOTCLICK_10_LOADSCENE_11", "SCRIPTADDHOTSPOTCLICK_10_LOOKDIRECTION_E",
         "SCRIPTADDHOTSPOTCLICK_10_POSITION_0_520", "SCRIPTADDHOTSPOTCLICK_10_WALKTO_200_520", "SYSTEMHALT_NONE"});
    QProcedure_Lorena_Battle::BattlePart1();
    QProcedure_Lorena_Battle::BattlePart2();
}

} // namespace QRiddleDecision
