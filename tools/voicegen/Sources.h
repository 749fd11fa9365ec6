// The voice generator's view of the game's speech: who speaks with which espeak-ng voice, how
// names are said, and every voiced turn that the speech table, the project table's hot spots,
// the dialog table and the engine's own lines name. A turn is one voice file: a voiced line
// and the unvoiced lines that follow it, each with the moment its subtitle appears.
#pragma once
#include "tools/qprlib/Qpr.h"
#include "tools/speechlib/Speech.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace voicegen {

struct Cast {
    std::string Key;
    std::string Voice; // espeak-ng voice, e.g. "de+m3"
    int Pitch = 50, Speed = 160, Amplitude = 100, MouthRate = 6000;
    std::vector<std::string> Mix; // for a mixed cast: the casts rendered and mixed; else empty
};

// A QPERSONk_NAME and the cast that speaks for it; Scene 0 holds in every scene, a Prefix rule
// matches every name that starts with Name.
struct PersonRule {
    int Scene = 0;
    std::string Name;
    bool Prefix = false;
    std::string CastKey;
};

struct Casting {
    std::map<std::string, Cast> Casts;
    std::map<int, std::string> Groups; // dialog group -> cast key
    std::vector<PersonRule> Persons;

    const Cast* Find(const std::string& key) const;
    // The cast for a person of a scene: a rule, else a cast of the same name; empty when none.
    std::string PersonCast(int scene, const std::string& name) const;
};

// The casts, mixes and dialog groups of cast.tsv (read by the speech table's reader).
Casting MakeCasting(const speech::TCastTable& table);

// Adds the person lines of persons.tsv ("<scene or *> <QPERSONk_NAME> <cast key>"); problems go
// to errors as "file:line: what".
void ParsePersons(std::string_view text, const std::string& file, Casting& casting,
                  std::vector<std::string>& errors);

// Whole words (case-sensitive) replaced before synthesis; a prefix entry also replaces the start
// of longer words ("Geysir" in "Geysirwasser").
struct Pronunciation {
    struct Entry {
        std::string Word, Replacement;
        bool Prefix = false;
    };
    std::vector<Entry> Entries;
    std::string Apply(std::string_view text) const;
};
Pronunciation ParsePronunciation(std::string_view text, const std::string& file,
                                 std::vector<std::string>& errors);

struct Line {
    std::string Where;   // "file:line" and what, for messages
    std::string Speaker; // cast key
    std::string Text;    // the subtitle
    std::string Spoken;  // what the voice says; empty: silence
    int Ms = 0;          // the line's duration
    int Pause = 0;       // silence the code puts before this line (not before a turn's first line)
};

struct Turn {
    std::string Voice; // file name inside speech/
    std::vector<Line> Lines;
};

struct Sources {
    std::vector<Turn> Turns;
    std::vector<std::string> Errors;
    std::vector<std::string> Warnings;
};

// Empty when the name can be a voice file's name; else what is wrong with it.
std::string VoiceNameProblem(std::string_view name);

// The rows of the code sequences' speech table: each voiced row starts a turn that the following
// unvoiced rows of its sequence join.
void ReadSpeechTable(const std::vector<speech::TSpeechRow>& rows, const std::string& file, Sources& out);

// Where a hot spot lives and who its scene's persons are, from the project file.
struct HotSpotHosts {
    std::map<int, int> SceneOf;                        // hot spot -> first scene listing it
    std::map<int, std::map<int, std::string>> Persons; // scene -> person number -> QPERSONk_NAME
};
HotSpotHosts ReadHosts(const qpr::QprFile& project);

// The click, examine and talk families of every HOTSPOTn block.
void ReadHotSpots(const qpr::QprFile& project, const HotSpotHosts& hosts, const Casting& casting,
                  Sources& out);

// The hero's and the person's parts of every row of the dialog table, and the speech its
// scripts install.
void ReadDialogTable(std::string_view text, const std::string& file, const HotSpotHosts& hosts,
                     const Casting& casting, Sources& out);

// "<where> line k)" for k = 1 ... count: what to call the lines of a script in messages.
std::vector<std::string> Numbered(const std::string& where, std::size_t count);

// Script lines in queue order (where: what to call each in messages): consecutive speech lines
// form turns; lines installed into a hot spot by SCRIPTADDHOTSPOT… or into an item entry form
// turns of their own. PERSONSPEAK lines are spoken by personCast unless a SETACTUALPERSONNR line
// of a hot spot's family chose a person of its scene.
void ReadScript(const std::vector<std::string>& lines, const std::vector<std::string>& where, int hotSpot,
                const std::string& personCast, const HotSpotHosts& hosts, const Casting& casting,
                Sources& out);

} // namespace voicegen
