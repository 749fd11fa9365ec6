// The puzzles of the excursion sites: the olivines for the souvenir seller (riddle 24), the
// geyser holes (31), the museum's opening and computer (33, 35), the salt works' gate (37) and
// the seven salt spots (39). Same mechanism as the hotel's riddles: an event changes a record
// and appends lines to the action queue.
#pragma once
#include <array>
#include <string>

// ---- The geyser holes ------------------------------------------------------------------------

struct TRiddle31 {
    bool CylinderFound = false;
    int HolesSeen = 0;
    std::array<int, 4> HoleOrder{}; // [1..3]: the rank in which each hole was first used
    int Geysers = 0;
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
// after the analysis, which is harmless).
struct TRiddle39 {
    bool AnalysisDone = false;
    bool FirstSampleTaken = false;
    std::array<bool, 8> SpotTaken{}; // [1..7]
};

namespace QRiddleDecision {

inline TRiddle31 Riddle31;
inline TRiddle37 Riddle37;
inline TRiddle39 Riddle39;

// The item thrown into the museum's opening; the event is the item's number.
void RiddleDecision33(const std::string& event);
void RiddleDecision35(const std::string& event);
void RiddleDecision37(const std::string& event);
void RiddleDecision39(const std::string& event);

} // namespace QRiddleDecision
