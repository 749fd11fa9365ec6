#include "content/QRiddleDecision24to39.h"

#include "content/QProcedures.h"
#include "content/QSequence.h"
#include "engine/QItems.h"
#include "plat/log.h"
#include "plat/number.h"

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
                Add(line);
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
    Add({"OBJECTWAIT_1", "SLEEP_1000", "SYSTEMHALT_NONE"});
    if (withCylinder) {
        Speak("R31-LOOK", 1, 3);
    } else {
        Speak(order == 1 ? "R31-LOOK.04" : "R31-LOOK.05");
    }
    Add("SYSTEMHALT_HIGH");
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
        r.CylinderFound = true;
        Add({"SLEEP_2000", "PLAYSFX_Fuump stereomik.ogg", "OBJECTSHOW_7", "SCRIPTHOTSPOTACTIVE_211_TRUE", "OBJECTWAIT_7"});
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

} // namespace QRiddleDecision
