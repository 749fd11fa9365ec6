#include "content/QRiddleDecision24to39.h"

#include "content/QProcedures.h"
#include "content/QRiddleDecision.h"
#include "content/QSequence.h"
#include "plat/log.h"
#include "plat/number.h"
#include "engine/rm.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace QRiddleDecision {

using namespace QSequence;

// ---- The museum (riddles 33 and 35) and the salt works (riddles 37 and 39) ---------------------

namespace {

// The museum's picture scenes 69 and 70: the hero off screen, the picture faded in and out.
void LurePicture(std::string_view scene) {
    Add({"LOADSCENE_" + std::string(scene), "POSITION_400_-1000", "SLEEP_100", "OBJECTBRIGHTNESS_1_255", "SLEEP_2500",
         "OBJECTBRIGHTNESS_1_0", "SLEEP_2000", "ESCAPEPOINT_"});
}

bool ThrowableWithoutCondition(const std::string& item) {
    static constexpr std::array<std::string_view, 22> items = {"2",  "3",  "4",  "6",  "7",  "8",  "9",  "10",
                                                               "11", "12", "13", "14", "15", "16", "17", "18",
                                                               "29", "30", "31", "32", "33", "35"};
    return std::find(items.begin(), items.end(), item) != items.end();
}

// A salt spot's row: walk target, item, the crouch and rise objects and the direction.
struct TSaltSpot {
    const char *X, *Y, *Item, *Down, *Up, *Direction;
};
constexpr std::array<TSaltSpot, 8> SaltSpots = {{
    {},
    {"126", "456", "29", "13", "14", "S"},
    {"163", "457", "30", "23", "24", "S"},
    {"578", "504", "31", "23", "24", "S"},
    {"583", "352", "32", "22", "23", "S"},
    {"186", "352", "33", "22", "23", "S"},
    {"28", "322", "34", "1", "2", "N"},
    {"209", "456", "35", "1", "2", "N"},
}};
// The logged event that records the sample of spot k as taken: 10 + k.
constexpr int SampleTakenEvent = 10;

} // namespace

void RiddleDecision33(const std::string& event) {
    const bool conditional = event == "5" || event == "27" || event == "28";
    if (!conditional && !ThrowableWithoutCondition(event)) return;
    if (conditional) {
        const bool allowed = (event == "5" && Riddle8.SafeEmptied) || (event == "27" && Riddle31.CylinderFound) ||
                             (event == "28" && Riddle39.SpotTaken[6]);
        if (!allowed) {
            Speak("R33.01");
            return;
        }
    }
    Add("ITEMUNPICK_");
    TRiddle35& r = rm::Riddle35;
    if (!r.AttendantPresent) {
        Speak("R33", 2, 3);
        return;
    }
    Add("SYSTEMHALT_HIGH");
    r.LureRunning = true;
    Add({"WALKTO_577_393", "TURNDIRECTION_SW"});
    Speak("R33.04");
    Add("SPEAK_ _NULL_300_1000");
    Speak("R33.05");
    Add("ITEMHIDE_" + event);
    if (event == "2") Add("ITEMBRIGHTNESS_36_255"); // the rest of the money
    Add("TURNDIRECTION_NW");
    Block({"HIDEPLAYER_", "OBJECTSHOW_1"});
    Add({"OBJECTWAIT_1", "MAXAMBIENCESOUND_", "OBJECTSHOW_3", "OBJECTMOVEWAIT_3_520_385"});
    Block({"OBJECTHIDE_1", "OBJECTSHOW_2"});
    Add("OBJECTWAIT_2");
    Block({"OBJECTHIDE_2", "SHOWPLAYER_"});
    Add("SLEEP_3500");
    LurePicture("69");
    Add({"LOADSCENE_35", "OBJECTHIDE_1", "OBJECTSHOW_2", "POSITION_400_-1000", "SETACTUALPERSONNR_1", White});
    Speak("R33", 6, 9);
    Add({"SCRIPTRIDDLEDECISION_35_3", "SCRIPTHOTSPOTACTIVE_172_FALSE", "SCRIPTOBJECTPOSITION_35_1_-999_-999"});
    LurePicture("70");
    Add({"LOADSCENE_33", "POSITION_577_393", "LOOKDIRECTION_NW", Yellow, "SYSTEMHALT_NONE"});
}

void RiddleDecision35(const std::string& event) {
    TRiddle35& r = rm::Riddle35;
    if (event == "0") r = {false, true, false, 0, true, false};
    if (event == "1") r.AttendantPresent = false;
    if (event == "3") {
        r.LureRunning = false;
        r.AttendantPresent = false;
    }
    if (event != "2") return;
    if (r.DiskTaken) {
        Speak("R35.01");
        return;
    }
    Add({"SYSTEMHALT_HIGH", "WALKTO_204_409"});
    if (!r.DiskNoticed) {
        Speak("R35.02");
        r.DiskNoticed = true;
    }
    Add("TURNDIRECTION_N");
    Block({"HIDEPLAYER_", "OBJECTSHOW_5"});
    Add("OBJECTWAIT_5");
    if (r.AttendantPresent) {
        Block({"OBJECTHIDE_1", "OBJECTSHOW_2"});
        Add({"OBJECTWAIT_2", "SETACTUALPERSONNR_1", White});
        Speak(SpeechId("R35", 3 + r.Warnings));
        Block({"OBJECTHIDE_2", "OBJECTSHOW_3"});
        Add("OBJECTWAIT_3");
        Block({"OBJECTHIDE_3", "OBJECTSHOW_1"});
        Add(Yellow);
        r.Warnings = (r.Warnings + 1) % 3;
    } else {
        Add({"PLAYSFX_new item.ogg", "ITEMBRIGHTNESS_22_255"});
        r.DiskTaken = true;
    }
    Block({"OBJECTHIDE_5", "OBJECTSHOW_6"});
    Add("OBJECTWAIT_6");
    Block({"OBJECTHIDE_6", "SHOWPLAYER_"});
    Add("SYSTEMHALT_NONE");
    if (r.AttendantPresent && r.HintPending) {
        r.HintPending = false;
        Speak("R35", 6, 8);
    }
    if (r.DiskTaken) Speak("R35", 9, 10);
}

void RiddleDecision37(const std::string& event) {
    TRiddle37& r = Riddle37;
    if (event == "0") r = TRiddle37{};
    if (event == "1") {
        if (r.Opened)
            Speak("R37.01");
        else
            Speak("R37", 2, 3);
    }
    if (event != "2") return;
    if (r.Opened) {
        Speak("R37", 4, 5);
        return;
    }
    Add({"SYSTEMHALT_HIGH", "WALKTO_309_426"});
    if (!r.Remarked) {
        Add("TURNDIRECTION_SE");
        Speak("R37", 6, 7);
        Add("SLEEP_600");
    }
    r.Remarked = true;
    r.Opened = true;
    Add("TURNDIRECTION_NE");
    Block({"HIDEPLAYER_", "OBJECTSHOW_6"});
    Add("SLEEP_400");
    Block({"PLAYSFX_Probeentnahme.ogg", "SCRIPTOBJECTHIDE_37_4", "OBJECTSHOW_5"});
    Add({"OBJECTWAIT_6", "OBJECTWAIT_5"});
    Block({"SHOWPLAYER_", "OBJECTHIDE_6", "SCRIPTOBJECTHIDE_37_5", "SCRIPTOBJECTSHOW_37_7"});
    Add({"SLEEP_1000", "SCRIPTDELETEHOTSPOTCLICK_217", "SCRIPTADDHOTSPOTCLICK_217_WALKTO_331_376",
         "SCRIPTADDHOTSPOTCLICK_217_LOADSCENE_38", "SCRIPTADDHOTSPOTCLICK_217_LOOKDIRECTION_W",
         "SCRIPTADDHOTSPOTCLICK_217_POSITION_791_394", "SCRIPTADDHOTSPOTCLICK_217_WALKTO_658_389",
         "SYSTEMHALT_NONE", "WALKTO_331_376", "LOADSCENE_38", "LOOKDIRECTION_W", "POSITION_791_394",
         "WALKTO_658_389"});
}

void RiddleDecision39(const std::string& event) {
    TRiddle39& r = Riddle39;
    if (event == "0") r = TRiddle39{};
    const std::optional<int> number = plat::ParseInt(event);
    if (!number) plat::Warning("riddle 39: the event \"" + event + "\" is no number; it counts as 0");
    const int value = number.value_or(0);
    if (value >= 1 && value <= 7) {
        const TSaltSpot& s = SaltSpots[static_cast<std::size_t>(value)];
        QProcedures::SeqTakeSaltSample(s.X, s.Y, s.Item, r.SpotTaken[static_cast<std::size_t>(value)], s.Down, s.Up,
                                       s.Direction, r.FirstSampleTaken,
                                       "SCRIPTRIDDLEDECISION_39_" + std::to_string(SampleTakenEvent + value));
    }
    if (value > SampleTakenEvent && value <= SampleTakenEvent + 7) {
        r.SpotTaken[static_cast<std::size_t>(value - SampleTakenEvent)] = true;
        r.FirstSampleTaken = true;
    }
}

} // namespace QRiddleDecision
