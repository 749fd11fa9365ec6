// The recipe parser: strict, every fault reported with its file and line, nothing guessed.
#include "tools/soundgen/Recipe.h"

#include "plat/number.h"
#include "plat/strings.h"
#include "plat/textfile.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace soundgen {

namespace {

// Splits at white space of whatever width, so no word is empty and a text of blanks gives an empty
// vector.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Call Line() for the lines in file order, then Finish() once. Faults are collected rather than
// thrown, so one run reports the problems of the whole text; the recipe is handed out only when
// none were found.
class Parser {
public:
    Parser(const std::string& file) { recipe_.File = file; }

    // Strips the comment, picks the handler by the first word and hands it both the split words
    // and the unsplit remainder. A bad line leaves its message behind and parsing goes on with the
    // next one.
    void Line(int number, std::string_view raw) {
        line_ = number;
        // "#" begins a comment at the start of a line or after a blank; in "C#4" it is a sharp.
        std::size_t comment = 0;
        // Looks at the character before the "#": in "C#4:1 # lead" the first one follows "C" and
        // is kept, the second follows a blank and ends the text.
        while (comment < raw.size() && !(raw[comment] == '#' && (comment == 0 || raw[comment - 1] == ' ' ||
                                                                 raw[comment - 1] == '\t')))
            ++comment;
        const std::string text(plat::Trim(raw.substr(0, comment)));
        // Blank and comment-only lines stop here, which is also what makes words[0] below exist.
        if (text.empty()) return;
        const std::vector<std::string> words = Words(text);
        const std::string& keyword = words[0];
        // Keeps the blanks inside the remainder, so an output path may contain them. The other
        // handlers work from the split words.
        const std::string rest = std::string(plat::Trim(std::string_view(text).substr(keyword.size())));
        // The handlers share one signature so that they fit one table; a parameter a handler has
        // no use for stays unnamed. Setting() serves eight keywords and tells them apart by
        // words[0]. A new statement needs an entry here.
        static const std::map<std::string,
                              void (Parser::*)(const std::vector<std::string>&, const std::string&)>
            statements = {
                {"output", &Parser::Output},       {"length", &Parser::Setting},
                {"rate", &Parser::Setting},        {"channels", &Parser::Setting},
                {"loop", &Parser::Setting},        {"seed", &Parser::Setting},
                {"quality", &Parser::Setting},     {"gain", &Parser::Setting},
                {"tempo", &Parser::Setting},       {"instrument", &Parser::InstrumentLine},
                {"notes", &Parser::Notes},         {"hits", &Parser::Hits},
                {"scatter", &Parser::ScatterLine}, {"bed", &Parser::BedLine},
            };
        const auto it = statements.find(keyword);
        if (it == statements.end()) return Error("unknown statement \"" + keyword + "\"");
        (this->*it->second)(words, rest);
    }

    // Does the checks and conversions that need the whole text. It moves the recipe and the errors
    // out, so the parser is spent afterwards.
    ParseResult Finish() {
        line_ = 0;
        if (recipe_.Output.empty()) Error("no output line");
        // Asks whether the keyword was seen, not whether its value was good: a rejected length has
        // its own message already.
        if (!seen_.count("length")) Error("no length line");
        // Steps are counted in beats until the tempo, wherever it stands, is known.
        const double secondsPerBeat = 60.0 / recipe_.Tempo;
        // At tempo 120 a beat lasts 0.5 s, so a step of 4 beats starting at beat 10 becomes 2 s
        // long and starts at 5 s. Notes from "hits" are in seconds from the outset and are not in
        // this list. The tempo stays within 20 to 300, so the division above is never by zero.
        for (std::size_t i : beatNotes_) {
            recipe_.Notes[i].Start *= secondsPerBeat;
            recipe_.Notes[i].Length *= secondsPerBeat;
        }
        ParseResult result;
        result.Errors = std::move(errors_);
        // Tests the moved-to list, because errors_ has been emptied into it by now.
        if (result.Errors.empty()) result.Value = std::move(recipe_);
        return result;
    }

private:
    // Records the message and returns; it does not stop anything. Callers must leave or carry on
    // themselves, often with "return Error(...)", which is allowed because both return void.
    void Error(const std::string& message) {
        errors_.push_back(recipe_.File + (line_ > 0 ? ":" + std::to_string(line_) : std::string()) + ": " +
                          message);
    }

    // A number within [low, high], or an error naming what.
    std::optional<double> Number(const std::string& what, const std::string& text, double low, double high) {
        auto value = plat::ParseDouble(text);
        if (!value) {
            Error(what + ": \"" + text + "\" is not a number");
            return std::nullopt;
        }
        // Both limits belong to the range: a gain of 4 passes where the limit is 4.
        if (*value < low || *value > high) {
            std::ostringstream range;
            range << what << ": " << text << " is outside " << low << " to " << high;
            Error(range.str());
            return std::nullopt;
        }
        return value;
    }

    // "a:b", both numbers within their ranges.
    bool NumberPair(const std::string& what, const std::string& text, double low1, double high1, double low2,
                    double high2, double& first, double& second) {
        // Splits at the first colon, so "7:0.6" gives 7 and 0.6.
        const auto colon = text.find(':');
        if (colon == std::string::npos) {
            Error(what + ": \"" + text + "\" is not of the form a:b");
            return false;
        }
        // Both halves are read before either is tested, so two bad numbers give two messages. The
        // outputs are written only when both are good; otherwise they keep their earlier values.
        auto a = Number(what, text.substr(0, colon), low1, high1);
        auto b = Number(what, text.substr(colon + 1), low2, high2);
        if (!a || !b) return false;
        first = *a;
        second = *b;
        return true;
    }

    // True the first time a keyword comes. A repeat is reported and its caller returns, so the
    // first value stands.
    bool Once(const std::string& keyword) {
        if (seen_.insert(keyword).second) return true;
        Error("\"" + keyword + "\" is given twice");
        return false;
    }

    void Output(const std::vector<std::string>&, const std::string& rest) {
        if (!Once("output")) return;
        if (rest.empty()) return Error("output: no path");
        // The path is taken to lie below the project folder, so a leading "/", a backslash or ".."
        // anywhere in it is refused, even inside a name such as "a..b.ogg".
        if (rest[0] == '/' || rest.find('\\') != std::string::npos || rest.find("..") != std::string::npos)
            return Error("output: \"" + rest + "\" must be a relative path with \"/\" and no \"..\"");
        // Compared in upper case, so ".Ogg" passes too; the path is stored as written.
        if (!plat::EndsWith(plat::UpperCase(rest), ".OGG"))
            return Error("output: \"" + rest + "\" is no .ogg file");
        recipe_.Output = rest;
    }

    // One "keyword value" line. A value that is rejected leaves the field at its default, and the
    // message already recorded keeps the recipe from being returned.
    void Setting(const std::vector<std::string>& words, const std::string&) {
        const std::string& key = words[0];
        // Marks the keyword as seen before the value is looked at, so a second line is a repeat
        // even if the first was faulty.
        if (!Once(key)) return;
        if (words.size() != 2) return Error(key + ": one value expected");
        const std::string& v = words[1];
        Recipe& r = recipe_;
        if (key == "loop") {
            if (v != "on" && v != "off") return Error("loop: \"" + v + "\" is neither on nor off");
            r.Loop = v == "on";
        } else if (key == "length") {
            if (auto n = Number(key, v, 0.05, 300)) r.Length = *n;
        } else if (key == "rate") {
            // The whole-number settings are read as doubles and cut, not rounded: 22050.9 becomes
            // 22050. The range is checked before the cast, so the result fits its type.
            if (auto n = Number(key, v, 8000, 48000)) r.Rate = static_cast<int>(*n);
        } else if (key == "channels") {
            if (auto n = Number(key, v, 1, 2)) r.Channels = static_cast<int>(*n);
        } else if (key == "seed") {
            if (auto n = Number(key, v, 0, 4294967295.0)) r.Seed = static_cast<unsigned>(*n);
        } else if (key == "quality") {
            if (auto n = Number(key, v, 0, 1)) r.Quality = *n;
        } else if (key == "gain") {
            if (auto n = Number(key, v, 0, 4)) r.Gain = *n;
        } else if (key == "tempo") {
            if (auto n = Number(key, v, 20, 300)) r.Tempo = *n;
        }
    }

    // key=value pairs after the name; each key known to apply(), none twice.
    void Options(const std::vector<std::string>& words, std::size_t first, const std::string& what,
                 const std::function<bool(const std::string&, const std::string&)>& apply) {
        // Lives for one line only, so the same key may appear again on another instrument, scatter
        // or bed.
        std::set<std::string> keys;
        for (std::size_t i = first; i < words.size(); ++i) {
            const auto eq = words[i].find('=');
            // Refuses a missing "=", an empty key ("=3") and an empty value ("gain="), then goes
            // on to the next word so that further faults on the line show up as well.
            if (eq == std::string::npos || eq == 0 || eq + 1 == words[i].size()) {
                Error(what + ": \"" + words[i] + "\" is not of the form key=value");
                continue;
            }
            const std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
            // A repeated key never reaches apply(), so the first value stays. apply() answers
            // whether it knows the key, not whether the value was good; bad values are reported
            // inside it.
            if (!keys.insert(key).second)
                Error(what + ": \"" + key + "\" is given twice");
            else if (!apply(key, value))
                Error(what + ": unknown setting \"" + key + "\"");
        }
    }

    // Applies value to field when it is a number in range; true when key named something.
    bool Field(const std::string& key, const std::string& value, const char* name, double& field, double low,
               double high) {
        // False means "not my key", which lets callers chain several calls with || until one takes
        // it.
        if (key != name) return false;
        // A bad number leaves the field alone but still returns true, so the chain stops and no
        // "unknown setting" message is added to the one from Number().
        if (auto n = Number(key, value, low, high)) field = *n;
        return true;
    }

    // Searches what has been read so far, so an instrument line must stand above the lines that
    // play it. The index stays right because instruments are only ever appended.
    int FindInstrument(const std::string& name) {
        for (std::size_t i = 0; i < recipe_.Instruments.size(); ++i)
            if (recipe_.Instruments[i].Name == name) return static_cast<int>(i);
        // Callers go on after -1 to check the rest of their line, but must not store a note with
        // it.
        Error("no instrument \"" + name + "\" is defined above");
        return -1;
    }

    // Instruments and beds share one set of names, so a bed cannot be called like an instrument.
    bool NewName(const std::string& name) {
        if (names_.insert(name).second) return true;
        Error("\"" + name + "\" is defined twice");
        return false;
    }

    // Starts from the defaults of Instrument and lets the options overwrite them. The lambda
    // changes the local through a reference, which holds because Options() calls it before
    // returning.
    void InstrumentLine(const std::vector<std::string>& words, const std::string&) {
        if (words.size() < 2) return Error("instrument: no name");
        if (!NewName(words[1])) return;
        Instrument in;
        in.Name = words[1];
        Options(words, 2, "instrument " + in.Name, [&](const std::string& k, const std::string& v) {
            if (k == "wave") {
                static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},
                                                                  {"triangle", Wave::Triangle},
                                                                  {"saw", Wave::Saw},
                                                                  {"square", Wave::Square},
                                                                  {"noise", Wave::Noise}};
                const auto w = waves.find(v);
                if (w == waves.end())
                    Error("wave: \"" + v + "\" is none of sine, triangle, saw, square, noise");
                else
                    in.Shape = w->second;
                return true;
            }
            if (k == "vibrato") {
                // The result is ignored: a bad pair is already reported, and true says only that
                // the key is known.
                NumberPair(k, v, 0, 20, 0, 2, in.VibratoRate, in.VibratoDepth);
                return true;
            }
            if (k == "harmonics") {
                // Drops the default single level first, so "1,0.5,0.2" gives exactly three
                // partials, at one, two and three times the pitch.
                in.Harmonics.clear();
                for (const std::string& part : plat::Split(v, ','))
                    if (auto n = Number(k, part, 0, 1)) in.Harmonics.push_back(*n);
                if (in.Harmonics.empty() || in.Harmonics.size() > 16) {
                    Error("harmonics: 1 to 16 levels expected");
                    in.Harmonics = {1.0};
                }
                return true;
            }
            // Filters accept 20 Hz and up, so "none", stored as 0, is had by leaving the key out
            // rather than by writing 0.
            return Field(k, v, "attack", in.Attack, 0, 10) || Field(k, v, "decay", in.Decay, 0, 10) ||
                   Field(k, v, "sustain", in.Sustain, 0, 1) || Field(k, v, "release", in.Release, 0, 10) ||
                   Field(k, v, "gain", in.Gain, 0, 4) || Field(k, v, "pan", in.Pan, -1, 1) ||
                   Field(k, v, "detune", in.Detune, 0, 100) ||
                   Field(k, v, "lowpass", in.Lowpass, 20, 20000) ||
                   Field(k, v, "highpass", in.Highpass, 20, 20000) || Field(k, v, "glide", in.Glide, -48, 48);
        });
        // Added even when an option was wrong, so later lines that play this instrument do not
        // raise errors of their own.
        recipe_.Instruments.push_back(in);
    }

    // The notes of one step token ("A3+C4:2", "-:1", "x:0.5"): frequencies (empty for a rest,
    // 0 for a pitchless hit) and beats.
    bool Step(const std::string& token, std::vector<double>& frequencies, double& beats) {
        // Takes what follows the last colon as the beats: "A3+C4:2" is the chord "A3+C4" for 2
        // beats.
        const auto colon = token.rfind(':');
        if (colon == std::string::npos) {
            Error("\"" + token + "\" has no \":beats\"");
            return false;
        }
        auto b = Number("beats of \"" + token + "\"", token.substr(colon + 1), 1.0 / 64, 256);
        if (!b) return false;
        beats = *b;
        frequencies.clear();
        const std::string pitch = token.substr(0, colon);
        // A rest returns with no frequencies but with its beats set, so the caller adds no note
        // and still moves on in time.
        if (pitch == "-") return true;
        for (const std::string& name : plat::Split(pitch, '+')) {
            if (name == "x") {
                frequencies.push_back(0);
                continue;
            }
            auto f = NoteFrequency(name);
            if (!f) {
                Error("\"" + name + "\" is no note");
                return false;
            }
            frequencies.push_back(*f);
        }
        return true;
    }

    // Settings come first, then steps that follow one another. "at=0 repeat=2 A3+C4+E4:4
    // F3+A3+C4:4 -:2" takes 10 beats a round, so the second round starts at beat 10, and 12 notes
    // are stored.
    void Notes(const std::vector<std::string>& words, const std::string&) {
        if (words.size() < 3) return Error("notes: an instrument and steps expected");
        const int instrument = FindInstrument(words[1]);
        double at = 0, repeat = 1;
        std::size_t i = 2;
        // The first word without "=" ends the settings; from there on each word is read as a step.
        for (; i < words.size() && words[i].find('=') != std::string::npos; ++i) {
            const auto eq = words[i].find('=');
            const std::string k = words[i].substr(0, eq), v = words[i].substr(eq + 1);
            if (!Field(k, v, "at", at, 0, 10000) && !Field(k, v, "repeat", repeat, 1, 256))
                Error("notes: unknown setting \"" + k + "\"");
        }
        if (i == words.size()) return Error("notes: no steps");
        double beat = at;
        for (int r = 0; r < static_cast<int>(repeat); ++r) {
            for (std::size_t k = i; k < words.size(); ++k) {
                std::vector<double> frequencies;
                double beats = 0;
                // Gives up at the first bad step: without its beats the later starts are unknown,
                // and a repeat would report the same fault again.
                if (!Step(words[k], frequencies, beats)) return;
                if (instrument >= 0)
                    for (double f : frequencies) {
                        // Taken before the push, so the size is the index the new note is about to
                        // get. The notes of a chord share start and length.
                        beatNotes_.push_back(recipe_.Notes.size());
                        recipe_.Notes.push_back({instrument, beat, beats, f});
                    }
                beat += beats;
            }
        }
    }

    // Start times and length are in seconds and independent of the tempo. "hits thump C2 0.2 0
    // 0.5" stores two notes of 0.2 s, at 0 and at 0.5.
    void Hits(const std::vector<std::string>& words, const std::string&) {
        if (words.size() < 5) return Error("hits: an instrument, a note, a length and start times expected");
        const int instrument = FindInstrument(words[1]);
        double frequency = 0;
        if (words[2] != "x") {
            auto f = NoteFrequency(words[2]);
            if (!f) return Error("\"" + words[2] + "\" is no note");
            frequency = *f;
        }
        // Checked once for the line; when it is bad the start times are still checked, but no note
        // is stored.
        auto length = Number("hits length", words[3], 0.001, 60);
        for (std::size_t i = 4; i < words.size(); ++i) {
            auto start = Number("hits start", words[i], 0, 10000);
            if (start && length && instrument >= 0)
                recipe_.Notes.push_back({instrument, *start, *length, frequency});
        }
    }

    void ScatterLine(const std::vector<std::string>& words, const std::string&) {
        if (words.size() < 2) return Error("scatter: no instrument");
        Scatter s;
        s.Instrument = FindInstrument(words[1]);
        // -1 stands for "not given", as valid counts begin at 1. It is a double because Field()
        // writes doubles.
        double count = -1;
        Options(words, 2, "scatter", [&](const std::string& k, const std::string& v) {
            if (k == "notes") {
                for (const std::string& name : plat::Split(v, ',')) {
                    auto f = name == "x" ? std::optional<double>(0) : NoteFrequency(name);
                    if (!f)
                        Error("\"" + name + "\" is no note");
                    else
                        s.Frequencies.push_back(*f);
                }
                return true;
            }
            return Field(k, v, "count", count, 1, 1000) || Field(k, v, "duration", s.Length, 0.001, 60);
        });
        // Frequencies must not be empty here, since Render() picks one with a modulo by their
        // number.
        if (count < 0 || s.Frequencies.empty() || s.Length <= 0)
            return Error("scatter: count, notes and duration are all needed");
        s.Count = static_cast<int>(count);
        if (s.Instrument >= 0) recipe_.Scatters.push_back(s);
    }

    // Follows InstrumentLine(): name, defaults, options, and the bed is stored even if an option
    // was bad.
    void BedLine(const std::vector<std::string>& words, const std::string&) {
        if (words.size() < 2) return Error("bed: no name");
        if (!NewName(words[1])) return;
        Bed b;
        b.Name = words[1];
        Options(words, 2, "bed " + b.Name, [&](const std::string& k, const std::string& v) {
            if (k == "color") {
                if (v == "white")
                    b.Color = NoiseColor::White;
                else if (v == "pink")
                    b.Color = NoiseColor::Pink;
                else if (v == "brown")
                    b.Color = NoiseColor::Brown;
                else
                    Error("color: \"" + v + "\" is none of white, pink, brown");
                return true;
            }
            // The comma operator throws the pair's result away and returns true: the key is known,
            // and a bad pair has been reported.
            if (k == "swell") return NumberPair(k, v, 0.1, 600, 0, 1, b.SwellPeriod, b.SwellDepth), true;
            if (k == "sweep") return NumberPair(k, v, 20, 20000, 20, 20000, b.SweepLow, b.SweepHigh), true;
            if (k == "hum") return NumberPair(k, v, 20, 5000, 0, 1, b.HumFrequency, b.HumLevel), true;
            return Field(k, v, "gain", b.Gain, 0, 4) || Field(k, v, "pan", b.Pan, -1, 1) ||
                   Field(k, v, "spread", b.Spread, 0, 1) || Field(k, v, "lowpass", b.Lowpass, 20, 20000) ||
                   Field(k, v, "highpass", b.Highpass, 20, 20000);
        });
        recipe_.Beds.push_back(b);
    }

    Recipe recipe_;
    std::vector<std::string> errors_;
    // seen_ holds the keywords that may come once, names_ the names of instruments and beds; a bed
    // named "loop" does not clash with the loop setting.
    std::set<std::string> seen_, names_;
    // Indices rather than pointers, because recipe_.Notes may move its elements as it grows.
    std::vector<std::size_t> beatNotes_; // notes whose times are still in beats
    int line_ = 0;
};

} // namespace

// Counts semitones with A4 as 69 and 12 to the octave. "A4" is (4 + 1) * 12 + 9 = 69, so 440 Hz;
// "Bb2" is 36 + 11 - 1 = 46, about 116.5 Hz.
std::optional<double> NoteFrequency(const std::string& name) {
    static const int Semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = Semitones[name[0] - 'A'];
    std::size_t i = 1;
    // The semitone may leave 0 to 11: "Cb4" becomes -1 and lands on 59, the same as "B3", because
    // the octave belongs to the letter.
    if (name[i] == '#' || name[i] == 'b') semitone += name[i++] == '#' ? 1 : -1;
    // Steps over a minus sign to check that plain digits follow; ParseInt() below gets the sign as
    // well, so "C-1" is octave -1. For "C#" nothing is left and the name is refused.
    const std::string_view digits = std::string_view(name).substr(i + (i < name.size() && name[i] == '-'));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    auto octave = plat::ParseInt(std::string_view(name).substr(i));
    if (!octave || *octave < -1 || *octave > 9) return std::nullopt;
    const int midi = (*octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Lines are numbered from 1 in messages, while the vector counts from 0.
ParseResult ParseRecipe(const std::string& text, const std::string& file) {
    Parser parser(file);
    const std::vector<std::string> lines = plat::SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        parser.Line(static_cast<int>(i) + 1, lines[i]);
    return parser.Finish();
}

} // namespace soundgen
