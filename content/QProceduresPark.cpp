#include "content/QProceduresPark.h"

#include "content/QSequence.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace QProcedures {

using namespace QSequence;

namespace {

// One speaker's turn of a conversation: the colour line, then his or her rows, the first voiced.
struct Turn {
    bool Hero;
    int Lines;
    const char* PauseBefore; // the code's pause before the turn, or nullptr
};

// The turns, rows first ... of the speech table in order; returns the row after the last.
int Conversation(std::string_view sequence, int row, std::initializer_list<Turn> turns) {
    for (const Turn& t : turns) {
        if (t.PauseBefore) Add(t.PauseBefore);
        Add(t.Hero ? Yellow : White);
        Speak(sequence, row, row + t.Lines - 1);
        row += t.Lines;
    }
    return row;
}

// The hero lays something on her table: his stand-ins 10 and 11 of the hut, the item leaves the
// inventory and its object lies on the table for good.
void LayOnTheTable(int item, int object) {
    Block({"OBJECTSHOW_10", "HIDEPLAYER_"});
    Add("OBJECTWAIT_10");
    Add("ITEMHIDE_" + std::to_string(item));
    Add("SCRIPTOBJECTSHOW_61_" + std::to_string(object));
    Add("SLEEP_200");
    Block({"OBJECTSHOW_11", "OBJECTHIDE_10"});
    Add("OBJECTWAIT_11");
    Block({"OBJECTHIDE_11", "SHOWPLAYER_"});
    Add("SLEEP_1000");
}

void Deliver(std::string_view sequence, int item, int object) {
    SeqHideoutGreeting();
    Add({"SLEEP_500", Yellow});
    Speak(sequence, 1, 1);
    LayOnTheTable(item, object);
    Add(White);
    Speak(sequence, 2, 2);
    Add({Yellow, "NORMALIZESOUNDS_", "SYSTEMHALT_NONE"});
}

} // namespace

void ProcBesucherzentrumVerlassen() {
    // In the yard: the group gathers round the hero and Elio greets it.
    Add({"SYSTEMHALT_HIGH", "LOOKDIRECTION_W", "POSITION_675_382", "WALKTO_382_392", "TURNDIRECTION_S",
         "WALKTO_382_420", "SETACTUALPERSONNR_2", White});
    Speak("TOUR-17", 1, 1);
    Add("TURNDIRECTION_SW");
    Speak("TOUR-17", 2, 4);
    Add({"TURNDIRECTION_SE", "SLEEP_1000"});
    // The picture of the drive; the park's music starts at once and carries on into the park.
    Add({"SETMIXERFADERMSEC_1000", "LOADSCENE_53", "POSITION_400_-1000", "SETMIXERFADERMSEC_10", "SLEEP_500",
         "OBJECTBRIGHTNESS_1_255", "SLEEP_3500", "OBJECTBRIGHTNESS_1_0", "SLEEP_2000", "ESCAPEPOINT_"});
    // In the park: Elio's talk to the group.
    Add({"SETMIXERFADERMSEC_1500", "LOADSCENE_14", "SETACTUALPERSONNR_1", "POSITION_285_478", "LOOKDIRECTION_SE",
         "SLEEP_500"});
    Speak("TOUR-14", 1, 8);
    Add("LOOKDIRECTION_SW");
    Speak("TOUR-14", 9, 13);
    Add(Yellow);
    // The world after the tour. The sign's position and the guide's hiding are two lines: run
    // together, the sign's y cell would take the rest as its text and the guide would stay.
    Add({"SCRIPTHOTSPOTACTIVE_11_TRUE", "SCRIPTOBJECTSHOW_10_6", "SCRIPTHOTSPOTACTIVE_138_FALSE",
         "SCRIPTOBJECTHIDE_23_1", "SCRIPTOBJECTHIDE_23_2", "SCRIPTOBJECTHIDE_23_8",
         "SCRIPTOBJECTPOSITION_17_2_544_-1330", "SCRIPTOBJECTPOSITION_17_3_642_-348",
         "SCRIPTOBJECTPOSITION_17_4_476_-326", "SCRIPTOBJECTPOSITION_17_5_571_-348",
         "SCRIPTOBJECTPOSITION_17_6_625_-408", "SCRIPTOBJECTPOSITION_17_7_500_-378",
         "SCRIPTOBJECTPOSITION_17_10_275_-349", "SCRIPTOBJECTPOSITION_17_17_724_-368", "SCRIPTOBJECTHIDE_17_12",
         "SCRIPTHOTSPOTACTIVE_126_FALSE", "SCRIPTHOTSPOTACTIVE_127_FALSE", "SCRIPTHOTSPOTACTIVE_128_FALSE",
         "SCRIPTDELETEHOTSPOTCLICK_41", "SCRIPTADDHOTSPOTCLICK_41_WALKTO_799_400",
         "SCRIPTADDHOTSPOTCLICK_41_LOADSCENE_17", "SCRIPTADDHOTSPOTCLICK_41_LOOKDIRECTION_W",
         "SCRIPTADDHOTSPOTCLICK_41_POSITION_675_382", "SCRIPTADDHOTSPOTCLICK_41_WALKTO_352_392",
         "DIALOGVISUAL_176_FALSE", "SCRIPTRIDDLEDECISION_21_2", "SYSTEMHALT_NONE"});
}

void SeqHideoutFirstMeeting() {
    // The map's place in the park leads straight here from now on.
    Add({"SYSTEMHALT_HIGH", "WALKTO_275_472", "TURNDIRECTION_SE", "SETACTUALPERSONNR_1",
         "SCRIPTHOTSPOTACTIVE_160_TRUE", "DIALOGVISUAL_179_FALSE", "SCRIPTHOTSPOTTEXT_11_Lorenas Versteck",
         "SCRIPTDELETEHOTSPOTCLICK_11", "SCRIPTADDHOTSPOTCLICK_11_LOADSCENE_61",
         "SCRIPTADDHOTSPOTCLICK_11_LOOKDIRECTION_E", "SCRIPTADDHOTSPOTCLICK_11_POSITION_5_478",
         "SCRIPTADDHOTSPOTCLICK_11_WALKTO_75_478", "SYSTEMHALT_NONE", "REDUCESOUNDS_", Yellow});
    Speak("HIDE-1", 1, 1);
    Add(White);
    Block({"OBJECTHIDE_4", "OBJECTSHOW_5"});
    Add("OBJECTWAIT_5");
    constexpr const char* p = "SLEEP_500";
    Conversation("HIDE-1", 2,
                 {{false, 4, nullptr}, {true, 2, p},  {false, 5, p},          {true, 2, p},     {false, 5, p},
                  {true, 2, p},        {false, 4, p}, {true, 3, p},           {false, 4, "SLEEP_1000"},
                  {true, 2, nullptr},  {false, 3, p}, {true, 2, p},           {false, 3, p},    {true, 2, nullptr},
                  {false, 3, p},       {true, 2, p},  {false, 4, p},          {true, 2, p},     {false, 3, p},
                  {true, 2, p},        {false, 2, p}, {true, 1, nullptr},     {false, 2, p}});
    Add({"SLEEP_500", Yellow});
}

void SeqHideoutResume() {
    Add({"NORMALIZESOUNDS_", "DIALOGNOINTROANIM_1_153"});
}

void SeqHideoutGreeting() {
    Add({"SYSTEMHALT_HIGH", "WALKTO_275_472", "TURNDIRECTION_SE", "SETACTUALPERSONNR_1", "REDUCESOUNDS_", Yellow});
    Speak("HIDE-GR", 1, 1);
    Add(White);
    Block({"OBJECTHIDE_4", "OBJECTSHOW_5"});
    Add("OBJECTWAIT_5");
    Speak("HIDE-GR", 2, 2);
}

void SeqShowPhotoAtHideout() {
    Add({"SLEEP_500", Yellow});
    Speak("HIDE-FOTO", 1, 1);
    LayOnTheTable(4, 13);
    Add(White);
    Speak("HIDE-FOTO", 2, 4);
    Add({Yellow, "NORMALIZESOUNDS_", "SYSTEMHALT_NONE", "DIALOGNOINTROANIM_1_153"});
}

void SeqDeliverStone() {
    Deliver("DELIVER-STONE", 21, 12);
}

void SeqDeliverSalt() {
    Deliver("DELIVER-SALT", 26, 15);
}

void SeqDeliverDisk() {
    Deliver("DELIVER-DISK", 22, 14);
}

void SeqDeliverCylinder() {
    Deliver("DELIVER-CYL", 24, 16);
}

void SeqHideoutFarewell() {
    // The farewell follows a delivery that has released the input, and its only copy of the way
    // to the finale, the map's point and the automatic save comes at its end: it runs under its
    // own halt, so no key or click can empty the queue before them.
    Add({"SYSTEMHALT_HIGH", "SETACTUALPERSONNR_1", "REDUCESOUNDS_"});
    int row = 1;
    bool hero = true;
    for (int lines : {2, 3, 2, 2, 2, 3, 1, 2, 2, 2, 1}) {
        Add({hero ? Yellow : White, "SLEEP_500"});
        Speak("FAREWELL", row, row + lines - 1);
        row += lines;
        hero = !hero;
    }
    Block({"OBJECTHIDE_5", "OBJECTSHOW_6"});
    Add("OBJECTWAIT_6");
    Block({"OBJECTHIDE_6", "OBJECTSHOW_4"});
    Add({"SCRIPTHOTSPOTACTIVE_244_TRUE", "SCRIPTOBJECTSHOW_10_12", "PROC_WRITEACTUALSAVEGAME", "NORMALIZESOUNDS_",
         "SYSTEMHALT_NONE"});
}

void SeqHideoutNewTopics() {
    SeqHideoutGreeting();
    Add({"SLEEP_500", "NORMALIZESOUNDS_", "SYSTEMHALT_NONE", Yellow, "DIALOGVISUAL_198_FALSE", "DIALOGVISUAL_252_TRUE",
         "DIALOGVISUAL_253_TRUE", "DIALOGNOINTROANIM_1_192"});
}

} // namespace QProcedures
