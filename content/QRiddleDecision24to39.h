// The puzzles of the excursion sites: the olivines for the souvenir seller (riddle 24), the
// geyser holes (31), the museum's opening and computer (33, 35), the salt works' gate (37) and
// the seven salt spots (39). Same mechanism as the hotel's riddles: an event changes a record
// and appends lines to the action queue.
#pragma once
#include <array>
#include <string>

// ---- The lava stone and the geyser holes ---------------------------------------------------

// The olivines and the seller (riddle 24).
struct TRiddle24 {
    bool TaskGiven = false; // the seller wants ten stones
    bool Done = false;      // the stones have been exchanged for the lava stone
    int Stones = 0;         // stones picked up
    int Refusals = 0;       // stones offered and refused
};

// The three holes on the sinter terrace (riddle 31).
struct TRiddle31 {
    bool CylinderFound = false;
    int HolesSeen = 0;                 // different holes used so far
    std::array<int, 4> HoleOrder = {}; // [1..3]: rank (1-3) in which each hole was first used
    int Geysers = 0;                   // eruptions played
};

// ---- The museum and the salt works ----------------------------------------------------------

// The museum's computer and its attendant (riddles 33 and 35) use rm::Riddle35, which the
// engine reads while it loads the archive room.

// The salt works' gate.
struct TRiddle37 {
    bool Opened = false;   // the hero has gone through
    bool Remarked = false; // the remark on the empty works has been made
};

// The seven salt spots. AnalysisDone is never set by the game (a sample can still be taken
// after the analysis, which is harmless); while it is set, every spot only refuses.
struct TRiddle39 {
    bool AnalysisDone = false;
    bool FirstSampleTaken = false;
    std::array<bool, 8> SpotTaken{}; // [1..7]
};

namespace QRiddleDecision {

// ---- The lava stone and the geyser holes ----------------------------------------------------

inline TRiddle24 Riddle24;
inline TRiddle31 Riddle31;

void RiddleDecision24(const std::string& event);
void RiddleDecision31(const std::string& event);
// The hero crouches at a hole and looks in; Order 1 gives the first recording of the
// "nothing there" line, any other the second.
void SeqLookIntoHole(int hole, int order, bool withCylinder);
// Water into a hole: the eruption, with the cylinder blown out when withCylinder.
void SeqGeyser(int hole, bool withCylinder);

// ---- The museum and the salt works ----------------------------------------------------------

inline TRiddle37 Riddle37;
inline TRiddle39 Riddle39;

// The item thrown into the museum's opening; the event is the item's number.
void RiddleDecision33(const std::string& event);
void RiddleDecision35(const std::string& event);
void RiddleDecision37(const std::string& event);
void RiddleDecision39(const std::string& event);

} // namespace QRiddleDecision
