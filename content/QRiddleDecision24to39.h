// The puzzles of the four proofs at the excursion sites: the olivines for the souvenir seller
// (riddle 24) and the geyser holes (riddle 31), the museum and the salt works. Each riddle
// keeps its record here and answers an event by appending lines to the action queue.
#pragma once
#include <array>
#include <string>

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

} // namespace QRiddleDecision
