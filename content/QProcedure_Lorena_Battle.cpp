#include "content/QProcedure_Lorena_Battle.h"

#include "content/QSequence.h"

#include <string_view>

namespace QProcedure_Lorena_Battle {

using namespace QSequence;

namespace {

// The henchmen's subtitle colours: Bento red, Damian blue, both light enough to read on the
// dark subtitle strip.
constexpr std::string_view Red = "SETCOMMONDIALOGCOLOR_255_100_100";
constexpr std::string_view Blue = "SETCOMMONDIALOGCOLOR_140_140_255";

void Line(int n) {
    Speak(SpeechId("B1", n));
}
void Lines(int first, int last) {
    Speak("B1", first, last);
}
// A turn of scene 66: its person, its colour, its lines.
void Turn(std::string_view person, std::string_view colour, int first, int last) {
    Add({person, colour});
    Lines(first, last);
}

void BentoFirstPose() {
    Block({"OBJECTHIDE_24", "OBJECTHIDE_25", "OBJECTSHOW_11", "OBJECTSHOW_13"});
}

} // namespace

void BattlePart1() {
    // Voices from outside, all through the woman's person of scene 13; the hero turns to each.
    Add({"SETACTUALPERSONNR_1", "TURNDIRECTION_SE", Red});
    Line(1);
    Add({"TURNDIRECTION_SW", White});
    Lines(2, 4);
    Add({"TURNDIRECTION_SE", Blue});
    Lines(5, 6);
    Add(Red);
    Lines(7, 8);
    Add({"TURNDIRECTION_SW", White});
    Line(9);
    Add({"TURNDIRECTION_SE", Red});
    Lines(10, 12);
    Add({"TURNDIRECTION_SW", White});
    Line(13);
    Add({"SLEEP_500", Yellow});
    Line(14);
    Add({"SLEEP_500", "TURNDIRECTION_NW", "SLEEP_500"});

    // He goes out.
    Add({"SYSTEMHALT_HIGH", "WALKTO_134_445", "LOOKDIRECTION_N", "WALKTO_134_425", "SYSTEMHALT_NONE", "ESCAPEPOINT_",
         "SYSTEMHALT_HIGH", "LOADSCENE_66", "LOOKDIRECTION_W", "POSITION_790_480", "WALKTO_700_480",
         "SYSTEMHALT_NONE"});

    // The henchmen and the woman.
    Turn("SETACTUALPERSONNR_1", Red, 15, 17);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_2", White, 18, 18);
    Turn("SETACTUALPERSONNR_3", Blue, 19, 19);
    Turn("SETACTUALPERSONNR_2", White, 20, 20);
    Turn("SETACTUALPERSONNR_3", Blue, 21, 21);
    Add("SLEEP_300");

    // The exchange.
    Add({Yellow, "TURNDIRECTION_SW"});
    Line(22);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_1", Red, 23, 23);
    Block({"OBJECTHIDE_11", "OBJECTHIDE_13", "OBJECTSHOW_24", "OBJECTSHOW_25", "SETACTUALPERSONNR_4"});
    Add("PERSONSPEAK_ _NULL_1600_200");
    Line(24);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_2", White, 25, 26);
    Add("SLEEP_300");
    Add(Yellow);
    Line(27);
    Add({"SYSTEMHALT_HIGH", "WALKTO_450_480", "SYSTEMHALT_NONE", "SLEEP_300"});
    Add({"SETACTUALPERSONNR_1", Red});
    BentoFirstPose();
    Line(28);
    Add({"TURNDIRECTION_SE", "PERSONSPEAK__NULL_1800_100"});
    Line(29);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_3", Blue, 30, 30);
    Add({"TURNDIRECTION_SW", "SLEEP_300", Yellow});
    Line(31);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_2", White, 32, 32);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_1", Red, 33, 34);
    Add({"TURNDIRECTION_SE", "SLEEP_300", Yellow});
    Line(35);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_1", Red, 36, 36);
    Add({"SLEEP_300", "SYSTEMHALT_HIGH", "WALKTO_450_510", "TURNDIRECTION_SE", "SYSTEMHALT_NONE", Yellow});
    Line(37);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_1", Red, 38, 38);
    Add("PERSONSPEAK_ _NULL_200_2000");
    Line(39);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_3", Blue, 40, 40);
    Add({"TURNDIRECTION_SW", "SLEEP_300"});
    Turn("SETACTUALPERSONNR_1", Red, 41, 41);
    Add("SLEEP_300");

    // She tears free; Damian's second figure with his fist raised.
    Block({"OBJECTHIDE_19", "OBJECTHIDE_20", "OBJECTHIDE_21", "OBJECTHIDE_22", "OBJECTHIDE_23", "OBJECTHIDE_14",
           "OBJECTHIDE_15", "OBJECTHIDE_16", "OBJECTHIDE_17", "OBJECTHIDE_18", "OBJECTSHOW_27"});
    Add({"OBJECTWAIT_27", "PLAYSFX_Sneakers VulcanSchwer.ogg", "SLEEP_1000"});
    Block({"OBJECTHIDE_27", "OBJECTSHOW_33", "OBJECTSHOW_28", "OBJECTSHOW_30"});
    Add("SLEEP_1000");

    // The bluff and the men's answer.
    Add(Yellow);
    Lines(42, 43);
    Add("SLEEP_1500");
    Turn("SETACTUALPERSONNR_5", Blue, 44, 44);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_1", Red, 45, 45);
    Add({"TURNDIRECTION_SE", "SLEEP_300", Yellow});
    Line(46);
    Add("SLEEP_1500");
    Turn("SETACTUALPERSONNR_1", Red, 47, 47);
    Block({"OBJECTHIDE_11", "OBJECTHIDE_13", "OBJECTSHOW_24", "OBJECTSHOW_25"});
    Add("SETACTUALPERSONNR_4");
    Lines(48, 49);
    Add("SLEEP_1000");
    BentoFirstPose();
    Add("SETACTUALPERSONNR_1");
    Line(50);
    Add("SLEEP_2000");
    Line(51);

    // The blow. Damian's head walks with his body; his in-between slot 31 is transparent, so
    // nothing stays behind where he stood.
    Block({"OBJECTHIDE_28", "OBJECTHIDE_30", "OBJECTSHOW_26"});
    Add("OBJECTMOVEWAIT_26_385_366");
    Block({"SCRIPTOBJECTPOSITION_66_28_349_328", "SCRIPTOBJECTPOSITION_66_30_418_367",
           "SCRIPTOBJECTPOSITION_66_31_418_367", "SCRIPTOBJECTPOSITION_66_32_418_367", "OBJECTHIDE_26", "OBJECTSHOW_28",
           "OBJECTSHOW_30"});
    Add({"SLEEP_300", "TURNDIRECTION_NW", "SLEEP_100"});
    Block({"OBJECTHIDE_28", "OBJECTSHOW_34"});
    Add({"OBJECTWAIT_34", "PLAYSFX_Damian Punch.ogg", "SLEEP_100"});
    Block({"HIDEPLAYER_", "OBJECTSHOW_36"});
    Add({"SLEEP_300", "PLAYSFX_Jasper Schrei.ogg"});
    Block({"OBJECTHIDE_34", "OBJECTSHOW_35"});
    Add({"SLEEP_1300", "PLAYSFX_Sneakers VulcanSchwer.ogg"});
    Turn("SETACTUALPERSONNR_5", Blue, 52, 52);
    Add("SLEEP_300");
    Turn("SETACTUALPERSONNR_1", Red, 53, 53);
}

namespace {

void B2(int first, int last) {
    Speak("B2", first, last);
}
} // namespace

void BattlePart2() {
    // Dazed: one picture fades in and out while music and ambience cross-fade.
    Add({"ESCAPEPOINT_", "SYSTEMHALT_HIGH", "SETMIXERFADERMSEC_1000", "LOADSCENE_67", "POSITION_400_-1000",
         "SLEEP_500", "OBJECTBRIGHTNESS_1_255", "SLEEP_500", "SYSTEMHALT_NONE", "SLEEP_5000", "OBJECTBRIGHTNESS_1_0",
         "SLEEP_2000"});

    // Waking up on the forecourt.
    Add({"ESCAPEPOINT_", "SYSTEMHALT_HIGH", "SETMIXERFADERMSEC_1500", "LOADSCENE_68"});
    Block({"HIDEPLAYER_", "POSITION_420_505"});
    Add({"SLEEP_1500", "SYSTEMHALT_NONE"});

    // On the ground: fourteen turns, each followed by its pause; three of them hold a silent
    // line of the speaker's after the row before it.
    struct TGroundTurn {
        bool Woman;
        int First, Last;
        int SilentAfter; // the row after which the silent line comes; 0 none
        const char* Silent;
        const char* Pause; // nullptr after the last turn
    };
    static constexpr TGroundTurn turns[] = {
        {true, 1, 1, 0, nullptr, "SLEEP_300"},
        {false, 2, 4, 0, nullptr, "SLEEP_600"},
        {true, 5, 5, 0, nullptr, "SLEEP_600"},
        {false, 6, 6, 0, nullptr, "SLEEP_400"},
        {true, 7, 9, 7, "PERSONSPEAK_ _NULL_100_2000", "SLEEP_600"},
        {false, 10, 11, 0, nullptr, "SLEEP_500"},
        {true, 12, 14, 13, "PERSONSPEAK_ _NULL_500_2000", "SLEEP_600"},
        {false, 15, 15, 0, nullptr, "SLEEP_300"},
        {true, 16, 17, 0, nullptr, "SLEEP_300"},
        {false, 18, 20, 0, nullptr, "SLEEP_500"},
        {true, 21, 21, 0, nullptr, "SLEEP_300"},
        {false, 22, 28, 22, "PERSONSPEAK_ _NULL_200_2000", "SLEEP_300"},
        {true, 29, 31, 0, nullptr, "SLEEP_300"},
        {false, 32, 34, 0, nullptr, nullptr},
    };
    for (const TGroundTurn& t : turns) {
        Add(t.Woman ? "SETACTUALPERSONNR_2" : "SETACTUALPERSONNR_1");
        Add(t.Woman ? White : Yellow);
        for (int n = t.First; n <= t.Last; ++n) {
            B2(n, n);
            if (n == t.SilentAfter) Add(t.Silent);
        }
        if (t.Pause) Add(t.Pause);
    }

    // He gets up; she stands.
    Add("PLAYSFX_Sneakers Vulcan.ogg");
    Block({"OBJECTHIDE_9", "OBJECTHIDE_10", "OBJECTHIDE_11", "OBJECTHIDE_12", "OBJECTHIDE_13", "OBJECTSHOW_26"});
    Add("OBJECTWAIT_26");
    Block({"OBJECTHIDE_26", "OBJECTSHOW_25"});
    Add("OBJECTWAIT_25");
    Block({"OBJECTHIDE_25", "SHOWPLAYER_", "LOOKDIRECTION_N"});
    Block({"OBJECTHIDE_20", "OBJECTHIDE_21", "OBJECTHIDE_22", "OBJECTHIDE_23", "OBJECTSHOW_16"});
    Add({"TURNDIRECTION_SW", "SLEEP_300"});

    // Standing: she is person 3 now, he speaks for himself.
    Add({"SETACTUALPERSONNR_3", White});
    B2(35, 36);
    Add({"SLEEP_300", Yellow});
    B2(37, 38);
    Add({"SLEEP_600", "SETACTUALPERSONNR_3", White});
    B2(39, 42);
    Add({"SLEEP_500", Yellow});
    B2(43, 48);
    Add({"SLEEP_400", "SETACTUALPERSONNR_3", White});
    B2(49, 50);
    Add({"PLAYSFX_new item.ogg", "OBJECTSHOW_24", "SLEEP_300", Yellow});
    B2(51, 51);
    // He has pocketed the flyer.
    Add({"OBJECTHIDE_24", "SPEAK_ _NULL_300_2000"});
    B2(52, 53);
    Add({"TURNDIRECTION_SE", "SETACTUALPERSONNR_3", White});
    B2(54, 54);
    Add({"SLEEP_300", "TURNDIRECTION_SW", Yellow});
    B2(55, 55);
    Add({"SLEEP_800", "SETACTUALPERSONNR_3", White});
    B2(56, 56);
    Add("PERSONSPEAK_ _NULL_800_2000");
    B2(57, 57);
    Add({"SLEEP_600", Yellow});
    B2(58, 59);
    Add("SLEEP_1300");

    // He leaves for the coastal path.
    Add({"SYSTEMHALT_HIGH", "WALKTO_795_480", "SYSTEMHALT_NONE", "ESCAPEPOINT_", "LOADSCENE_11", "SHOWPLAYER_",
         "LOOKDIRECTION_S", "POSITION_134_434", "WALKTO_134_469"});
}

} // namespace QProcedure_Lorena_Battle
