// Speaking the turns: espeak-ng renders each line (in parallel processes, cached by a hash of
// the spoken text and the cast), a line too long for its duration is spoken again up to 20 %
// faster, the turn's lines are laid out on one time line, and the turn is written as an Ogg
// Vorbis file. A second run with the same input speaks nothing and writes nothing.
#pragma once
#include "tools/voicegen/Sources.h"

#include <string>
#include <vector>

namespace voicegen {

struct Options {
    std::string Espeak = "espeak-ng"; // the program, a path or a name found on PATH
    std::string CacheDir;             // spoken lines and encoded turns, kept between runs
    std::string ProjectDir;           // the voices go to speech/, the hero's cry to sounds/
    std::string SoundRecipes;         // the sound generator's recipes, for effects such as {Klopfen}
    unsigned Jobs = 0;                // parallel espeak-ng processes; 0: one per processor
    bool HeroCry = true;              // also write sounds/Jasper Schrei.ogg
};

struct Report {
    int Voices = 0;  // files the sources name
    int Lines = 0;   // speech lines in them
    int Spoken = 0;  // espeak-ng runs (0 when everything came from the cache)
    int Written = 0; // files whose bytes changed
    int Removed = 0; // voices in speech/ that no source names any more
    std::vector<std::string> Errors;
};

// The room a line's words have: its duration less this margin.
constexpr int FitMarginMs = 150;
constexpr double MaxSpeedUp = 1.2;
constexpr int SampleRate = 22050;

Report Generate(const std::vector<Turn>& turns, const Casting& casting, const Pronunciation& pronunciation,
                const Options& options);

} // namespace voicegen
