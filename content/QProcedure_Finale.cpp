#include "content/QProcedure_Finale.h"

#include "content/QSequence.h"

#include <string>

namespace QProcedure_Finale {

using namespace QSequence;

namespace {

// The speech rows of the three parts, by number.
void Say1(int n) {
    Speak(SpeechId("FIN1", n));
}
void Say2(int first, int last = 0) {
    Speak("FIN2", first, last ? last : first);
}
void Say3(int first, int last = 0) {
    Speak("FIN3", first, last ? last : first);
}

// The restaurant's speakers, each after the subtitle colour of the person: Selma (1, 2) and
// Lorena (8, 9) white, Bento red, Damian blue, Elio and the three together ochre, Armando green.
void Person(int n) {
    static const char* const Colours[] = {
        "SETCOMMONDIALOGCOLOR_255_255_255", "SETCOMMONDIALOGCOLOR_255_255_255",
        "SETCOMMONDIALOGCOLOR_255_100_100", "SETCOMMONDIALOGCOLOR_140_140_255",
        "SETCOMMONDIALOGCOLOR_200_150_50",  "SETCOMMONDIALOGCOLOR_100_255_100",
        "SETCOMMONDIALOGCOLOR_200_150_50",  "SETCOMMONDIALOGCOLOR_255_255_255",
        "SETCOMMONDIALOGCOLOR_255_255_255"};
    Add(Colours[n - 1]);
    Add("SETACTUALPERSONNR_" + std::to_string(n));
}

// The close-ups: a pose change selects the person and exchanges the heads shown.
void Hero1() {
    Block({"SETACTUALPERSONNR_2", "OBJECTHIDE_10", "OBJECTHIDE_11", "OBJECTSHOW_5"});
}
void Hero2() {
    Block({"SETACTUALPERSONNR_3", "OBJECTHIDE_5", "OBJECTHIDE_6", "OBJECTSHOW_10"});
}
void Heroine1() {
    Block({"SETACTUALPERSONNR_1", "OBJECTHIDE_12", "OBJECTHIDE_13", "OBJECTSHOW_2"});
}
void Heroine2() {
    Block({"SETACTUALPERSONNR_4", "OBJECTHIDE_2", "OBJECTHIDE_3", "OBJECTSHOW_12"});
}
void Heroine3() {
    Block({"SETACTUALPERSONNR_5", "OBJECTHIDE_12", "OBJECTHIDE_13", "OBJECTSHOW_14"});
}

} // namespace

void ProcFinalePart1() {
    Add({"SYSTEMHALT_HIGH", "LOADSCENE_71", "LOOKDIRECTION_W", "POSITION_736_485", "SLEEP_100",
         "WALKTO_440_485", "LOOKDIRECTION_SW", "SLEEP_1500"});
    Say1(1);
    Add({"SLEEP_1500", White, "SETACTUALPERSONNR_1"});
    Say1(2);
    Say1(3);
    Add({"SLEEP_500", Yellow, "TURNDIRECTION_SW"});
    Say1(4);
    Add({"SLEEP_1000", "LOADSCENE_74", "POSITION_400_-1000", "SLEEP_100", "OBJECTBRIGHTNESS_1_255",
         "SLEEP_4500", "OBJECTBRIGHTNESS_1_0", "SLEEP_2000", "ESCAPEPOINT_", "SYSTEMHALT_NONE"});
}

void ProcFinalePart2() {
    Add({"SYSTEMHALT_HIGH", "LOADSCENE_72", "POSITION_250_450", "LOOKDIRECTION_SE", "SLEEP_1500"});

    // The father welcomes them; the guide has brought him the proofs.
    Person(6);
    Say2(1, 2);
    Add("SLEEP_1300");
    Say2(3, 4);
    Add("SLEEP_500");
    Person(1);
    Say2(5);
    Add({"SLEEP_500", Yellow});
    Say2(6, 8);
    Add("SLEEP_500");
    Person(6);
    Say2(9, 12);
    Add({"SLEEP_500", Yellow});
    Say2(13);
    Add("SLEEP_500");
    Person(6);
    Say2(14, 17);
    Person(3);
    Say2(18);
    Person(4);
    Say2(19);
    Add("SLEEP_900");
    Person(1);
    Say2(20, 22);
    Add({"SLEEP_500", "TURNDIRECTION_SW", Yellow});
    Say2(23, 24);
    Add({"SLEEP_800", "TURNDIRECTION_SE"});
    Person(5);
    Say2(25, 26);
    Add("SLEEP_1000");
    Person(6);
    Say2(27, 30);
    Add({"SLEEP_500", Yellow});
    Say2(31, 33);
    Add("SLEEP_500");

    // The three laugh together; the father asks his daughter to come home.
    Block({"OBJECTHIDE_11", "OBJECTHIDE_14", "OBJECTHIDE_17", "OBJECTSHOW_21"});
    Person(7);
    Say2(34);
    Block({"OBJECTSHOW_11", "OBJECTSHOW_14", "OBJECTSHOW_17", "OBJECTHIDE_21"});
    Person(6);
    Say2(35, 39);
    Add("SLEEP_500");
    Person(3);
    Say2(40, 41);
    Add({"SLEEP_700", Yellow});
    Say2(42, 43);
    Add("SLEEP_1500");
    Person(1);
    Say2(44);
    Add("TURNDIRECTION_SW");
    Say2(45);
    Add("SLEEP_500");

    // Selma takes off the wig: she and the heroine have swapped roles.
    Block({"OBJECTSHOW_30", "OBJECTHIDE_31", "OBJECTHIDE_32"});
    Add("OBJECTWAIT_30");
    Block({"OBJECTHIDE_30", "OBJECTSHOW_8"});
    Add({"SLEEP_100", Yellow});
    Say2(46, 48);
    Add("SLEEP_500");
    Person(2);
    Say2(49, 50);
    Add({"SLEEP_500", Yellow});
    Say2(51, 55);
    Add("SLEEP_500");

    // The heroine steps in at the door and comes to the table.
    Block({"OBJECTSHOW_27"});
    Add("OBJECTWAIT_27");
    Person(9);
    Say2(56);
    Add({"SLEEP_500", "TURNDIRECTION_SE"});
    Person(6);
    Say2(57, 58);
    Add("SLEEP_500");
    Block({"OBJECTHIDE_27", "OBJECTSHOW_28"});
    Add("OBJECTMOVEWAIT_28_400_430");
    Block({"OBJECTHIDE_28", "OBJECTSHOW_29"});
    Add("OBJECTWAIT_29");
    Block({"OBJECTHIDE_29", "OBJECTSHOW_6", "OBJECTSHOW_23"});
    Add({"SLEEP_1000", Yellow});
    Say2(59, 61);
    Add("SLEEP_500");
    Person(8);
    Say2(62);
    Add("SLEEP_900");
    Say2(63, 65);
    Add("SLEEP_1300");
    Say2(66);
    Add("SLEEP_500");
    Person(6);
    Say2(67);
    Add("SLEEP_500");
    Person(8);
    Say2(68);
    Add("SLEEP_500");

    // The commissioner turns round and her two policemen come in.
    Block({"OBJECTHIDE_5", "OBJECTSHOW_33"});
    Block({"OBJECTSHOW_1", "OBJECTSHOW_3"});
    Add("OBJECTMOVEWAIT_1_150_172");
    Block({"OBJECTHIDE_1", "OBJECTSHOW_2"});
    Add({"OBJECTWAIT_2", "OBJECTMOVEWAIT_3_85_200"});
    Block({"OBJECTHIDE_3", "OBJECTSHOW_4"});
    Add("OBJECTWAIT_4");
    Person(8);
    Say2(69);
    Add("SLEEP_500");
    Person(6);
    Say2(70, 72);
    Add("SLEEP_500");
    Block({"OBJECTHIDE_6", "OBJECTSHOW_7"}); // the cylinder held up
    Person(8);
    Say2(73);
    Add("SLEEP_500");
    Person(3);
    Say2(74, 76);
    Add("SLEEP_600");
    Say2(77);
    Person(4);
    Say2(78, 79);
    Person(5);
    Say2(80, 82);
    Add("SLEEP_200");
    Person(8);
    Say2(83, 85);
    Add("SLEEP_500");
    Person(5);
    Say2(86, 88);
    Add("SLEEP_500");
    Person(8);
    Say2(89);
    Add("SLEEP_800");

    // The arrest and the way out onto the terrace, as captions; the music stops meanwhile.
    Add({"LOADSCENE_75", "POSITION_400_-1000", "SLEEP_100", "OBJECTBRIGHTNESS_1_255", "SLEEP_2500",
         "PLAYMUSIC_NIX.ogg", "SLEEP_2500", "OBJECTBRIGHTNESS_1_0", "SLEEP_1000", "OBJECTBRIGHTNESS_2_255",
         "SLEEP_5500", "OBJECTBRIGHTNESS_2_0", "ESCAPEPOINT_", "SYSTEMHALT_NONE"});
}

void ProcFinalePart3() {
    Add({"SYSTEMHALT_HIGH", "LOADSCENE_73", "POSITION_400_-1000", "SLEEP_1500"});

    // The conversation: each turn names its speaker's pose, the hero in yellow, she in white.
    Add(Yellow);
    Hero1();
    Add("SLEEP_800");
    Say3(1, 2);
    Add({"SLEEP_500", White});
    Heroine1();
    Add("SLEEP_800");
    Say3(3, 5);
    Add({"SLEEP_500", Yellow, "SETACTUALPERSONNR_2"});
    Say3(6, 7);
    Hero2();
    Say3(8);
    Add({"SLEEP_1500", White, "SETACTUALPERSONNR_1"});
    Say3(9, 10);
    Block({"OBJECTHIDE_10", "OBJECTHIDE_11", "OBJECTSHOW_5"});
    Say3(11);
    Add({"SLEEP_800", Yellow, "SETACTUALPERSONNR_2"});
    Say3(12, 13);
    Add({"SLEEP_1500", White, "SETACTUALPERSONNR_1"});
    Say3(14, 15);
    Heroine2();
    Say3(16);
    Add({"SLEEP_1500", Yellow, "SETACTUALPERSONNR_2"});
    Say3(17);
    Block({"OBJECTHIDE_12", "OBJECTHIDE_13", "OBJECTSHOW_2"});
    Say3(18, 20);
    Block({"OBJECTHIDE_2", "OBJECTHIDE_3", "OBJECTSHOW_12"});
    Say3(21);
    Hero2();
    Say3(22);
    Add({"SLEEP_1500", White, "SETACTUALPERSONNR_4"});
    Say3(23, 24);
    Heroine1();
    Say3(25);
    Add({"SLEEP_300", Yellow, "SETACTUALPERSONNR_3"});
    Say3(26, 30);
    Add({"SLEEP_300", White, "SETACTUALPERSONNR_1"});
    Say3(31, 32);
    Heroine2();
    Say3(33);
    Add({"SLEEP_500", Yellow, "SETACTUALPERSONNR_3"});
    Say3(34);
    Hero1();
    Say3(35);
    Add({"SLEEP_500", White});
    Heroine3();
    Add("SLEEP_500");
    Say3(36);

    // The closing song, which carries on into the credits.
    Add({"PLAYMUSIC_Abspann Nebeltal.ogg", "SLEEP_1000"});

    Add(Yellow);
    Hero2();
    Add("SLEEP_1000");
    Say3(37, 38);
    Add({"SLEEP_1000", White, "SETACTUALPERSONNR_5"});
    // She points outside: the fog over the sea thins out and the lighthouse stands clear.
    Say3(39);
    Add({"OBJECTHIDE_1", "OBJECTSHOW_4"});
    Say3(40);
    Add(Yellow);
    Hero1();
    Add("SLEEP_500");
    Say3(41, 43);
    Add({"SLEEP_100", White, "SETACTUALPERSONNR_5"});
    Say3(44);
    Add(Yellow);
    Hero2();
    Add("SLEEP_100");
    Say3(45, 46);
    Add({"SLEEP_500", White, "SETACTUALPERSONNR_5"});
    Say3(47);
    Add({"SLEEP_100", Yellow, "SETACTUALPERSONNR_3"});
    Say3(48);
    Add({"SLEEP_100", White});
    Block({"SETACTUALPERSONNR_4", "OBJECTHIDE_14", "OBJECTHIDE_3", "OBJECTSHOW_12"});
    Say3(49, 51);

    // The fade to black while they say goodbye to the case.
    Add({"SCENEBRIGHTNESSSPEED_130", "SCENEBRIGHTNESS_0", Yellow});
    Hero1();
    Add("SLEEP_300");
    Say3(52);
    Add({"SLEEP_100", "SETVOLUMEOTHERSOUND_120", White, "SETACTUALPERSONNR_4"});
    Say3(53);
    Add({"SLEEP_100", "SETVOLUMEOTHERSOUND_100", "SETVOLUMEMUSIC_150", Yellow, "SETACTUALPERSONNR_2"});
    Say3(54, 55);
    Hero2();
    Say3(56);
    Block({"OBJECTHIDE_12", "OBJECTHIDE_13", "OBJECTSHOW_14"});
    Say3(57, 58);
    Add({"SLEEP_500", "SETVOLUMEOTHERSOUND_80", White, "SETACTUALPERSONNR_5"});
    Say3(59);
    Add(Yellow);
    Hero1();
    Add("SLEEP_300");
    Say3(60, 63);

    // The end caption over black, their voices without subtitles, then the credits.
    Add({"OBJECTSHOW_7", "SLEEP_100", "SETVOLUMEOTHERSOUND_60", White, "SETACTUALPERSONNR_5"});
    Say3(64);
    Add("SETVOLUMEOTHERSOUND_30");
    Say3(65, 66);
    Add({"SETVOLUMEMUSIC_255", "SYSTEMHALT_NONE", "PROC_WRITEFINAL", "PROC_CREDITS"});
}

} // namespace QProcedure_Finale
