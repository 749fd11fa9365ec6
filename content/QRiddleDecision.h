// The puzzles as small state machines: a "SCRIPTRIDDLEDECISION_<riddle>_<event>" line passes
// an event to its riddle, which changes its record and appends its answer to the action queue
// (cut scenes, speech, re-wired hot spots and item entries). The records are never saved: a
// load resets them and replays the logged events.
#pragma once
#include <string>

// The reception computer (riddle 1): which examine and talk lines hot spot 7 has, and what the
// keycard does on it.
struct TRiddle1 {
    bool ComputerNeeded = false;  // the hero knows that cards are programmed there
    bool RoomNumberKnown = false; // Lorena's room number
    bool ComputerFree = false;    // the receptionist has left
    std::string ExamineState = "A1";
    std::string TalkState = "E";
};

// The safe in Lorena's room (riddle 8). Events: "0" reset, "1" the hero tries the safe, "2" the
// old man has told the number, "3" the device has been taken out.
struct TRiddle8 {
    bool SafeEmptied = false;
    bool NumberKnown = false;
};

namespace QRiddleDecision {

inline TRiddle1 Riddle1;
inline TRiddle8 Riddle8;

// Every riddle back to its start: the reset event of each, in the fixed order.
void ResetRiddleDecisions();
// The dispatch: riddles without a handler yet, and unknown events, do nothing.
void RiddleDecision(int riddle, const std::string& event);

void RiddleDecision1(const std::string& event);
void RiddleDecision2(const std::string& event);
void RiddleDecision3(const std::string& event);
void RiddleDecision4(const std::string& event);
void RiddleDecision8(const std::string& event);

} // namespace QRiddleDecision
