#include "content/QSequence.h"

#include "content/QSpeech.h"
#include "engine/qgame2.h"

#include <cstdio>

namespace QSequence {

void Add(std::string_view line) {
    QGame2Form.LBActionScripts.Add(std::string(line));
}

void Add(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines)
        Add(line);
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
