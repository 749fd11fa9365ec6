#include "content/QRiddleDecisionPark.h"

#include "content/QProceduresPark.h"
#include "content/QSequence.h"
#include "engine/QItems.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/log.h"
#include "plat/number.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace QRiddleDecision {

using namespace QSequence;

namespace {

// Turns of a conversation in the speech table's order, a pause between two turns; returns the
// row after the last.
int Dialogue(std::string_view sequence, int row, std::initializer_list<std::pair<bool, int>> turns) {
    bool first = true;
    for (const auto& [hero, lines] : turns) {
        if (!first) Add("SLEEP_500");
        first = false;
        Add(hero ? Yellow : White);
        Speak(sequence, row, row + lines - 1);
        row += lines;
    }
    return row;
}

// To Elio's desk, straight from where the hero stands: a click on Elio has already brought him
// there, and the path search finds the way round the counter from anywhere else.
void ToTheDesk() {
    Add({"WALKTO_376_317", "TURNDIRECTION_SW", "SETACTUALPERSONNR_1"});
}

constexpr bool E = false, J = true; // who speaks a turn: Elio or the hero

} // namespace

void RiddleDecision6(const std::string& event) {
    TRiddle6& r = Riddle6;
    if (event == "0") r = TRiddle6{};
    if (event == "2") r.CylinderNews = true;
    // The news has been told once the map shows the holes: a logged event beside them, under
    // the halt, so that the news cannot be spent without its mark on the map.
    if (event == "3") r.CylinderNews = false;
    if (event != "1") return;
    if (r.FirstMeeting) {
        r.FirstMeeting = false;
        Add({"SYSTEMHALT_HIGH", "REDUCESOUNDS_"});
        ToTheDesk();
        Add(Yellow);
        Speak("R6-1ST", 1, 1);
        Add("SLEEP_500");
        Block({"OBJECTHIDE_2", "OBJECTSHOW_3"});
        Add({"OBJECTWAIT_3", "SYSTEMHALT_NONE"});
        Dialogue("R6-1ST", 2, {{E, 1}, {J, 2}, {E, 2}, {J, 2}, {E, 1}, {J, 1}, {E, 2}, {J, 1}, {E, 1}, {J, 1}, {E, 2}});
        Add({"SLEEP_500", Yellow, "SCRIPTHOTSPOTTEXT_138_Elio", "NORMALIZESOUNDS_", "DIALOGNOINTROANIM_1_148"});
    } else if (r.CylinderNews) {
        // He marks the geyser holes: their place on the map shows under the halt.
        Add("SYSTEMHALT_HIGH");
        ToTheDesk();
        Add({White, "REDUCESOUNDS_"});
        Block({"OBJECTHIDE_2", "OBJECTSHOW_3"});
        Add({"OBJECTWAIT_3", "SCRIPTOBJECTSHOW_10_10", "SCRIPTHOTSPOTACTIVE_83_TRUE", "SCRIPTRIDDLEDECISION_6_3",
             "SYSTEMHALT_NONE"});
        Speak("R6-NEWS", 1, 2);
        Add("SLEEP_500");
        const int row = Dialogue("R6-NEWS", 3, {{J, 3}, {E, 3}, {J, 1}, {E, 1}, {J, 5}, {E, 6}, {J, 1}, {E, 2}});
        Add({"SLEEP_500", "PLAYSFX_new item.ogg", "OBJECTSHOW_6", "SLEEP_500"});
        Dialogue("R6-NEWS", row, {{J, 2}, {E, 1}});
        Add({Yellow, "NORMALIZESOUNDS_", "DIALOGNOINTROANIM_1_148"});
    } else {
        ToTheDesk();
        Add({White, "DIALOG_1_147"});
    }
}

void RiddleDecision7(const std::string& event) {
    TRiddle7& r = Riddle7;
    TUsable_HotSpot& device = rm::Items.ItemList[23].UsableHotSpots[8];
    if (event == "0") {
        r = TRiddle7{};
        device.HotSpotNr = -1;
        device.UseText.clear();
        device.Script[0].clear();
        device.Script[1].clear();
    }
    if (event == "1" && !r.Entered) {
        Add("SLEEP_1000");
        Speak("R7-ANK.01");
        r.Entered = true;
    }
    if (event == "2") {
        if (r.Met) {
            Add({"WALKTO_275_472", "TURNDIRECTION_SE", "SETACTUALPERSONNR_1", "DIALOG_1_152"});
        } else {
            QProcedures::SeqHideoutFirstMeeting();
            QProcedures::SeqHideoutResume();
            r.Met = true;
        }
    }
    if (event == "3") {
        r.StoneDelivered = true;
        QProcedures::SeqDeliverStone();
    }
    if (event == "4") {
        if (r.Met) {
            QProcedures::SeqHideoutGreeting();
        } else {
            r.Met = true;
            QProcedures::SeqHideoutFirstMeeting();
        }
        QProcedures::SeqShowPhotoAtHideout();
    }
    if (event == "5") {
        r.SaltDelivered = true;
        QProcedures::SeqDeliverSalt();
    }
    if (event == "6") {
        r.DiskDelivered = true;
        QProcedures::SeqDeliverDisk();
    }
    if (event == "7") {
        r.CylinderDelivered = true;
        QProcedures::SeqDeliverCylinder();
    }
    if (event == "8") QProcedures::SeqHideoutNewTopics();
    if (event == "9") {
        // The switched-off device shown to her: its ninth use entry, on her hot spot.
        device.HotSpotNr = 167;
        device.UseText = "Zeige Messgerät Lorena";
        device.Script[0] = "ITEMUNPICK_";
        device.Script[1] = "SCRIPTRIDDLEDECISION_7_8";
    }
    // After a proof: the farewell once all four are there, else her list of topics again. An
    // event that is no number is no proof.
    const std::optional<int> number = plat::ParseInt(event);
    if (!number) {
        plat::Warning("riddle 7: the event \"" + event + "\" is no number; it counts as no proof");
        return;
    }
    if (*number != 3 && *number != 5 && *number != 6 && *number != 7) return;
    if (r.SaltDelivered && r.StoneDelivered && r.DiskDelivered && r.CylinderDelivered) {
        // The delivery runs into the farewell without a frame of open input between them.
        const int from = QGame2Form.LBActionScripts.Count() - 1;
        QProcedures::SeqHideoutFarewell();
        JoinHalts(from);
    } else {
        Add("DIALOGNOINTROANIM_1_153");
    }
}

void RiddleDecision21(const std::string& event) {
    TRiddle21& r = Riddle21;
    if (event == "0") r.Scene21Reached = false;
    if (event == "1") r.Scene21Reached = true;
    if (event == "2" && r.Scene21Reached) Add("DIALOGVISUAL_184_TRUE");
}

} // namespace QRiddleDecision
