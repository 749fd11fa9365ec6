// The riddles of the lighthouse and the valley: the young woman under the jeep (riddle 5) and
// the fight that re-wires the lighthouse, the map and the coast (riddle 11). Each answers an
// event by changing its record and appending its sequence to the action queue.
#pragma once
#include <string>

// The young woman at the lighthouse (riddle 5): the next contact is the first; contacts so far.
struct TRiddle5 {
    bool FirstMeeting = true;
    int Visits = 0;
};

namespace QRiddleDecision {

inline TRiddle5 Riddle5;

void RiddleDecision5(const std::string& event);
void RiddleDecision11(const std::string& event);

// Riddle 5's greetings: the long one (she bumps her head under the bonnet) and the short one,
// and her introduction on the first contact.
void SeqLighthouseGreetingLong();
void SeqLighthouseGreetingShort();
void SeqLighthouseIntroduction();

} // namespace QRiddleDecision
