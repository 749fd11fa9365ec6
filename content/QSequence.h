// What the game code's sequences append to the action queue: plain lines, blocks that start
// in one step, and speech lines from the speech table. Everything goes behind whatever waits
// in the queue already.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace QSequence {

inline constexpr std::string_view Yellow = "SETCOMMONDIALOGCOLOR_255_255_0"; // the hero's subtitles
inline constexpr std::string_view White = "SETCOMMONDIALOGCOLOR_255_255_255"; // everyone else's

void Add(std::string_view line);
void Add(std::initializer_list<std::string_view> lines);
// Two pieces queued back to back keep the input shut across their seam: every
// "SYSTEMHALT_NONE" directly followed by "SYSTEMHALT_HIGH", from queue position from on, goes.
void JoinHalts(int from);
// "STARTBLOCK_", the lines, "ENDBLOCK_".
void Block(std::initializer_list<std::string_view> lines);
// The speech line of a speech-table row.
void Speak(std::string_view id);
// The speech lines of a sequence's rows first ... last ("R4-I", 1, 4 gives R4-I.01 to .04).
void Speak(std::string_view sequence, int first, int last);
// The speech-table row id of line n of a sequence.
std::string SpeechId(std::string_view sequence, int n);

} // namespace QSequence
