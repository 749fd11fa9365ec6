// Sound recipes: the text from which the asset generator synthesises the game's music, ambience
// and effects. One recipe a file, one statement a line, "#" starts a comment:
//
//   output music/Theme.ogg        where the sound goes, below the project folder (required)
//   length 24                     seconds, up to 300 (required); rate 22050, channels 2, seed 1,
//   loop on                       quality 0.4 (Vorbis), gain 1 and tempo 120 (beats per
//                                 minute) are the other settings, with those defaults
//   instrument pad wave=saw attack=0.5 release=1.5 lowpass=1800 detune=7 gain=0.2
//   notes pad at=0 repeat=2 A3+C4+E4:4 F3+A3+C4:4 -:2
//   hits thump C2 0.2 0 0.5       one note, its length in seconds, then start times in seconds
//   scatter gull count=4 notes=E6,G6 duration=0.5
//   bed wind color=pink gain=0.3 lowpass=900 swell=7:0.6 sweep=300:1400
//
// Instruments: wave sine|triangle|saw|square|noise, attack decay sustain release (seconds;
// sustain a level 0-1), gain, pan (-1 left to 1 right), detune (cents; a second voice),
// harmonics (partial levels "1,0.5,0.2" of a sine), lowpass and highpass (Hz), vibrato
// (rate:semitones), glide (semitones from which the pitch slides to the note while it decays).
// A note is a name, sharp or flat and octave ("C#4", "Bb2"), chords join notes with "+", "-"
// rests and "x" sounds without pitch (noise); ":beats" follows each step. A bed is noise over
// the whole length: color white|pink|brown, gain, pan, spread (0 the same noise on both sides
// to 1 independent), lowpass, highpass, swell (period in seconds:depth 0-1), sweep (a lowpass
// moving low:high with the swell) and hum (Hz:level, with its octave at half).
//
// With loop on, what rings past the end continues at the start and beds cross-fade into
// themselves, so the file loops without a seam. Everything is drawn from the seed: the same
// recipe gives the same samples.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Triangle, Saw, Square, Noise };
enum class NoiseColor { White, Pink, Brown };

struct Instrument {
    std::string Name;
    Wave Shape = Wave::Sine;
    double Attack = 0.005, Decay = 0.1, Sustain = 0.8, Release = 0.1;
    double Gain = 0.5, Pan = 0;
    double Detune = 0; // cents; 0 = one voice
    std::vector<double> Harmonics{1.0};
    double Lowpass = 0, Highpass = 0; // Hz; 0 = none
    double VibratoRate = 0, VibratoDepth = 0;
    double Glide = 0; // semitones
};

// One sounding note (or a pitchless hit): start and held length in seconds.
struct NoteEvent {
    int Instrument = 0; // index into Recipe::Instruments
    double Start = 0, Length = 0;
    double Frequency = 0; // Hz; 0 for "x"
};

struct Bed {
    std::string Name;
    NoiseColor Color = NoiseColor::White;
    double Gain = 0.3, Pan = 0, Spread = 1;
    double Lowpass = 0, Highpass = 0;
    double SwellPeriod = 0, SwellDepth = 0;
    double SweepLow = 0, SweepHigh = 0;
    double HumFrequency = 0, HumLevel = 0;
};

// A scatter, kept until parsing ends so it places its notes over the final length.
struct Scatter {
    int Instrument = 0;
    int Count = 0;
    std::vector<double> Frequencies;
    double Length = 0;
};

struct Recipe {
    std::string File;   // names the recipe in messages
    std::string Output; // relative path with "/"
    int Rate = 22050;
    int Channels = 2;
    double Length = 0; // seconds
    bool Loop = false;
    unsigned Seed = 1;
    double Quality = 0.4;
    double Gain = 1.0;
    double Tempo = 120;
    std::vector<Instrument> Instruments;
    std::vector<NoteEvent> Notes;
    std::vector<Scatter> Scatters;
    std::vector<Bed> Beds;
};

struct ParseResult {
    std::optional<Recipe> Value;     // set when there were no errors
    std::vector<std::string> Errors; // "file:line: what is wrong"
};

// Parses a recipe's text; file names it in the messages.
ParseResult ParseRecipe(const std::string& text, const std::string& file);

// The frequency of a note name such as "A4" (440 Hz), "C#3" or "Bb2"; nothing when it is not one.
std::optional<double> NoteFrequency(const std::string& name);

} // namespace soundgen
