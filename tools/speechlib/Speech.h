// The speech table and the cast: what every line of the game code's own sequences says, who
// says it, and with which voice settings. The table compiler (speechc) turns the table into
// the game's built-in speech lines; the voice generator reads the same rows. Both parse here,
// so a row means the same to both.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace speech {

// One speaker of cast.tsv: "cast <key> <voice> <pitch> <speed> <amplitude> <mouth rate>".
struct TCast {
    std::string Key, Voice;
    int Pitch = 50, Speed = 160, Amplitude = 100, Rate = 6000;
};

// A speaker rendered by several casts and mixed ("mix <key> <cast key>...").
struct TMix {
    std::string Key;
    std::vector<std::string> Members;
};

struct TCastTable {
    std::vector<TCast> Casts;
    std::vector<TMix> Mixes;
    std::vector<std::pair<std::string, std::string>> Groups; // dialog group id, cast key

    const TCast* FindCast(std::string_view key) const;
    const TMix* FindMix(std::string_view key) const;
    // The speed and mouth rate a line of the speaker gets by default: a cast's own; for a mix
    // the slowest member's speed (its lines take longest) and the first member's rate.
    // Nothing for a key that is neither.
    std::optional<TCast> Speaker(std::string_view key) const;
};

// Reads cast.tsv; each broken line adds "file:line: what" to errors and is skipped.
TCastTable ParseCastTable(std::string_view text, const std::string& file, std::vector<std::string>& errors);

// One row of speech.tsv (tab-separated: id, kind, speaker, voice, ms, rate, pause, text,
// spoken).
struct TSpeechRow {
    std::string Id;       // "<SEQUENCE>.<nn>"
    char Kind = 'S';      // 'S' SPEAK, 'T' TURNSPEAK, 'P' PERSONSPEAK
    bool Blank = false;   // "b": the subtitle is a single blank
    bool Voiced = false;  // "+v": the line names its voice file
    std::string Speaker;  // a cast or mix key
    std::string Voice;    // file name in speech\, or "NULL"
    int Ms = 0;           // as written, or D(text, speaker) when the row leaves it empty
    int Rate = 0;         // as written, or the speaker's default
    int Pause = 0;        // silence the code puts before the line (for the voice generator)
    std::string Text;     // the subtitle
    std::string Spoken;   // what the voice says when it differs from the subtitle
    int Line = 0;         // line in the file, for messages
};

// Reads speech.tsv against the cast. A broken row adds "file:line: what" to errors and is
// left out. Checked: the id's form, its sequence numbering 01, 02, ... in file order, unique
// ids, the kind, a known speaker, "NULL" on exactly the lines without "+v", file names and
// subtitles without "_" or ";" (the script-line splitter would cut them), numbers.
std::vector<TSpeechRow> ParseSpeechTable(std::string_view text, const std::string& file, const TCastTable& cast,
                                         std::vector<std::string>& errors);

// D(text, speaker): 700 + 66 ms per character of the subtitle at speed 175, scaled by
// 175 / speed, rounded up to the next 100 and kept within 1200 ... 12000 ms.
int SpeechDuration(std::string_view subtitle, int speed);

// Characters of UTF-8 text (code points), as the player reads them.
int CharacterCount(std::string_view text);

// The voice file a voiced row of a code sequence takes by default: the id in lower case with
// "." as "-", and ".ogg" (HIDE-1.07 -> hide-1-07.ogg).
std::string VoiceNameOfId(std::string_view id);

// The keyword of a kind: SPEAK, TURNSPEAK or PERSONSPEAK.
std::string_view KeywordOfKind(char kind);

} // namespace speech
