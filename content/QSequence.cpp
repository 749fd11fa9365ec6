/*
 * Ends each helper in the one-line Add, which appends to the action queue's list box; speech ids
 * become script lines through QSpeech first.
 */
#include "content/QSequence.h"

#include "content/QSpeech.h"
#include "engine/qgame2.h"

#include <algorithm>
#include <cstdio>

namespace QSequence {

void Add(std::string_view line) {
    QGame2Form.LBActionScripts.Add(std::string(line));
}

void Add(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines)
        Add(line);
}

void JoinHalts(int from) {
    plat::ListBox& queue = QGame2Form.LBActionScripts;
    // Runs backwards so that a deletion shifts only entries already examined. Starting at Count()
    // - 2 keeps i + 1 in range, and fewer than two lines skip the loop.
    for (int i = queue.Count() - 2; i >= std::max(from, 0); --i)
        if (queue.Item(i) == "SYSTEMHALT_NONE" && queue.Item(i + 1) == "SYSTEMHALT_HIGH") queue.Delete(i);
}

void Block(std::initializer_list<std::string_view> lines) {
    Add("STARTBLOCK_");
    Add(lines);
    Add("ENDBLOCK_");
}

void Speak(std::string_view id) {
    Add(QSpeech::SpeechLine(id));
}

std::string SpeechId(std::string_view sequence, int n) {
    char number[16];
    std::snprintf(number, sizeof number, ".%02d", n);
    return std::string(sequence) + number;
}

void Speak(std::string_view sequence, int first, int last) {
    for (int n = first; n <= last; ++n)
        Speak(SpeechId(sequence, n));
}

} // namespace QSequence
