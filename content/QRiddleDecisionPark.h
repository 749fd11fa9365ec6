// The puzzles of the visitor centre, the park and the hut: Elio at the info desk (riddle 6),
// the woman in the hut and the four proofs brought to her (riddle 7), and the quarry's barrels
// that Elio can be asked about after the tour (riddle 21).
#pragma once
#include <string>

// Elio at the desk: the next talk is the first; he has news about the cylinder.
struct TRiddle6 {
    bool FirstMeeting = true;
    bool CylinderNews = false;
};

// The hut: the arrival remark was made; the woman has been met; each proof handed over.
struct TRiddle7 {
    bool Entered = false;
    bool Met = false;
    bool SaltDelivered = false;
    bool StoneDelivered = false;
    bool DiskDelivered = false;
    bool CylinderDelivered = false;
};

struct TRiddle21 {
    bool Scene21Reached = false;
};

namespace QRiddleDecision {

inline TRiddle6 Riddle6;
inline TRiddle7 Riddle7;
inline TRiddle21 Riddle21;

void RiddleDecision6(const std::string& event);
void RiddleDecision7(const std::string& event);
void RiddleDecision21(const std::string& event);

} // namespace QRiddleDecision
