// Reading the casting, the pronunciation list and the four text sources of speech into turns.
#include "tools/voicegen/Sources.h"

#include "plat/number.h"
#include "plat/strings.h"
#include "plat/textfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace voicegen {

namespace {

// Reads tables and scripts into turns, each a voiced line with the unvoiced lines that follow it
// in the same file. Casting comes first: MakeCasting fills the casts that ParsePersons checks its
// rules against, and ReadHosts supplies the scenes and persons by which ReadScript finds who
// speaks. ReadHotSpots and ReadDialogTable check their own layout and hand script lines to
// ReadScript. Faulty entries are recorded as errors and skipped, so one pass can report many.
// Pronunciation stands apart and is applied to spoken text, not to subtitles.
std::vector<std::string> Fields(const std::string& line, char separator) {
    return plat::Split(line, separator);
}

// Blank lines count as comments, and a "#" may be indented.
bool Comment(std::string_view line) {
    const std::string_view t = plat::Trim(line);
    return t.empty() || t.front() == '#';
}

std::string At(const std::string& file, int line) {
    return file + ":" + std::to_string(line);
}

bool Blank(std::string_view text) {
    return plat::Trim(text).empty();
}

// A SPEAK, TURNSPEAK or PERSONSPEAK line: keyword, subtitle, voice, ms and rate.
struct SpeechCommand {
    bool Person = false;
    std::string Text, Voice;
    int Ms = 0;
};

bool IsSpeech(std::string_view line) {
    return plat::StartsWith(line, "SPEAK_") || plat::StartsWith(line, "TURNSPEAK_") ||
           plat::StartsWith(line, "PERSONSPEAK_");
}

// Splits at each "_" and wants exactly five parts: "SPEAK_Hallo!_hs012k1.ogg_1500_8" gives the
// text "Hallo!", the voice "hs012k1.ogg" and 1500 ms. One "_" in the subtitle would make six parts
// and shift the fields, so the count is checked first. Whether the voice name is usable is left to
// the caller.
std::optional<SpeechCommand> ParseSpeech(std::string_view line, std::string* error) {
    const std::vector<std::string> parts = plat::Split(line, '_');
    if (parts.size() != 5) {
        *error =
            "a speech line needs subtitle, voice, ms and rate, separated by \"_\" (neither the subtitle nor "
            "the voice may hold \"_\")";
        return std::nullopt;
    }
    SpeechCommand c;
    c.Person = parts[0] == "PERSONSPEAK";
    c.Text = parts[1];
    c.Voice = parts[2];
    const std::optional<int> ms = plat::ParseInt(parts[3]);
    if (!ms || *ms <= 0) {
        *error = "the duration \"" + parts[3] + "\" is no number of milliseconds";
        return std::nullopt;
    }
    if (!plat::ParseInt(parts[4])) {
        *error = "the mouth rate \"" + parts[4] + "\" is no number";
        return std::nullopt;
    }
    c.Ms = *ms;
    return c;
}

// A speech line with an empty voice or "NULL" has no file of its own; it is spoken in the file of
// the turn before it.
bool Voiced(const std::string& voice) {
    return !voice.empty() && voice != "NULL";
}

// Lines that take no time between two speech lines keep them in one turn.
bool Instant(std::string_view line) {
    return plat::StartsWith(line, "SETCOMMONDIALOGCOLOR_") || plat::StartsWith(line, "SETACTUALPERSONNR_");
}

} // namespace

// ---- casting ---------------------------------------------------------------------------------

const Cast* Casting::Find(const std::string& key) const {
    const auto it = Casts.find(key);
    return it == Casts.end() ? nullptr : &it->second;
}

// Returns the key of the cast for a person of a scene, or an empty string when there is none.
// Within a pass the first matching rule wins. With "* Wirt A" listed before "12 Wirt B", a Wirt in
// scene 12 is B and in scene 5 is A. When no rule matches, a person whose name is itself a cast
// key gets that cast.
std::string Casting::PersonCast(int scene, const std::string& name) const {
    for (int pass = 0; pass < 2; ++pass)
        for (const PersonRule& r : Persons) {
            // Rules for the scene first, then the general ones.
            if ((pass == 0) != (r.Scene != 0) || (r.Scene != 0 && r.Scene != scene)) continue;
            if (r.Prefix ? plat::StartsWith(name, r.Name) : name == r.Name) return r.CastKey;
        }
    return Find(name) ? name : std::string();
}

// Mixes are entered after the plain casts, so a mix with the key of a cast replaces it. The voice
// values of a mix are only fillers, since its members do the speaking. Groups whose name is no
// number are left out.
Casting MakeCasting(const speech::TCastTable& table) {
    Casting casting;
    for (const speech::TCast& c : table.Casts)
        casting.Casts[c.Key] = {c.Key, c.Voice, c.Pitch, c.Speed, c.Amplitude, c.Rate, {}};
    for (const speech::TMix& m : table.Mixes)
        casting.Casts[m.Key] = {m.Key, "", 50, 160, 100, 8000, m.Members};
    for (const auto& [group, key] : table.Groups)
        if (const std::optional<int> g = plat::ParseInt(group)) casting.Groups[*g] = key;
    return casting;
}

// Needs the casts in place already, because a rule naming an unknown cast is refused. Rules are
// kept in file order, which PersonCast relies on.
void ParsePersons(std::string_view text, const std::string& file, Casting& casting,
                  std::vector<std::string>& errors) {
    const std::vector<std::string> lines = plat::SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Comment(lines[i])) continue;
        const std::vector<std::string> f = Fields(lines[i], '\t');
        // "*" becomes scene 0, the mark for rules that hold in each scene; a written 0 means the
        // same.
        const std::optional<int> scene = f[0] == "*" ? std::optional<int>(0) : plat::ParseInt(f[0]);
        if (f.size() != 3 || !scene || *scene < 0 || f[1].empty() || !casting.Find(f[2])) {
            errors.push_back(At(file, static_cast<int>(i) + 1) +
                             ": expected <scene or *> TAB <person name> TAB <a cast of cast.tsv>");
            continue;
        }
        PersonRule r{*scene, f[1], false, f[2]};
        // A closing "*" asks for names that begin with the rest: "Wache*" fits "Wache 2". A name
        // of "*" alone leaves an empty prefix, which fits every person.
        if (plat::EndsWith(r.Name, "*")) {
            r.Prefix = true;
            r.Name.pop_back();
        }
        casting.Persons.push_back(r);
    }
}

// ---- pronunciation ---------------------------------------------------------------------------

Pronunciation ParsePronunciation(std::string_view text, const std::string& file,
                                 std::vector<std::string>& errors) {
    Pronunciation p;
    const std::vector<std::string> lines = plat::SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Comment(lines[i])) continue;
        const std::vector<std::string> f = Fields(lines[i], '\t');
        if (f.size() < 2 || f.size() > 3 || f[0].empty() || f[1].empty() ||
            (f.size() == 3 && f[2] != "prefix")) {
            errors.push_back(At(file, static_cast<int>(i) + 1) +
                             ": expected <word> TAB <spoken> [TAB prefix]");
            continue;
        }
        // After the check above, three fields can only mean that the last one is "prefix".
        p.Entries.push_back({f[0], f[1], f.size() == 3});
    }
    // Longer words first, so "Lorenas" is not taken for "Lorena" followed by an "s".
    std::stable_sort(p.Entries.begin(), p.Entries.end(),
                     [](const auto& a, const auto& b) { return a.Word.size() > b.Word.size(); });
    return p;
}

namespace {
// Letters of words: ASCII letters and digits and every byte of a UTF-8 sequence (umlauts, ß).
bool WordByte(char c) {
    // isalnum is undefined for negative values other than EOF, which bytes of umlauts would be
    // where char is signed.
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || u >= 0x80;
}
} // namespace

// Walks the text once, cutting it into words, tags, phoneme input and other characters, and
// replaces whole words only. Replacements go to the output and are not searched again, so one may
// itself hold "[[...]]". With the prefix entry "Lorena" spoken as "Loreena", "Lorenas" becomes
// "Loreenas"; without the prefix mark it would stay as it is.
std::string Pronunciation::Apply(std::string_view text) const {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Phoneme input and SSML tags pass untouched.
        if (text.compare(i, 2, "[[") == 0) {
            const std::size_t end = text.find("]]", i + 2);
            // Without the closing "]]" the rest of the text is copied unchanged.
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
            out.append(text.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (text[i] == '<') {
            const std::size_t end = text.find('>', i);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
            out.append(text.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (!WordByte(text[i])) {
            out += text[i++];
            continue;
        }
        // The byte at i belongs to a word, so the word has at least one byte and the loop moves
        // on.
        std::size_t end = i;
        while (end < text.size() && WordByte(text[end]))
            ++end;
        const std::string_view word = text.substr(i, end - i);
        const Entry* hit = nullptr;
        for (const Entry& e : Entries)
            if (word == e.Word || (e.Prefix && plat::StartsWith(word, e.Word))) {
                hit = &e;
                break;
            }
        if (!hit) {
            out.append(word);
        } else if (word == hit->Word) {
            out += hit->Replacement;
        } else {
            out += hit->Replacement;
            out.append(word.substr(hit->Word.size()));
        }
        i = end;
    }
    return out;
}

// ---- shared rules ------------------------------------------------------------------------------

std::string VoiceNameProblem(std::string_view name) {
    if (name.empty()) return "the voice name is empty";
    if (name.find('_') != std::string_view::npos)
        return "the voice name \"" + std::string(name) + "\" holds \"_\"";
    if (name.find(';') != std::string_view::npos)
        return "the voice name \"" + std::string(name) + "\" holds \";\"";
    if (name.find(' ') != std::string_view::npos || name.find('\t') != std::string_view::npos)
        return "the voice name \"" + std::string(name) + "\" holds a blank";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name == "." || name == "..")
        return "the voice name \"" + std::string(name) + "\" is no plain file name";
    if (!plat::EndsWith(plat::UpperCase(name), ".OGG"))
        return "the voice name \"" + std::string(name) + "\" does not end in \".ogg\"";
    return {};
}

// ---- the speech table ----------------------------------------------------------------------------

void ReadSpeechTable(const std::vector<speech::TSpeechRow>& rows, const std::string& file, Sources& out) {
    std::string openSequence;
    bool open = false;
    for (const speech::TSpeechRow& row : rows) {
        // The sequence is the Id up to its last dot: "intro.3" belongs to "intro". An Id without a
        // dot is its own sequence.
        const std::string sequence = row.Id.substr(0, row.Id.rfind('.'));
        Line line;
        line.Where = At(file, row.Line) + " (" + row.Id + ")";
        line.Speaker = row.Speaker;
        line.Text = row.Text;
        // The spoken text may differ from the subtitle. A row marked Blank without one says
        // nothing, yet it still joins the turn and takes up its time.
        line.Spoken = !row.Spoken.empty() ? row.Spoken : row.Blank ? std::string() : row.Text;
        line.Ms = row.Ms;
        line.Pause = row.Pause;
        if (row.Voiced) {
            out.Turns.push_back({row.Voice, {line}});
            open = true;
            openSequence = sequence;
        } else if (open && openSequence == sequence) {
            out.Turns.back().Lines.push_back(line);
        } else if (!line.Spoken.empty()) {
            out.Warnings.push_back(line.Where +
                                   ": no voiced line before it in its sequence; it stays silent");
        }
    }
}

std::vector<std::string> Numbered(const std::string& where, std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(where + " line " + std::to_string(i + 1) + ")");
    return out;
}

// ---- scripts ---------------------------------------------------------------------------------------

HotSpotHosts ReadHosts(const qpr::QprFile& project) {
    HotSpotHosts hosts;
    for (const qpr::QprSection& s : project.Sections) {
        if (s.Block < 2 || s.Block > 76) continue; // SCENEn blocks
        // Block 2 is scene 1 and block 76 is scene 75.
        const int scene = s.Block - 1;
        for (const qpr::QprEntry& e : s.Entries) {
            const std::string key = plat::UpperCase(e.Key);
            // QHOTSPOTCOUNT also begins with the prefix, but its value is an amount and would be
            // taken for a hot spot's number.
            if (plat::StartsWith(key, "QHOTSPOT") && key != "QHOTSPOTCOUNT") {
                if (const std::optional<int> hs = plat::ParseInt(e.Value)) hosts.SceneOf.emplace(*hs, scene);
            } else if (plat::StartsWith(key, "QPERSON") && plat::EndsWith(key, "_NAME")) {
                // Drops the 7 letters of "QPERSON" and the 5 of "_NAME": "QPERSON12_NAME" leaves
                // "12".
                const std::string number = key.substr(7, key.size() - 7 - 5);
                if (const std::optional<int> k = plat::ParseInt(number)) hosts.Persons[scene][*k] = e.Value;
            }
        }
    }
    return hosts;
}

namespace {

// Turns are collected per channel: the script's own lines, and the lines installed into each
// hot-spot family or item entry, which the game runs later as a sequence of their own.
struct Channel {
    int HotSpot = 0; // whose scene's persons PERSONSPEAK means
    int Person = 0;  // chosen by SETACTUALPERSONNR; 0: none yet
    // An index instead of a pointer, because out.Turns can move its elements when it grows; -1
    // when no turn is open.
    int Open = -1;   // index of the open turn in out.Turns
};

// Strips a SCRIPTADDHOTSPOT… or SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN prefix: the channel's name and
// hot spot, and the installed line.
std::string Unwrap(std::string_view line, std::string& channel, int& hotSpot) {
    static const char* const adders[] = {"SCRIPTADDHOTSPOTCLICK_", "SCRIPTADDHOTSPOTUNTERSUCHEN_",
                                         "SCRIPTADDHOTSPOTREDEN_"};
    for (const char* a : adders)
        if (plat::StartsWith(line, a)) {
            const std::string_view rest = line.substr(std::string_view(a).size());
            const std::size_t cut = rest.find('_');
            if (cut == std::string_view::npos) break;
            const std::optional<int> hs = plat::ParseInt(rest.substr(0, cut));
            if (!hs) break;
            channel = std::string(a) + std::to_string(*hs);
            hotSpot = *hs;
            return std::string(rest.substr(cut + 1));
        }
    constexpr std::string_view item = "SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_";
    if (plat::StartsWith(line, item)) {
        // item, entry, line number, then the line
        std::string_view rest = line.substr(item.size());
        std::string name(item);
        for (int k = 0; k < 3; ++k) {
            const std::size_t cut = rest.find('_');
            if (cut == std::string_view::npos) return std::string(line);
            // Item and entry name the channel, the line number does not, so the lines of one entry
            // come together in one turn.
            if (k < 2) name += std::string(rest.substr(0, cut)) + "_";
            rest = rest.substr(cut + 1);
        }
        channel = name;
        return std::string(rest);
    }
    return std::string(line);
}

} // namespace

// Runs through the lines once and keeps the open turn of each channel apart, so lines installed in
// between do not break the script's own turn. where holds a place for each line and must be as
// long as lines. personCast is the fallback speaker for PERSONSPEAK; it may be empty.
void ReadScript(const std::vector<std::string>& lines, const std::vector<std::string>& where, int hotSpot,
                const std::string& personCast, const HotSpotHosts& hosts, const Casting& casting,
                Sources& out) {
    std::map<std::string, Channel> channels;
    channels[""].HotSpot = hotSpot;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& lineWhere = where[i];
        std::string name;
        int target = hotSpot;
        const std::string line = Unwrap(lines[i], name, target);
        Channel& ch = channels[name];
        if (!name.empty()) ch.HotSpot = target;
        if (plat::StartsWith(line, "SETACTUALPERSONNR_")) {
            // 18 is the length of "SETACTUALPERSONNR_". A value that is no number counts as 0,
            // none chosen. The choice holds for the later lines of this channel and leaves its
            // turn open.
            ch.Person = plat::IntOr(line.substr(18), 0);
            continue;
        }
        if (!IsSpeech(line)) {
            // Other commands may take time or change the scene, so an unvoiced line after one must
            // not be put into the earlier file.
            if (!Instant(line)) ch.Open = -1;
            continue;
        }
        std::string error;
        const std::optional<SpeechCommand> c = ParseSpeech(line, &error);
        if (!c) {
            out.Errors.push_back(lineWhere + ": " + error + ": " + lines[i]);
            // A faulty line closes the turn as well; lines after it would otherwise start too
            // early in the file.
            ch.Open = -1;
            continue;
        }
        Line l;
        l.Where = lineWhere;
        l.Text = c->Text;
        // A blank subtitle is a line without words that still takes its time in the turn.
        l.Spoken = Blank(c->Text) ? std::string() : c->Text;
        l.Ms = c->Ms;
        l.Speaker = "Jasper";
        if (c->Person) {
            l.Speaker = personCast;
            // The person is looked up in the scene of the hot spot. Where the hot spot has no
            // known scene, or the scene lacks that person, personCast speaks instead. A person who
            // is found but has no cast is an error even with a fallback, as another voice would be
            // the wrong one.
            const auto scene = hosts.SceneOf.find(ch.HotSpot);
            if (ch.HotSpot > 0 && scene != hosts.SceneOf.end()) {
                // Until a script chooses a person, the scene's first one is meant.
                const int person = ch.Person > 0 ? ch.Person : 1;
                const std::string* named = nullptr;
                if (const auto persons = hosts.Persons.find(scene->second); persons != hosts.Persons.end())
                    if (const auto it = persons->second.find(person); it != persons->second.end())
                        named = &it->second;
                if (named) {
                    l.Speaker = casting.PersonCast(scene->second, *named);
                    if (l.Speaker.empty()) {
                        out.Errors.push_back(lineWhere + ": unknown speaker: person " +
                                             std::to_string(person) + " \"" + *named + "\" of scene " +
                                             std::to_string(scene->second) +
                                             " has no cast (add a line to persons.tsv)");
                        ch.Open = -1;
                        continue;
                    }
                } else if (personCast.empty()) {
                    out.Errors.push_back(lineWhere + ": unknown speaker: PERSONSPEAK, but scene " +
                                         std::to_string(scene->second) + " has no person " +
                                         std::to_string(person));
                    ch.Open = -1;
                    continue;
                }
            }
            if (l.Speaker.empty()) {
                out.Errors.push_back(lineWhere + ": unknown speaker: PERSONSPEAK where no person is known");
                ch.Open = -1;
                continue;
            }
        }
        // A voiced line starts a new turn even while one is open. The name is checked here so that
        // the message can point to the script line.
        if (Voiced(c->Voice)) {
            if (const std::string problem = VoiceNameProblem(c->Voice); !problem.empty()) {
                out.Errors.push_back(lineWhere + ": " + problem);
                ch.Open = -1;
                continue;
            }
            out.Turns.push_back({c->Voice, {l}});
            ch.Open = static_cast<int>(out.Turns.size()) - 1;
        } else if (ch.Open >= 0) {
            out.Turns[static_cast<std::size_t>(ch.Open)].Lines.push_back(l);
        } else if (!l.Spoken.empty()) {
            out.Warnings.push_back(lineWhere + ": \"" + l.Text +
                                   "\" has no voice and no voiced line before it");
        }
    }
}

// Gathers the numbered lines of each hot spot by family and passes each family to ReadScript as a
// script of its own. No fallback cast is given, so PERSONSPEAK needs a person of the hot spot's
// scene.
void ReadHotSpots(const qpr::QprFile& project, const HotSpotHosts& hosts, const Casting& casting,
                  Sources& out) {
    static const struct {
        const char* Prefix;
        char Letter;
    } families[] = {{"ACTION_UNTERSUCHEN", 'u'}, {"ACTION_REDEN", 'r'}, {"ACTION", 'k'}};
    for (const qpr::QprSection& s : project.Sections) {
        if (s.Block <= 526) continue; // HOTSPOTn blocks
        // Block 527 is hot spot 1.
        const int hotSpot = s.Block - 526;
        for (const auto& fam : families) {
            std::map<int, const qpr::QprEntry*> numbered;
            for (const qpr::QprEntry& e : s.Entries) {
                const std::string key = plat::UpperCase(e.Key);
                if (!plat::StartsWith(key, fam.Prefix)) continue;
                // "ACTION" is also the beginning of the two longer prefixes, but what then
                // remains, such as "_UNTERSUCHEN1", is no number and drops out.
                const std::optional<int> n =
                    plat::ParseInt(std::string_view(key).substr(std::string_view(fam.Prefix).size()));
                if (n && *n > 0) numbered.emplace(*n, &e); // the first of a repeated key counts
            }
            if (numbered.empty()) continue;
            // Lines in the order the game runs them; a gap in the numbering ends the family.
            std::vector<std::string> lines, where;
            int expected = 1;
            for (const auto& [n, e] : numbered) {
                if (n != expected++) break;
                lines.push_back(e->Value);
                where.push_back(project.Path + ":" + std::to_string(e->Line) + " (hot spot " +
                                std::to_string(hotSpot) + ", " + e->Key + ")");
                // The table's own voiced lines are named after their place, so no two share a file.
                std::string error;
                char name[32];
                std::snprintf(name, sizeof name, "hs%03d%c%d.ogg", hotSpot, fam.Letter, n);
                if (IsSpeech(e->Value))
                    if (const auto c = ParseSpeech(e->Value, &error);
                        c && Voiced(c->Voice) && !plat::SameText(c->Voice, name))
                        out.Warnings.push_back(where.back() + ": the voice " + c->Voice + " is not named " +
                                               name);
            }
            ReadScript(lines, where, hotSpot, "", hosts, casting, out);
        }
    }
}

// ---- the dialog table ---------------------------------------------------------------------------

void ReadDialogTable(std::string_view text, const std::string& file, const HotSpotHosts& hosts,
                     const Casting& casting, Sources& out) {
    const std::vector<std::string> lines = plat::SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Blank(lines[i])) continue;
        const std::string where = At(file, static_cast<int>(i) + 1);
        const std::vector<std::string> f = Fields(lines[i], ';');
        if (f.size() != 19) {
            out.Errors.push_back(where + ": a dialog row has 19 fields separated by \";\", this one " +
                                 std::to_string(f.size()));
            continue;
        }
        const std::string row = f[0];
        const std::optional<int> group = plat::ParseInt(f[3]);
        // A group that is no number or has no cast leaves person empty. That becomes an error only
        // if something in the row needs the person to speak.
        const auto cast = group ? casting.Groups.find(*group) : casting.Groups.end();
        const std::string person = cast == casting.Groups.end() ? std::string() : cast->second;
        // Adds one turn for a side of the row, or an error and no turn at all. A side without a
        // voice is passed over in silence.
        auto side = [&](const std::string& texts, const std::string& voice, const std::string& durations,
                        const std::string& speaker, const char* what) {
            if (!Voiced(voice)) return;
            const std::string at = where + " (row " + row + ", " + what + ")";
            if (const std::string problem = VoiceNameProblem(voice); !problem.empty()) {
                out.Errors.push_back(at + ": " + problem);
                return;
            }
            if (speaker.empty()) {
                out.Errors.push_back(at + ": unknown speaker: group " + f[3] + " has no cast in cast.tsv");
                return;
            }
            // A row's voices are named after the row, so no two rows share a file.
            const std::string expected = "dlg" + std::string(row.size() < 3 ? 3 - row.size() : 0, '0') + row +
                                         (what[0] == 'h' ? "h" : "p") + ".ogg";
            if (!plat::SameText(voice, expected))
                out.Warnings.push_back(at + ": the voice " + voice + " is not named " + expected);
            // Split takes a single character, so the two-character mark is first replaced by a
            // control character.
            const std::vector<std::string> pieces =
                plat::Split(plat::ReplaceAll(texts, "§§", "\x1f"), '\x1f');
            const std::vector<std::string> ms =
                plat::Split(plat::ReplaceAll(durations, "§§", "\x1f"), '\x1f');
            // Texts and durations belong together by position: "A§§B" with "1200§§900" gives two
            // lines, the second starting at 1200 ms. Unequal counts leave no way to tell which
            // duration is whose.
            if (texts.empty() || pieces.size() != ms.size()) {
                out.Errors.push_back(at + ": " + std::to_string(pieces.size()) + " text pieces but " +
                                     std::to_string(ms.size()) + " durations");
                return;
            }
            Turn turn{voice, {}};
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                const std::optional<int> d = plat::ParseInt(ms[k]);
                if (!d || *d <= 0) {
                    out.Errors.push_back(at + ": the duration \"" + ms[k] +
                                         "\" is no number of milliseconds");
                    return;
                }
                // A blank piece says nothing but keeps its duration, which puts off the pieces
                // after it. The last 0 is the pause: pieces follow each other directly.
                turn.Lines.push_back({at + " piece " + std::to_string(k + 1), speaker, pieces[k],
                                      Blank(pieces[k]) ? std::string() : pieces[k], *d, 0});
            }
            out.Turns.push_back(std::move(turn));
        };
        side(f[4], f[13], f[14], "Jasper", "hero");
        side(f[6], f[16], f[17], person, "answer");
        if (!f[10].empty()) {
            const std::vector<std::string> script =
                plat::Split(plat::ReplaceAll(f[10], "§§", "\x1f"), '\x1f');
            // Hot spot 0 belongs to no scene, so PERSONSPEAK in the row's own lines uses the row's
            // person. Lines the script installs for a hot spot are looked up through that hot
            // spot's scene first.
            ReadScript(script, Numbered(where + " (row " + row + ", script", script.size()), 0, person, hosts,
                       casting, out);
        }
    }
}

} // namespace voicegen
