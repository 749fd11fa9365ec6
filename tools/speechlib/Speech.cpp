/*
 * Turns two tab-separated tables into checked records: the cast of speakers, and the spoken lines
 * that refer to it. The cast is parsed first, because each speech row looks up its speaker there,
 * both to refuse unknown ones and to take a default duration and rate. Both parsers append
 * messages to the caller's list and go on with the next line, so one run reports the faults of
 * many lines. Nothing is kept between calls; the numbering and duplicate checks live in maps local
 * to one parse.
 */
#include "tools/speechlib/Speech.h"

#include "plat/number.h"
#include "plat/strings.h"
#include "plat/textfile.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace speech {

namespace {

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// Tab-separated fields; a trailing carriage return is not part of the last field.
std::vector<std::string> Fields(std::string_view line) {
    // Files with CRLF line ends would otherwise carry the carriage return into the last field and
    // fail its number or key check.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return plat::Split(line, '\t');
}

// Trimming serves this test only, so an indented "#" line is skipped too, while a row that is kept
// still has its blanks.
bool Skipped(std::string_view line) {
    const std::string_view t = plat::Trim(line);
    return t.empty() || t.front() == '#';
}

// Needs at least one character before a lower-case ".ogg". The size test comes first because
// size() - 4 would wrap around on a shorter name.
bool PlainVoiceName(std::string_view name) {
    if (name.size() < 5 || name.substr(name.size() - 4) != ".ogg") return false;
    return name.find_first_of("_; /\\") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// A number field: empty gives fallback; otherwise digits within [low, high].
bool NumberField(const std::string& text, int low, int high, std::optional<int>& out) {
    // True with out left empty means the field was blank. Callers that require a number have to
    // test out as well.
    out.reset();
    if (text.empty()) return true;
    const auto value = plat::ParseInt(text);
    if (!value || *value < low || *value > high) return false;
    out = *value;
    return true;
}

} // namespace

// The pointer leads into Casts and is valid only until that vector changes.
const TCast* TCastTable::FindCast(std::string_view key) const {
    for (const TCast& c : Casts)
        if (c.Key == key) return &c;
    return nullptr;
}

const TMix* TCastTable::FindMix(std::string_view key) const {
    for (const TMix& m : Mixes)
        if (m.Key == key) return &m;
    return nullptr;
}

// Casts are tried before mixes. A mix starts as a copy of its first member under the mix's own
// key, then takes the lowest speed: members at 160, 140 and 150 give 140. One unknown member makes
// the whole mix yield nothing.
std::optional<TCast> TCastTable::Speaker(std::string_view key) const {
    if (const TCast* c = FindCast(key)) return *c;
    const TMix* m = FindMix(key);
    if (!m || m->Members.empty()) return std::nullopt;
    std::optional<TCast> result;
    for (const std::string& member : m->Members) {
        const TCast* c = FindCast(member);
        if (!c) return std::nullopt;
        if (!result) {
            result = *c;
            result->Key = m->Key;
        } else {
            result->Speed = std::min(result->Speed, c->Speed);
        }
    }
    return result;
}

TCastTable ParseCastTable(std::string_view text, const std::string& file, std::vector<std::string>& errors) {
    TCastTable table;
    int number = 0;
    for (const std::string& line : plat::SplitLines(text)) {
        ++number;
        if (Skipped(line)) continue;
        const std::vector<std::string> f = Fields(line);
        if (f[0] == "cast") {
            std::optional<int> pitch, speed, amplitude, rate;
            // The test of each optional after its NumberField refuses an empty field, which
            // NumberField alone accepts.
            if (f.size() != 7 || f[1].empty() || f[2].empty() || !NumberField(f[3], 0, 99, pitch) || !pitch ||
                !NumberField(f[4], 80, 450, speed) || !speed || !NumberField(f[5], 0, 200, amplitude) ||
                !amplitude || !NumberField(f[6], 1, 20000, rate) || !rate) {
                errors.push_back(Where(file, number) +
                                 "a cast line is \"cast <key> <voice> <pitch 0-99> <speed 80-450> <amplitude> <rate>\"");
                continue;
            }
            if (table.FindCast(f[1]) || table.FindMix(f[1])) {
                errors.push_back(Where(file, number) + "the speaker \"" + f[1] + "\" is cast twice");
                continue;
            }
            table.Casts.push_back({f[1], f[2], *pitch, *speed, *amplitude, *rate});
        } else if (f[0] == "mix") {
            // Four fields at least, so a mix names two or more casts.
            if (f.size() < 4 || f[1].empty()) {
                errors.push_back(Where(file, number) + "a mix line is \"mix <key> <cast key> <cast key>...\"");
                continue;
            }
            table.Mixes.push_back({f[1], std::vector<std::string>(f.begin() + 2, f.end())});
        } else if (f[0] == "group") {
            // The number is parsed only as a check; the group id is stored as its text.
            if (f.size() != 3 || !plat::ParseInt(f[1])) {
                errors.push_back(Where(file, number) + "a group line is \"group <dialog group id> <cast key>\"");
                continue;
            }
            table.Groups.emplace_back(f[1], f[2]);
        } else {
            errors.push_back(Where(file, number) + "unknown line kind \"" + f[0] + "\"");
        }
    }
    // Members and group speakers can only be checked once every cast line is read.
    for (const TMix& m : table.Mixes)
        for (const std::string& member : m.Members)
            if (!table.FindCast(member)) errors.push_back(file + ": the mix \"" + m.Key + "\" names no cast \"" + member + "\"");
    // Speaker accepts casts and mixes alike, so a group using a mix with an unknown member is
    // reported here besides the mix itself.
    for (const auto& [group, key] : table.Groups)
        if (!table.Speaker(key)) errors.push_back(file + ": group " + group + " names no speaker \"" + key + "\"");
    return table;
}

// Each check that fails reports the row and drops it before it is recorded. A dropped row
// therefore does not advance its sequence: if .02 is refused for its kind, the following .03 is
// reported too, as .02 is still expected.
std::vector<TSpeechRow> ParseSpeechTable(std::string_view text, const std::string& file, const TCastTable& cast,
                                         std::vector<std::string>& errors) {
    std::vector<TSpeechRow> rows;
    std::map<std::string, int> lastNumber; // sequence -> its last line number
    std::map<std::string, int> seen;       // id -> file line
    int number = 0;
    for (const std::string& line : plat::SplitLines(text)) {
        ++number;
        if (Skipped(line)) continue;
        std::vector<std::string> f = Fields(line);
        const auto bad = [&](const std::string& what) { errors.push_back(Where(file, number) + what); };
        // A row may leave out the last field, spoken; the empty one added here keeps f[8] valid.
        if (f.size() == 8) f.emplace_back();
        if (f.size() != 9) {
            bad("a row has 9 tab-separated fields (id, kind, speaker, voice, ms, rate, pause, text, spoken), not " +
                std::to_string(f.size()));
            continue;
        }
        TSpeechRow row;
        row.Line = number;
        row.Id = f[0];

        // The last dot splits the id, so a sequence name may itself hold dots.
        const size_t dot = row.Id.rfind('.');
        const std::string sequence = dot == std::string::npos ? "" : row.Id.substr(0, dot);
        const auto nn = dot == std::string::npos ? std::nullopt : plat::ParseInt(row.Id.substr(dot + 1));
        // The number needs two characters or more: HIDE-1.07 passes, HIDE-1.7 does not.
        if (sequence.empty() || !nn || row.Id.size() - dot - 1 < 2 || *nn < 1 ||
            sequence.find_first_of("_; \t") != std::string::npos) {
            bad("the id \"" + row.Id + "\" is not <SEQUENCE>.<nn>");
            continue;
        }
        // Tested before the numbering, so a repeated id gets the message that names its earlier
        // line.
        if (auto it = seen.find(row.Id); it != seen.end()) {
            bad("the id " + row.Id + " was used on line " + std::to_string(it->second));
            continue;
        }
        // A sequence not met before starts at 0 in the map, so its first row must be 01. Each
        // sequence has its own counter, so rows of different sequences may alternate.
        const int expected = lastNumber[sequence] + 1;
        if (*nn != expected) {
            bad("the id " + row.Id + " breaks its sequence's numbering (expected ." + (expected < 10 ? "0" : "") +
                std::to_string(expected) + ")");
            continue;
        }

        std::string kind = f[1];
        // The voice suffix comes off before the blank one is looked for: "Sb+v" becomes "Sb", then
        // "S", with both flags set.
        if (kind.size() > 2 && kind.substr(kind.size() - 2) == "+v") {
            row.Voiced = true;
            kind.resize(kind.size() - 2);
        }
        if (kind == "Sb" || kind == "Pb") {
            row.Blank = true;
            kind.resize(1);
        }
        if (kind != "S" && kind != "T" && kind != "P") {
            bad("the kind \"" + f[1] + "\" is none of S, T, P, Sb, Pb (each with an optional +v)");
            continue;
        }
        row.Kind = kind[0];

        row.Speaker = f[2];
        const std::optional<TCast> speaker = cast.Speaker(row.Speaker);
        if (!speaker) {
            bad("the speaker \"" + row.Speaker + "\" is not in the cast");
            continue;
        }
        row.Voice = f[3];
        if (row.Voiced ? !PlainVoiceName(row.Voice) : row.Voice != "NULL") {
            bad(row.Voiced ? "a +v line names its voice, an .ogg file name without \"_\", \";\", blanks or paths"
                           : "a line without +v has the voice \"NULL\"");
            continue;
        }

        row.Text = f[7];
        if (row.Text.empty() || row.Text.find_first_of("_;") != std::string::npos || row.Text.find("§§") != std::string::npos) {
            bad("the subtitle is empty or holds \"_\", \";\" or \"§§\"");
            continue;
        }
        // Holds both ways: a blank kind must have exactly one space, and no other kind may have
        // it.
        if (row.Blank != (row.Text == " ")) {
            bad(row.Blank ? "a blank line (Sb, Pb) has the subtitle \" \"" : "only Sb and Pb lines are blank");
            continue;
        }
        row.Spoken = f[8];

        std::optional<int> ms, rate, pause;
        if (!NumberField(f[4], 1, 600000, ms) || !NumberField(f[5], 1, 20000, rate) ||
            !NumberField(f[6], 0, 600000, pause)) {
            bad("ms, rate and pause are empty or whole numbers (ms 1-600000, rate 1-20000, pause 0-600000)");
            continue;
        }
        // Without this, the single space would be timed like speech and come out at the 1200 ms
        // minimum.
        if (row.Blank && !ms) {
            bad("a blank line gives its duration");
            continue;
        }
        // Written values win; otherwise the speaker supplies the speed for the estimate and the
        // rate. For a mix those are the slowest speed and the first member's rate.
        row.Ms = ms ? *ms : SpeechDuration(row.Text, speaker->Speed);
        row.Rate = rate ? *rate : speaker->Rate;
        row.Pause = pause.value_or(0);

        // Recorded only now that the row has passed, and before the move below empties row.Id.
        seen[row.Id] = number;
        lastNumber[sequence] = *nn;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Counts every byte except UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as "é"
// counts once. Malformed text is not detected.
int CharacterCount(std::string_view text) {
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

int SpeechDuration(std::string_view subtitle, int speed) {
    // Keeps the division below from a zero or negative divisor; 160 is also the default speed of
    // TCast.
    if (speed <= 0) speed = 160;
    // 700 + 66 * n * 175 / speed, in whole numbers: rounded up to the next 100 exactly.
    const long long numerator = 700LL * speed + 66LL * 175 * CharacterCount(subtitle);
    // Adding the divisor less one rounds up. 20 characters at speed 160 give 343000 / 16000, a
    // little over 21, so 22 hundreds or 2200 ms.
    const long long hundreds = (numerator + 100LL * speed - 1) / (100LL * speed);
    return static_cast<int>(std::clamp(hundreds * 100, 1200LL, 12000LL));
}

std::string VoiceNameOfId(std::string_view id) {
    std::string name;
    // The cast to unsigned char matters, as tolower is undefined for the negative values a plain
    // char may hold.
    for (char c : id)
        name += c == '.' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + ".ogg";
}

// Any kind other than T and P gives SPEAK.
std::string_view KeywordOfKind(char kind) {
    return kind == 'T' ? "TURNSPEAK" : kind == 'P' ? "PERSONSPEAK" : "SPEAK";
}

} // namespace speech
