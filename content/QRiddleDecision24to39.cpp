#include "content/QRiddleDecision24to39.h"

#include "content/QProcedures.h"
#include "content/QRiddleDecision.h"
#include "content/QSequence.h"
#include "engine/QItems.h"
#include "engine/rm.h"
#include "plat/log.h"
#include "plat/number.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace QRiddleDecision {

using namespace QSequence;

// ---- The lava stone and the geyser holes ----------------------------------------------------

namespace {

// Where each olivine lies (events 7-18): scene, stone object, walk target, hot spot, and the
// crouch and rise objects of its scene; the item number is the event's.
struct TStoneSpot {
    int Scene, Object, X, Y, HotSpot, Down, Up;
};
constexpr std::array<TStoneSpot, 12> StoneSpots = {{
    {26, 12, 349, 471, 191, 15, 16},
    {26, 13, 480, 462, 192, 15, 16},
    {26, 11, 680, 503, 190, 15, 16},
    {27, 14, 165, 381, 194, 18, 19},
    {27, 15, 304, 366, 195, 18, 19},
    {27, 17, 506, 363, 197, 18, 19},
    {28, 9, 401, 421, 198, 14, 15},
    {28, 11, 534, 400, 200, 14, 15},
    {28, 13, 482, 391, 202, 14, 15},
    {29, 10, 462, 186, 203, 16, 17},
    {29, 11, 369, 252, 204, 16, 17},
    {29, 14, 499, 344, 207, 16, 17},
}};
constexpr int FirstStoneEvent = 7;
constexpr int StonesAsked = 10;

// The seller's dialog offers the ten stones instead of asking how many are missing.
void TenStonesOffered() {
    Add({"DIALOGVISUAL_212_TRUE", "DIALOGVISUAL_211_FALSE"});
}

// The event's number for choosing a stone; a text that is no number counts as 0 and so
// chooses none, and it is told, since only a broken script line can send one.
int StoneEvent(const std::string& event) {
    if (const auto value = plat::ParseInt(event)) return *value;
    plat::Warning("riddle 24: the event \"" + event + "\" is no number; it counts as 0");
    return 0;
}

} // namespace

void RiddleDecision24(const std::string& event) {
    TRiddle24& r = Riddle24;
    if (event == "0") r = TRiddle24{};
    if (event == "1") r.TaskGiven = true;
    if (event == "2") {
        if (r.Done) {
            Add({"DIALOGVISUAL_211_FALSE", "DIALOGVISUAL_212_FALSE"});
        } else if (r.TaskGiven && r.Stones >= StonesAsked) {
            Add({"DIALOGVISUAL_211_FALSE", "DIALOGVISUAL_212_TRUE"});
        } else if (r.TaskGiven) {
            Add({"DIALOGVISUAL_211_TRUE", "DIALOGVISUAL_212_FALSE"});
        }
    }
    if (event == "3") {
        ++r.Refusals;
        if (r.TaskGiven && !r.Done && r.Stones >= StonesAsked) {
            Add({"WALKTO_586_365", "TURNDIRECTION_SE", "DIALOGVISUAL_212_FALSE", "DIALOG_1_189"});
        } else {
            // The hero's own give refusals, the same lines every item has.
            const auto& refusal = rm::Items.ItemList[static_cast<size_t>(FirstStoneEvent)]
                                      .GiveRefusals[static_cast<size_t>(r.Refusals % 3)];
            for (const std::string& line : refusal)
                if (!line.empty()) Add(line);
        }
    }
    if (event == "4") {
        ++r.Stones;
        if (!r.Done && r.TaskGiven && r.Stones >= StonesAsked) TenStonesOffered();
    }
    if (event == "5" && r.Stones >= StonesAsked) TenStonesOffered();
    if (event == "6") r.Done = true;
    if (event == "20") {
        if (r.Stones == 5) Speak("R24-5.01");
        if (r.Stones == StonesAsked) Speak("R24-10.01");
    }
    // The stones' own events choose by number.
    const int e = StoneEvent(event);
    if (e >= FirstStoneEvent && e < FirstStoneEvent + static_cast<int>(StoneSpots.size())) {
        const TStoneSpot& s = StoneSpots[static_cast<size_t>(e - FirstStoneEvent)];
        auto text = [](int v) { return std::to_string(v); };
        QProcedures::SeqPickUpStone(text(s.Scene), text(s.Object), text(s.X), text(s.Y), text(s.HotSpot), text(e),
                                    text(s.Down), text(s.Up));
    }
}

namespace {

struct THolePlaces {
    const char* Look;
    const char* Pour;
    const char* Column; // where the water column (object 5) and the cylinder in it (6) stand
    const char* Riding;
    const char* StepBack;
};
constexpr std::array<THolePlaces, 4> Holes = {{
    {},
    {"WALKTO_311_393", "WALKTO_309_389", "SCRIPTOBJECTPOSITION_31_5_117_37", "SCRIPTOBJECTPOSITION_31_6_307_38",
     "WALKTO_311_373"},
    {"WALKTO_426_355", "WALKTO_426_353", "SCRIPTOBJECTPOSITION_31_5_234_-2", "SCRIPTOBJECTPOSITION_31_6_423_-5",
     "WALKTO_426_335"},
    {"WALKTO_595_367", "WALKTO_597_364", "SCRIPTOBJECTPOSITION_31_5_405_10", "SCRIPTOBJECTPOSITION_31_6_593_9",
     "WALKTO_595_347"},
}};

} // namespace

void SeqLookIntoHole(int hole, int order, bool withCylinder) {
    Add({"SYSTEMHALT_HIGH", Holes[static_cast<size_t>(hole)].Look, Yellow, "SETACTUALPERSONNR_1", "TURNDIRECTION_S"});
    Block({"HIDEPLAYER_", "OBJECTSHOW_1"});
    // The hero stays hidden in his crouch while he speaks, so the input stays shut until he
    // stands again: a key between his lines would leave him hidden for good.
    Add({"OBJECTWAIT_1", "SLEEP_1000"});
    if (withCylinder) {
        Speak("R31-LOOK", 1, 3);
    } else {
        Speak(order == 1 ? "R31-LOOK.04" : "R31-LOOK.05");
    }
    Block({"OBJECTHIDE_1", "OBJECTSHOW_2"});
    Add("OBJECTWAIT_2");
    Block({"SHOWPLAYER_", "OBJECTHIDE_2"});
    Add("SYSTEMHALT_NONE");
}

void SeqGeyser(int hole, bool withCylinder) {
    TRiddle31& r = Riddle31;
    const THolePlaces& h = Holes[static_cast<size_t>(hole)];
    Add({"SYSTEMHALT_HIGH", h.Pour, h.Column, h.Riding, "TURNDIRECTION_S"});
    Block({"HIDEPLAYER_", "OBJECTSHOW_1"});
    Add("OBJECTWAIT_1");
    Block({"OBJECTHIDE_1", "OBJECTSHOW_9"});
    Add({"OBJECTWAIT_9", Yellow, withCylinder ? "PLAYSFX_geysirmit.ogg" : "PLAYSFX_geysirohne.ogg"});
    Block({"OBJECTHIDE_9", "OBJECTSHOW_11"});
    Add({"OBJECTWAIT_11", "SLEEP_3000"});
    Block({"OBJECTHIDE_11", "OBJECTSHOW_10"});
    Add("OBJECTWAIT_10");
    Block({"OBJECTHIDE_10", "OBJECTSHOW_2"});
    Add("OBJECTWAIT_2");
    Block({"SHOWPLAYER_", "OBJECTHIDE_2"});
    Add(h.StepBack);
    const bool even = r.Geysers % 2 == 0;
    if (r.Geysers == 0) {
        Speak("R31-GEYSIR.01");
        Add({"SPEAK_ _NULL_200_1000", "OBJECTSHOW_5"});
        if (withCylinder) Add("OBJECTSHOW_6");
        Add("SPEAK_ _NULL_800_1000");
        Speak("R31-GEYSIR.02");
    } else {
        Add("SLEEP_1100");
        Speak(even ? "R31-GEYSIR.03" : "R31-GEYSIR.05");
        Add({"SPEAK_ _NULL_600_1000", "OBJECTSHOW_5"});
        if (withCylinder) Add("OBJECTSHOW_6");
        Add("SPEAK_ _NULL_800_1000");
        Speak(even ? "R31-GEYSIR.04" : "R31-GEYSIR.06");
    }
    if (withCylinder) {
        // Found once it lies there to be taken: a logged event beside its hot spot, under the halt.
        Add({"SLEEP_2000", "PLAYSFX_Fuump stereomik.ogg", "OBJECTSHOW_7", "SCRIPTHOTSPOTACTIVE_211_TRUE",
             "SCRIPTRIDDLEDECISION_31_10", "OBJECTWAIT_7"});
        Block({"OBJECTHIDE_7", "SCRIPTOBJECTSHOW_31_4"});
        Add({"SLEEP_1000"});
        Speak("R31-GEYSIR.07");
        Add("SYSTEMHALT_NONE");
    } else {
        Add({"SYSTEMHALT_NONE", "SLEEP_1200"});
        Speak(even ? "R31-GEYSIR.08" : "R31-GEYSIR.09");
    }
    ++r.Geysers;
}

void RiddleDecision31(const std::string& event) {
    TRiddle31& r = Riddle31;
    if (event == "0") {
        r = TRiddle31{};
        return;
    }
    if (event == "10") {
        r.CylinderFound = true;
        return;
    }
    const auto value = plat::ParseInt(event);
    if (!value || *value < 1 || *value > 6) return;
    const bool pour = *value >= 4;
    const int h = pour ? *value - 3 : *value;
    int& order = r.HoleOrder[static_cast<size_t>(h)];
    const bool cylinders =
        !r.CylinderFound && ((r.HolesSeen == 2 && order == 0) || (r.HolesSeen == 3 && order == 3));
    if (order == 0) order = ++r.HolesSeen;
    if (pour) {
        SeqGeyser(h, cylinders);
    } else {
        SeqLookIntoHole(h, cylinders ? -1 : order, cylinders);
    }
}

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
    // The lure counts as running from a logged event under the halt, not from the throw.
    Add({"SYSTEMHALT_HIGH", "SCRIPTRIDDLEDECISION_35_5", "WALKTO_577_393", "TURNDIRECTION_SW"});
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
    // Sent by the lure and by the diskette's own sequence, each under its halt.
    if (event == "5") r.LureRunning = true;
    if (event == "4") r.DiskTaken = true;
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
        Add({"PLAYSFX_new item.ogg", "ITEMBRIGHTNESS_22_255", "SCRIPTRIDDLEDECISION_35_4"});
    }
    Block({"OBJECTHIDE_5", "OBJECTSHOW_6"});
    Add("OBJECTWAIT_6");
    Block({"OBJECTHIDE_6", "SHOWPLAYER_"});
    Add("SYSTEMHALT_NONE");
    if (r.AttendantPresent && r.HintPending) {
        r.HintPending = false;
        Speak("R35", 6, 8);
    }
    if (!r.AttendantPresent) Speak("R35", 9, 10);
}

void RiddleDecision37(const std::string& event) {
    TRiddle37& r = Riddle37;
    if (event == "0") r = TRiddle37{};
    if (event == "3") r.Opened = true;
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
    Add("TURNDIRECTION_NE");
    Block({"HIDEPLAYER_", "OBJECTSHOW_6"});
    Add("SLEEP_400");
    Block({"PLAYSFX_Probeentnahme.ogg", "SCRIPTOBJECTHIDE_37_4", "OBJECTSHOW_5"});
    Add({"OBJECTWAIT_6", "OBJECTWAIT_5"});
    Block({"SHOWPLAYER_", "OBJECTHIDE_6", "SCRIPTOBJECTHIDE_37_5", "SCRIPTOBJECTSHOW_37_7"});
    // Open once the way in is re-wired: a logged event beside it, under the halt.
    Add({"SLEEP_1000", "SCRIPTRIDDLEDECISION_37_3", "SCRIPTDELETEHOTSPOTCLICK_217", "SCRIPTADDHOTSPOTCLICK_217_WALKTO_331_376",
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
    if (value >= 1 && value <= 7 && r.AnalysisDone) {
        // Nothing in the game sets it; were it set, the hero would take no more salt.
        Speak("SALZ-FERTIG", 1, 2);
        return;
    }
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
