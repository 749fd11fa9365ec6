#include "content/QRiddleDecision.h"

#include "content/QRiddleDecision24to39.h"
#include "content/QRiddleDecision5To21.h"
#include "content/QRiddleDecisionPark.h"
#include "content/QSequence.h"
#include "content/QSpeech.h"
#include "engine/QItems.h"
#include "engine/storage.h"

#include <array>
#include <string_view>
#include <utility>

namespace QRiddleDecision {

using namespace QSequence;

namespace {

// The first row of the action table that is exactly (HOTSPOT, hot spot, verb, line).
bool ActionRowExists(std::string_view hotSpot, std::string_view verb, std::string_view line) {
    const TStringGrid& g = StorageForm.SGQActionList;
    for (int row = 0; row < g.RowCount(); ++row)
        if (g.Cell(0, row) == "HOTSPOT" && g.Cell(2, row) == verb && g.Cell(1, row) == hotSpot &&
            g.Cell(3, row) == line)
            return true;
    return false;
}

// ---- Riddle 1: the reception computer, hot spot 7; item 0 the keycard, item 5 the card
// reprogrammed for room 12. -------------------------------------------------------------

void ArmKeycardOnComputer() {
    Add({"SCRIPTITEMSUSEABLEHOTSPOTCLEAR_0_1", "SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR_0_1_7",
         "SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT_0_1_Benutze Keycard mit Computer"});
}

void ExamineLines(const std::string& state) {
    Add("SCRIPTDELETEHOTSPOTUNTERSUCHEN_7");
    if (state == "C") {
        Add("SCRIPTADDHOTSPOTUNTERSUCHEN_7_" + QSpeech::SpeechLine("R1-C.01"));
        Add("SCRIPTADDHOTSPOTUNTERSUCHEN_7_" + QSpeech::SpeechLine("R1-C.02"));
    } else {
        Add("SCRIPTADDHOTSPOTUNTERSUCHEN_7_" + QSpeech::SpeechLine("R1-A.01"));
    }
}

void TalkLines(const std::string& state) {
    Add("SCRIPTDELETEHOTSPOTREDEN_7");
    if (state == "E") {
        Add("SCRIPTADDHOTSPOTREDEN_7_" + QSpeech::SpeechLine("R1-E.01"));
    } else if (state == "B") {
        const std::string refusal = QSpeech::SpeechLine("R1-B.01");
        Add("SCRIPTADDHOTSPOTREDEN_7_" + refusal);
        ArmKeycardOnComputer();
        Add("SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_0_1_1_" + refusal);
    } else if (state == "D") {
        Add("SCRIPTADDHOTSPOTREDEN_7_" + QSpeech::SpeechLine("R1-E.01"));
        ArmKeycardOnComputer();
        Add("SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_0_1_1_SCRIPTRIDDLEDECISION_1_4");
    } else if (state == "F") {
        Add("SCRIPTADDHOTSPOTREDEN_7_SCRIPTRIDDLEDECISION_1_5");
        ArmKeycardOnComputer();
        Add("SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_0_1_1_" + QSpeech::SpeechLine("R1-C.01"));
        Add("SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_0_1_2_" + QSpeech::SpeechLine("R1-C.02"));
    }
}

// The hero at the keyboard: the stand-ins 14-16 type while person 1 of the scene carries his
// words in yellow. The halt is released only once he is shown again, so no click can leave
// him hidden.
void AtTheComputer(bool reprogram) {
    Add({"SYSTEMHALT_HIGH", "WALKTO_423_445", "TURNDIRECTION_NE"});
    if (reprogram) Add({"ITEMHIDE_0", "ITEMUNPICK_"});
    Block({"HIDEPLAYER_", "OBJECTSHOW_14"});
    if (reprogram) {
        Add("PLAYSFX_Tastatur&Maus.ogg");
    } else {
        Add({"PLAYSFX_Tastatur&MausKurz.ogg", "SLEEP_2500"});
    }
    Add({"SETACTUALPERSONNR_1", Yellow});
    const std::string_view words = reprogram ? "R1-4" : "R1-5";
    Speak(SpeechId(words, 1));
    Add("OBJECTWAIT_14");
    Block({"OBJECTHIDE_14", "OBJECTSHOW_15"});
    if (reprogram) {
        Speak(words, 2, 5);
        Add({"ITEMBRIGHTNESS_5_255", "PLAYSFX_new item.ogg"});
    } else {
        Speak(words, 2, 2);
    }
    Block({"OBJECTHIDE_15", "OBJECTSHOW_16"});
    Add({"OBJECTWAIT_16", "SLEEP_100_"});
    Block({"SHOWPLAYER_", "OBJECTHIDE_16"});
    Add({"SYSTEMHALT_NONE", "LOOKDIRECTION_SE"});
}

// ---- Riddle 4: the door of room 12, hot spot 24 of scene 8 ----------------------------

void DoorExamineLines() {
    Add("SCRIPTDELETEHOTSPOTUNTERSUCHEN_24");
    Add("SCRIPTADDHOTSPOTUNTERSUCHEN_24_" + QSpeech::SpeechLine("R4-0.01"));
    Add("SCRIPTADDHOTSPOTUNTERSUCHEN_24_" + QSpeech::SpeechLine("R4-0.02"));
}

constexpr std::string_view DoorMarker = "SLEEP_10";

} // namespace

void RiddleDecision1(const std::string& event) {
    TRiddle1& r = Riddle1;
    const std::string examine = r.ExamineState, talk = r.TalkState;
    if (event == "0") r = TRiddle1{};
    if (event == "1") {
        r.ComputerNeeded = true;
        if (r.ExamineState == "A1" && !r.RoomNumberKnown) r.ExamineState = "C";
        if (r.ExamineState == "A1" && r.RoomNumberKnown) r.ExamineState = "A2";
        if (r.TalkState == "E" && !r.ComputerFree) r.TalkState = "B";
        if (r.TalkState == "E" && r.ComputerFree && r.RoomNumberKnown) r.TalkState = "D";
        if (r.TalkState == "E" && r.ComputerFree && !r.RoomNumberKnown) r.TalkState = "F";
    }
    if (event == "2") {
        r.RoomNumberKnown = true;
        r.ExamineState = "A2";
        if (r.TalkState == "F" && r.ComputerNeeded) r.TalkState = "D";
        if (r.TalkState == "F" && !r.ComputerNeeded) r.TalkState = "E";
    }
    if (event == "3") {
        r.ComputerFree = true;
        if (r.TalkState == "E" && !r.RoomNumberKnown) r.TalkState = "F";
        if (r.TalkState == "B" && !r.RoomNumberKnown) r.TalkState = "F";
        if (r.TalkState == "B" && r.RoomNumberKnown) r.TalkState = "D";
    }
    if (event == "4") AtTheComputer(true);
    if (event == "5") AtTheComputer(false);
    if (event == "0") return;
    if (r.ExamineState != examine) ExamineLines(r.ExamineState);
    if (r.TalkState != talk) TalkLines(r.TalkState);
}

void RiddleDecision2(const std::string& event) {
    // Which group opens when the chess photo (item 4) is shown to the older man: the eighth
    // line of its use entry on him.
    std::string& dialog = rm::Items.ItemList[4].UsableHotSpots[0].Script[7];
    if (event == "0") dialog = "DIALOG_1_113";
    if (event == "1") dialog = "DIALOG_1_100";
    if (event == "2" && dialog == "DIALOG_1_113") dialog = "DIALOG_1_103";
    if (event == "3") {
        Add("SYSTEMHALT_HIGH");
        Block({"OBJECTSHOW_18", "HIDEPLAYER_"});
        Add({"OBJECTWAIT_18", "SLEEP_500"});
        Block({"OBJECTHIDE_17", "OBJECTSHOW_19"});
        Add({"OBJECTWAIT_19", "SLEEP_500"});
        Block({"OBJECTHIDE_18", "OBJECTHIDE_19", "OBJECTSHOW_20", "OBJECTSHOW_21"});
        Add({"SLEEP_1500", "SCRIPTITEMSUSEABLEHOTSPOTCLEAR_3_1", "SYSTEMHALT_NONE"});
    }
    if (event == "4" || event == "5") {
        Add("SYSTEMHALT_HIGH");
        Block({"OBJECTHIDE_20", "OBJECTHIDE_21", "SHOWPLAYER_", "OBJECTSHOW_22"});
        Add("OBJECTWAIT_22");
        Block({"HIDEPLAYER_", "OBJECTSHOW_23"});
        Add({"OBJECTWAIT_23", "SLEEP_200"});
        Block({"OBJECTHIDE_23", "OBJECTHIDE_22", "OBJECTSHOW_24", "OBJECTSHOW_25"});
        Add({"OBJECTWAIT_24", "OBJECTWAIT_25"});
        Block({"OBJECTHIDE_25", "SHOWPLAYER_", "OBJECTHIDE_24", "OBJECTSHOW_17"});
        Add("SYSTEMHALT_NONE");
    }
    if (event == "6") {
        Add("SYSTEMHALT_HIGH");
        Block({"OBJECTSHOW_28", "HIDEPLAYER_"});
        Add({"OBJECTWAIT_28", "SLEEP_500"});
        Block({"OBJECTHIDE_17", "OBJECTSHOW_19"});
        Add({"OBJECTWAIT_19", "SLEEP_500"});
        Block({"OBJECTHIDE_28", "OBJECTHIDE_19", "OBJECTSHOW_20", "OBJECTSHOW_29"});
        Add({"OBJECTWAIT_20", "OBJECTWAIT_29"});
        Block({"OBJECTHIDE_29", "OBJECTSHOW_30"});
        Block({"OBJECTHIDE_20", "SHOWPLAYER_"});
        Add("SYSTEMHALT_NONE");
    }
    if (event == "7") {
        Add("SYSTEMHALT_HIGH");
        Block({"OBJECTHIDE_20", "OBJECTHIDE_30", "SHOWPLAYER_", "OBJECTSHOW_31"});
        Add("OBJECTWAIT_31");
        Block({"HIDEPLAYER_", "OBJECTSHOW_23"});
        Add({"OBJECTWAIT_23", "SLEEP_200"});
        Block({"OBJECTHIDE_23", "OBJECTHIDE_31", "OBJECTSHOW_24", "OBJECTSHOW_32"});
        Add({"OBJECTWAIT_24", "OBJECTWAIT_32"});
        Block({"OBJECTHIDE_32", "SHOWPLAYER_", "OBJECTHIDE_24", "OBJECTSHOW_17"});
        Add({"ITEMHIDE_23", "ITEMBRIGHTNESS_25_255", "PLAYSFX_new item.ogg", "SYSTEMHALT_NONE"});
    }
}

void RiddleDecision3(const std::string& event) {
    // The way from the hotel to the map opens once; the row its re-wiring adds is the marker.
    if (event != "1" || ActionRowExists("3", "CLICK", "LOADSCENE_10")) return;
    Add({"PLAYSFX_new item.ogg", "OBJECTSHOW_10", "SLEEP_1000", "SCRIPTDELETEHOTSPOTCLICK_3",
         "SCRIPTADDHOTSPOTCLICK_3_WRITESAVESTATE_0", "SCRIPTADDHOTSPOTCLICK_3_WALKTO_397_549",
         "SCRIPTADDHOTSPOTCLICK_3_LOADSCENE_10", "SCRIPTADDHOTSPOTCLICK_3_POSITION_400_-1000"});
}

void RiddleDecision4(const std::string& event) {
    if (event == "0") DoorExamineLines();
    if (event != "1") return;
    // The marker row says that the door has been opened before.
    const bool opened = ActionRowExists("24", "UNTERSUCHEN", DoorMarker);
    Add("SYSTEMHALT_HIGH");
    if (!opened) {
        // Under the halt, so that no click can leave the marker set without the first
        // visit's changes below.
        DoorExamineLines();
        Add("SCRIPTADDHOTSPOTUNTERSUCHEN_24_" + std::string(DoorMarker));
    }
    Add("WALKTO_277_402");
    Block({"OBJECTSHOW_2", "HIDEPLAYER_"});
    Add({"SLEEP_1600", "PLAYSFX_Tür auf.ogg"});
    Block({"OBJECTHIDE_2", "OBJECTSHOW_3", "OBJECTSHOW_4"});
    Add("OBJECTWAIT_3");
    Block({"OBJECTHIDE_3", "SHOWPLAYER_"});
    Add("LOOKDIRECTION_SW");
    if (!opened) Speak("R4-X.01");
    Add({"WALKTO_167_402", "LOADSCENE_9", "POSITION_150_311", "LOOKDIRECTION_NW", "OBJECTSHOW_7",
         "PLAYSFX_Tür zu.ogg"});
    Block({"OBJECTSHOW_6", "HIDEPLAYER_"});
    Add("OBJECTWAIT_6");
    Block({"OBJECTHIDE_6", "OBJECTHIDE_7", "SHOWPLAYER_"});
    Add({"SLEEP_500", "TURNDIRECTION_S", opened ? "SLEEP_400" : "SLEEP_1200", "WALKTO_150_372", "TURNDIRECTION_SE"});
    if (opened) {
        Add("SYSTEMHALT_NONE");
        return;
    }
    // The first time, the receptionist is back at the reception.
    Add({"SCRIPTHOTSPOTACTIVE_5_TRUE", "SCRIPTOBJECTPOSITION_2_3_333_224", "SCRIPTOBJECTPOSITION_2_4_333_224",
         "SCRIPTOBJECTPOSITION_2_5_333_224", "SCRIPTOBJECTPOSITION_2_6_333_224", "SYSTEMHALT_NONE"});
    Speak("R4-I", 1, 4);
}

void RiddleDecision8(const std::string& event) {
    TRiddle8& r = Riddle8;
    if (event == "0") r = TRiddle8{};
    if (event == "2") r.NumberKnown = true;
    // The safe counts as emptied once the device is in the inventory, under the halt (see below).
    if (event == "3") r.SafeEmptied = true;
    if (event != "1") return;
    if (r.SafeEmptied) {
        Speak("R8-E.01");
        return;
    }
    if (!r.NumberKnown) {
        Speak("R8-N.01");
        return;
    }
    // The hero at the safe speaks through the scene's stand-in person. The safe is emptied by a
    // logged event beside the device entering the inventory: emptied when the event arrives, a
    // key or click between it and the halt would drop the sequence and leave an empty safe
    // without the device, for good.
    Add({"SYSTEMHALT_HIGH", "WALKTO_450_350", "TURNDIRECTION_N", "SETACTUALPERSONNR_1"});
    Speak("R8-O.01");
    Block({"HIDEPLAYER_", "OBJECTSHOW_13"});
    Add("OBJECTWAIT_13");
    Block({"OBJECTHIDE_13", "OBJECTSHOW_15"});
    Add("PERSONSPEAK_ _NULL_5500_1000");
    // After the click the safe stands open with the device inside; once it is taken, empty.
    Speak("R8-O", 2, 2);
    Block({"SCRIPTOBJECTHIDE_9_2", "SCRIPTOBJECTSHOW_9_8"});
    Speak("R8-O", 3, 6);
    Add({"SLEEP_800", "PLAYSFX_new item.ogg", "ITEMBRIGHTNESS_23_255", "SCRIPTRIDDLEDECISION_8_3",
         "SCRIPTOBJECTHIDE_9_8", "SCRIPTOBJECTSHOW_9_9"});
    Block({"OBJECTHIDE_15", "OBJECTSHOW_14"});
    Add("OBJECTWAIT_14");
    Block({"SHOWPLAYER_", "OBJECTHIDE_14"});
    Add({"SLEEP_800", "TURNDIRECTION_SW", "SYSTEMHALT_NONE"});
}

void RiddleDecision(int riddle, const std::string& event) {
    switch (riddle) {
    case 1: RiddleDecision1(event); break;
    case 2: RiddleDecision2(event); break;
    case 3: RiddleDecision3(event); break;
    case 4: RiddleDecision4(event); break;
    case 5: RiddleDecision5(event); break;
    case 6: RiddleDecision6(event); break;
    case 7: RiddleDecision7(event); break;
    case 8: RiddleDecision8(event); break;
    case 11: RiddleDecision11(event); break;
    case 21: RiddleDecision21(event); break;
    case 24: RiddleDecision24(event); break;
    case 31: RiddleDecision31(event); break;
    case 33: RiddleDecision33(event); break;
    case 35: RiddleDecision35(event); break;
    case 37: RiddleDecision37(event); break;
    case 39: RiddleDecision39(event); break;
    default: break; // riddles of later chapters
    }
}

void ResetRiddleDecisions() {
    constexpr std::array<std::pair<int, std::string_view>, 16> resets = {{
        {1, "0"}, {2, "0"}, {3, "0"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "0"},
        {11, "0"}, {21, "0"}, {24, "0"}, {33, "-1"}, {35, "0"}, {31, "0"}, {37, "0"}, {39, "0"},
    }};
    for (const auto& [riddle, event] : resets)
        RiddleDecision(riddle, std::string(event));
}

} // namespace QRiddleDecision
