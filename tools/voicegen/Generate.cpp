// Synthesis, caching, the time line of a turn and the files it becomes.
#include "tools/voicegen/Generate.h"

#include "tools/qprlib/Output.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"

#include "plat/files.h"
#include "plat/strings.h"

#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

// Turns lists of spoken lines into Ogg Vorbis files and reports what it did. Generate groups the
// turns by voice name, plans the lines as pieces for espeak-ng, has LineCache speak them, speeds
// up what overruns its duration, then mixes, encodes and writes each turn. Errors end the run
// after the stage that collected them, and stale files are deleted only when there were none. Two
// caches last between runs: spoken pieces, named by a hash of settings and text, and encoded
// turns, named by a hash of their pieces and start times.
extern char** environ;

namespace voicegen {

namespace fs = std::filesystem;

namespace {

// Bump when the way a line is spoken or a turn is assembled changes, so old cache entries go.
constexpr const char* CacheVersion = "voicegen-1";

// The result, 32 hex digits, names cache files, so it has to be the same on each run; std::hash
// gives no such promise.
std::string Hash(std::string_view text) {
    // Two FNV-1a passes with different bases: 128 bits, plenty for a few thousand entries.
    std::uint64_t a = 14695981039346656037ull, b = 0x9E3779B97F4A7C15ull;
    // Reading the bytes as unsigned keeps those of umlauts at 128 to 255; sign extension would
    // change the upper bits of the hash as well.
    for (unsigned char c : text) {
        a = (a ^ c) * 1099511628211ull;
        b = (b ^ c) * 0x100000001B3ull;
        // Both passes multiply by the same prime, so this shift makes the second half mix
        // differently instead of merely starting from another value.
        b ^= b >> 29;
    }
    // Two numbers of 16 hex digits and the closing zero make 33.
    char out[33];
    std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return out;
}

using Samples = std::vector<std::int16_t>;

// One run of espeak-ng: a cast at a speed saying an SSML text.
struct Piece {
    std::string Voice;
    int Pitch = 50, Speed = 160, Amplitude = 100;
    std::string Ssml;
    // Whatever changes the sound of a piece belongs in this key. A new speed therefore gives a new
    // entry and leaves the old one valid, while a setting added to Speak but not here would bring
    // back old sound from the cache.
    std::string Key() const {
        return Hash(std::string(CacheVersion) + "|" + Voice + "|" + std::to_string(Pitch) + "|" +
                    std::to_string(Speed) + "|" + std::to_string(Amplitude) + "|" + Ssml);
    }
};

// "&" starts no entity in the game's texts; SSML needs it written out.
std::string Ssml(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // An entity is recognised by a ";" at most six places after the "&" with no blank or
            // further "&" between. "&amp;" has it four places on and stays; in "Max & Co; ja" it
            // is four places on too, but the blank makes the "&" be written out. "<" is left
            // alone, so SSML tags in a text keep working.
            const std::size_t semi = text.find(';', i);
            const bool entity =
                semi != std::string_view::npos && semi - i <= 6 &&
                text.substr(i + 1, semi - i - 1).find_first_of(" &") == std::string_view::npos;
            out += entity ? "&" : "&amp;";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Quiet (below about -40 dB) before the first and after the last word is cut: a line starts
// with its words, and the turn ends with the last one.
void TrimSilence(Samples& s) {
    auto quiet = [](std::int16_t v) { return std::abs(static_cast<int>(v)) < 330; };
    // The end is found first and bounds the search for the beginning, so a piece that is quiet
    // throughout stops with both at 0 and becomes empty.
    std::size_t end = s.size();
    while (end > 0 && quiet(s[end - 1]))
        --end;
    std::size_t begin = 0;
    while (begin < end && quiet(s[begin]))
        ++begin;
    s = Samples(s.begin() + static_cast<std::ptrdiff_t>(begin), s.begin() + static_cast<std::ptrdiff_t>(end));
}

// Rounds up, so a begun millisecond counts against the duration: 22050 samples are 1000 ms, 22051
// are 1001 ms.
int LengthMs(std::size_t samples) {
    return static_cast<int>((samples * 1000 + SampleRate - 1) / SampleRate);
}

// Asked before any process starts, so a missing program gives one message with advice instead of
// one failure per piece. A name with "/" is taken as a path; any other is looked up in the folders
// of PATH, where empty entries are passed over.
bool FindProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    for (const std::string& dir : plat::Split(path ? path : "/usr/bin:/bin", ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

bool ReadWave(const std::string& path, Samples& out, std::string* error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        *error = std::string("espeak-ng wrote no readable sound: ") + sf_strerror(nullptr);
        return false;
    }
    // Nothing after this point resamples speech: LengthMs and Assemble count in samples at
    // SampleRate, so another rate would play at the wrong speed and pitch.
    if (info.channels != 1 || info.samplerate != SampleRate) {
        sf_close(f);
        *error = "espeak-ng wrote " + std::to_string(info.channels) + " channels at " +
                 std::to_string(info.samplerate) + " Hz, not mono at 22050 Hz";
        return false;
    }
    out.resize(static_cast<std::size_t>(info.frames));
    const sf_count_t got = sf_readf_short(f, out.data(), info.frames);
    // The buffer was sized from the header; it shrinks to the frames really read, and a negative
    // count becomes 0.
    out.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)));
    sf_close(f);
    return true;
}

// Runs espeak-ng once and waits for it. Text and sound travel through two files named after
// scratch, so calls running at the same time need different scratch names. On false, error says
// why.
bool Speak(const std::string& program, const Piece& piece, const std::string& scratch, Samples& out,
           std::string* error) {
    const std::string textFile = scratch + ".txt", waveFile = scratch + ".wav";
    if (!plat::WriteFileAtomic(textFile, piece.Ssml, error)) return false;
    // "-m" has the text read as SSML and "-b 1" as UTF-8.
    const std::vector<std::string> args = {program, "-m",
                                           "-b",    "1",
                                           "-v",    piece.Voice,
                                           "-p",    std::to_string(piece.Pitch),
                                           "-s",    std::to_string(piece.Speed),
                                           "-a",    std::to_string(piece.Amplitude),
                                           "-w",    waveFile,
                                           "-f",    textFile};
    // These pointers lead into the strings of args, which must stay unchanged until the process
    // has started. The null pointer after them ends the list.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno, which is why the message
    // below is made from spawned.
    const int spawned = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    bool ok = false;
    if (spawned != 0) {
        *error = "cannot start " + program + ": " + std::strerror(spawned);
    } else {
        int status = 0;
        // A signal can interrupt the wait; without the retry the status would be read before the
        // program had ended.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            *error = program + " failed (exit status " + std::to_string(WEXITSTATUS(status)) +
                     ") for voice " + piece.Voice;
        else
            ok = ReadWave(waveFile, out, error);
    }
    // Both files go whether the run worked or not, so failures leave no scratch files in the cache
    // folder.
    plat::DeleteFileIfExists(textFile);
    plat::DeleteFileIfExists(waveFile);
    return ok;
}

// Calls work once for each index below count and returns when all calls are done. Order and thread
// are open, so work may write only to what belongs to its index.
void RunParallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic counter hands each index to exactly one thread, and a thread that gets a
        // short task simply fetches the next one.
        for (std::size_t i; (i = next++) < count;)
            work(i);
    };
    // The calling thread works too, so 4 jobs start 3 threads. At least one worker remains when
    // jobs is 0, which hardware_concurrency may return, or when count is 0.
    const unsigned n = std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(count)));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < n; ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads)
        t.join();
}

// Spoken pieces by key, from the cache folder or from espeak-ng.
class LineCache {
public:
    // Options are held by reference and must outlive the cache object.
    LineCache(const Options& o) : options_(o), dir_(fs::path(o.CacheDir) / "lines") {}

    // Throws std::out_of_range for a key that no Run has loaded or spoken. The reference stays
    // valid during later runs, since map entries do not move and none is erased.
    const Samples& Get(const std::string& key) const { return done_.at(key); }
    // The cache files of every piece asked for in this run.
    std::set<std::string> Files() const {
        // Pieces replaced by faster ones are still in done_ and so are kept as well. The next run
        // needs them to find the same overruns again without speaking.
        std::set<std::string> files;
        for (const auto& entry : done_)
            files.insert(entry.first + ".pcm");
        return files;
    }
    const fs::path& Folder() const { return dir_; }

    // Speaks every piece not yet known; false with the problems in errors.
    bool Run(const std::vector<Piece>& pieces, int& spoken, std::vector<std::string>& errors) {
        // These point into the caller's pieces, which must live until Run returns.
        std::vector<const Piece*> todo;
        std::set<std::string> seen;
        for (const Piece& p : pieces) {
            const std::string key = p.Key();
            // The same words by the same cast may occur in several turns. Passing each key on once
            // keeps two threads from speaking it and writing the same cache file.
            if (done_.count(key) || !seen.insert(key).second) continue;
            // The file holds bare 16-bit samples. An odd size cannot be whole samples, so the
            // piece is spoken again; an empty file is a valid entry for a piece that was nothing
            // but silence.
            if (auto bytes = plat::ReadFileBytes((dir_ / (key + ".pcm")).string());
                bytes && bytes->size() % 2 == 0) {
                Samples s(bytes->size() / 2);
                if (!s.empty()) std::memcpy(s.data(), bytes->data(), bytes->size());
                done_.emplace(key, std::move(s));
                continue;
            }
            todo.push_back(&p);
        }
        if (todo.empty()) return true;
        // Checked only when something has to be spoken, so a build served wholly from the cache
        // does not need espeak-ng.
        if (!FindProgram(options_.Espeak)) {
            errors.push_back("espeak-ng was not found (\"" + options_.Espeak +
                             "\"): the game's voices are spoken by it. Install the Debian package espeak-ng "
                             "(scripts/install-deps) and build again.");
            return false;
        }
        plat::CreateFolders(dir_.string());
        // One slot per piece, sized before the threads start, lets them store results without a
        // lock.
        std::vector<Samples> results(todo.size());
        std::vector<std::string> failures(todo.size());
        RunParallel(todo.size(), options_.Jobs ? options_.Jobs : std::thread::hardware_concurrency(),
                    [&](std::size_t i) {
                        const std::string key = todo[i]->Key();
                        const std::string scratch = (dir_ / (key + ".tmp" + std::to_string(i))).string();
                        if (!Speak(options_.Espeak, *todo[i], scratch, results[i], &failures[i])) return;
                        TrimSilence(results[i]);
                        std::string bytes(results[i].size() * 2, '\0');
                        if (!bytes.empty()) std::memcpy(bytes.data(), results[i].data(), bytes.size());
                        // Stored as soon as it is spoken, so the pieces that worked need not be
                        // spoken again after a failure elsewhere. An error here is dropped because
                        // the samples are in memory anyway.
                        plat::WriteFileAtomic((dir_ / (key + ".pcm")).string(), bytes, nullptr);
                    });
        spoken += static_cast<int>(todo.size());
        bool ok = true;
        for (std::size_t i = 0; i < todo.size(); ++i) {
            if (!failures[i].empty()) {
                errors.push_back(failures[i]);
                ok = false;
                continue;
            }
            // done_ is filled only after the threads have joined, since a std::map must not be
            // changed by several at once.
            done_.emplace(todo[i]->Key(), std::move(results[i]));
        }
        return ok;
    }

private:
    const Options& options_;
    fs::path dir_;
    std::map<std::string, Samples> done_;
};

// Deletes the files of a folder that keep does not name (upper-cased names when byUpperName);
// returns how many went.
int Prune(const fs::path& folder, const std::set<std::string>& keep, bool byUpperName) {
    std::error_code ec;
    // The names are collected first and deleted afterwards, because deleting during the walk could
    // affect what the iterator still visits. A folder that cannot be opened sets ec, and nothing
    // is removed.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && !keep.count(byUpperName ? plat::UpperCase(name) : name))
            stale.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& p : stale)
        removed += plat::DeleteFileIfExists(p.string());
    return removed;
}

// An effect put before a line's words: "{Name}" at the start of the spoken text.
struct Effect {
    std::string Name;
    std::vector<float> Mono; // at SampleRate
    std::string Key;         // the recipe's text, hashed
};

// Searches the folder for a recipe whose output name or own file name is the effect's name, and
// renders it to mono at SampleRate. Recipes that cannot be read or parsed are passed over, so they
// show up only as an effect not found.
std::optional<Effect> LoadEffect(const std::string& name, const std::string& folder, std::string* error) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".snd") continue;
        const auto text = plat::ReadFileBytes(it->path().string());
        if (!text) continue;
        soundgen::ParseResult r = soundgen::ParseRecipe(*text, it->path().string());
        if (!r.Value) continue;
        const std::string stem = fs::path(r.Value->Output).stem().string();
        if (!plat::SameText(stem, name) && !plat::SameText(it->path().stem().string(), name)) continue;
        const soundgen::Recipe& recipe = *r.Value;
        const std::vector<float> frames = soundgen::Render(recipe);
        const std::size_t channels = static_cast<std::size_t>(std::max(1, recipe.Channels));
        const std::size_t count = frames.size() / channels;
        Effect e{name, {}, Hash(*text)};
        const double step = static_cast<double>(recipe.Rate) / SampleRate;
        // Resamples by taking the frame at or before each position, without interpolation: a
        // recipe at 44100 Hz gives step 2 and uses frames 0, 2, 4 and so on. The channels of a
        // frame are averaged.
        for (double at = 0; at < static_cast<double>(count); at += step) {
            const std::size_t i = static_cast<std::size_t>(at);
            float v = 0;
            for (std::size_t c = 0; c < channels; ++c)
                v += frames[i * channels + c];
            e.Mono.push_back(v / static_cast<float>(channels));
        }
        return e;
    }
    *error = "no sound recipe in " + folder + " makes the effect {" + name + "}";
    return std::nullopt;
}

// A line ready to be spoken: its effect, its words, and the casts that say them.
struct Planned {
    const Line* Source = nullptr;
    // Points into the effects map of Generate, whose entries stay in place as others are added;
    // null when the line has no effect.
    const Effect* Fx = nullptr;
    std::vector<Piece> Members; // one per cast; a mixed cast has several
    int Ms = 0;                 // the tightest duration among the turns sharing this file
    int Start = 0;              // ms from the start of the file
};

struct PlannedTurn {
    std::string Folder, Name;
    std::vector<Planned> Lines;
};

// Describes what is heard in a turn: speaker, words and start of each line. A line of 1000 ms
// followed by a pause of 200 puts the next at 1200. The subtitle, the place in the source and the
// last line's duration are left out, so turns differing only there can share a file.
std::string AudioKey(const Turn& t) {
    std::string key;
    int start = 0;
    for (std::size_t k = 0; k < t.Lines.size(); ++k) {
        const Line& l = t.Lines[k];
        if (k > 0) start += t.Lines[k - 1].Ms + l.Pause;
        key += l.Speaker + "\x1f" + l.Spoken + "\x1f" + std::to_string(start) + "\x1e";
    }
    return key;
}

// The members of a mixed cast start together, so the longest decides. Each piece must have gone
// through LineCache::Run at its present speed.
int WordsMs(const LineCache& speaker, const Planned& p) {
    std::size_t longest = 0;
    for (const Piece& m : p.Members)
        longest = std::max(longest, speaker.Get(m.Key()).size());
    return LengthMs(longest);
}

int FxMs(const Planned& p) {
    return p.Fx ? LengthMs(p.Fx->Mono.size()) : 0;
}

// Adds the sounds of all lines into one buffer at their start times. The words of a line follow
// its effect directly, and sounds that overlap are summed.
std::vector<float> Assemble(const LineCache& speaker, const PlannedTurn& turn) {
    std::vector<float> out;
    for (const Planned& p : turn.Lines) {
        // A start of 1200 ms is sample 26460.
        std::size_t at = static_cast<std::size_t>(p.Start) * SampleRate / 1000;
        auto add = [&](std::size_t pos, float v) {
            // Growing with zeros fills the pauses between lines with silence.
            if (out.size() <= pos) out.resize(pos + 1, 0.0f);
            out[pos] += v;
        };
        if (p.Fx) {
            for (std::size_t i = 0; i < p.Fx->Mono.size(); ++i)
                add(at + i, p.Fx->Mono[i]);
            at += p.Fx->Mono.size();
        }
        // Mixed casts are each a little quieter, so together they stay within range.
        const float gain = p.Members.size() > 1 ? 0.6f / 32768.0f : 1.0f / 32768.0f;
        for (const Piece& m : p.Members) {
            const Samples& s = speaker.Get(m.Key());
            for (std::size_t i = 0; i < s.size(); ++i)
                add(at + i, static_cast<float>(s[i]) * gain);
        }
    }
    // Summed members, effects or overlapping lines can still pass full scale, so the peaks are cut
    // here.
    for (float& v : out)
        v = std::clamp(v, -1.0f, 1.0f);
    // The file ends with the last sound of its last line.
    while (!out.empty() && std::abs(out.back()) < 0.01f)
        out.pop_back();
    return out;
}

} // namespace

Report Generate(const std::vector<Turn>& turns, const Casting& casting, const Pronunciation& pronunciation,
                const Options& options) {
    Report report;
    // One file per name; turns that share a name (shared look lines, re-installed table lines)
    // must say the same words at the same moments.
    std::map<std::string, std::vector<const Turn*>> byName;
    std::vector<std::string> order;
    for (const Turn& t : turns) {
        if (const std::string problem = VoiceNameProblem(t.Voice); !problem.empty()) {
            report.Errors.push_back((t.Lines.empty() ? std::string("?") : t.Lines[0].Where) + ": " + problem);
            continue;
        }
        // Names are compared in upper case, so two spellings of a name mean one file; the first
        // turn's spelling becomes the file name. The order list keeps the turns in order of
        // appearance, which the map would lose.
        auto& list = byName[plat::UpperCase(t.Voice)];
        if (list.empty()) order.push_back(plat::UpperCase(t.Voice));
        list.push_back(&t);
    }

    std::map<std::string, Effect> effects;
    std::vector<PlannedTurn> planned;
    for (const std::string& upper : order) {
        const std::vector<const Turn*>& list = byName[upper];
        const Turn& first = *list.front();
        bool ok = true;
        for (const Turn* other : list)
            if (AudioKey(*other) != AudioKey(first)) {
                report.Errors.push_back(other->Lines.front().Where + ": the voice " + other->Voice +
                                        " is named by " + first.Lines.front().Where +
                                        " already, for other words or timing");
                ok = false;
                break;
            }
        if (!ok) continue;
        if (std::all_of(first.Lines.begin(), first.Lines.end(),
                        [](const Line& l) { return l.Spoken.empty(); })) {
            report.Errors.push_back(first.Lines.front().Where + ": no line can produce the voice " +
                                    first.Voice + ": its turn says nothing");
            continue;
        }
        PlannedTurn pt{"speech", first.Voice, {}};
        int start = 0;
        for (std::size_t k = 0; k < first.Lines.size(); ++k) {
            const Line& l = first.Lines[k];
            if (k > 0) start += first.Lines[k - 1].Ms + l.Pause;
            Planned p;
            p.Source = &l;
            p.Start = start;
            p.Ms = l.Ms;
            // Equal start times do not mean equal durations: 1000 ms plus a pause of 200 and 900
            // ms plus 300 both lead to 1200. The shared sound has to fit the shortest.
            for (const Turn* other : list)
                p.Ms = std::min(p.Ms, other->Lines[k].Ms);
            std::string words = l.Spoken;
            if (plat::StartsWith(words, "{")) {
                const std::size_t close = words.find('}');
                if (close == std::string::npos) {
                    report.Errors.push_back(l.Where + ": the effect in \"" + words + "\" lacks its \"}\"");
                    ok = false;
                    break;
                }
                // "{Klopfen} Herein!" gives the name "Klopfen" and the words "Herein!". With
                // nothing after the "}" the line is an effect alone and gets no pieces.
                const std::string name = words.substr(1, close - 1);
                words = std::string(plat::Trim(words.substr(close + 1)));
                auto it = effects.find(name);
                if (it == effects.end()) {
                    std::string error;
                    std::optional<Effect> fx = LoadEffect(name, options.SoundRecipes, &error);
                    if (!fx) {
                        report.Errors.push_back(l.Where + ": " + error);
                        ok = false;
                        break;
                    }
                    it = effects.emplace(name, std::move(*fx)).first;
                }
                p.Fx = &it->second;
            }
            const Cast* cast = casting.Find(l.Speaker);
            if (!cast) {
                report.Errors.push_back(l.Where + ": unknown speaker \"" + l.Speaker + "\"");
                ok = false;
                break;
            }
            if (!words.empty()) {
                // Pronunciation comes first, so an "&" in a replacement is escaped too and the
                // cache key covers the text as it is spoken.
                const std::string ssml = Ssml(pronunciation.Apply(words));
                std::vector<const Cast*> members;
                if (cast->Mix.empty())
                    members.push_back(cast);
                else
                    for (const std::string& m : cast->Mix)
                        members.push_back(casting.Find(m));
                for (const Cast* m : members)
                    p.Members.push_back({m->Voice, m->Pitch, m->Speed, m->Amplitude, ssml});
            }
            pt.Lines.push_back(std::move(p));
        }
        if (!ok) continue;
        report.Lines += static_cast<int>(pt.Lines.size());
        planned.push_back(std::move(pt));
    }
    if (options.HeroCry) {
        if (const Cast* jasper = casting.Find("Jasper")) {
            // Static because the plan keeps a pointer to it beyond this block. Its duration of 0
            // exempts the cry from the fitting below.
            static const Line cry{"the hero's cry", "Jasper", "Uaaah!", "Uaaah!", 0, 0};
            Planned p;
            p.Source = &cry;
            // The cry has the cast's voice and speed but a pitch of its own.
            p.Members.push_back({jasper->Voice, 80, jasper->Speed, jasper->Amplitude, Ssml(cry.Spoken)});
            planned.push_back({"sounds", "Jasper Schrei.ogg", {p}});
        } else {
            report.Errors.push_back("cast.tsv: the hero's cry needs the cast \"Jasper\"");
        }
    }
    report.Voices = static_cast<int>(planned.size());
    // Mistakes in the sources end the run here, before any speech is made.
    if (!report.Errors.empty()) return report;

    // Round one at the casts' speeds; round two speaks again, faster, what does not fit.
    LineCache speaker(options);
    // Built anew for each run because the speeds change; LineCache skips the pieces it already
    // has.
    auto all = [&] {
        std::vector<Piece> pieces;
        for (const PlannedTurn& t : planned)
            for (const Planned& p : t.Lines)
                pieces.insert(pieces.end(), p.Members.begin(), p.Members.end());
        return pieces;
    };
    // A line too long for its duration is spoken faster in proportion; if that still falls
    // short, at the most allowed speed-up.
    if (!speaker.Run(all(), report.Spoken, report.Errors)) return report;
    for (int round = 0; round < 2; ++round) {
        bool faster = false;
        for (PlannedTurn& t : planned)
            for (Planned& p : t.Lines) {
                if (p.Ms <= 0 || p.Members.empty()) continue;
                // What is left for the words once margin and effect are taken off; it can be zero
                // or negative, and then the first round goes straight to the top speed.
                const int room = p.Ms - FitMarginMs - FxMs(p);
                const int need = WordsMs(speaker, p);
                const Cast* cast = casting.Find(p.Source->Speaker);
                for (std::size_t m = 0; m < p.Members.size() && need > room; ++m) {
                    // The limit is reckoned from each member's own cast speed, not from a speed
                    // already raised, so two rounds cannot add up to more than MaxSpeedUp.
                    const int base = cast->Mix.empty() ? cast->Speed : casting.Find(cast->Mix[m])->Speed;
                    const int top = static_cast<int>(std::floor(base * MaxSpeedUp));
                    // With 2000 ms of duration and no effect, room is 1850. Words of 2000 ms at
                    // speed 160 ask for 160 * 2000 * 1.03 / 1850, rounded up to 179; the 3 % are a
                    // reserve, as length does not follow speed exactly.
                    const int wanted =
                        round == 0 && room > 0
                            ? static_cast<int>(std::ceil(p.Members[m].Speed * need * 1.03 / room))
                            : top;
                    const int speed = std::min(wanted, top);
                    if (speed == p.Members[m].Speed) continue;
                    p.Members[m].Speed = speed;
                    faster = true;
                }
            }
        // When no speed changed, another round would speak nothing new.
        if (!faster) break;
        if (!speaker.Run(all(), report.Spoken, report.Errors)) return report;
    }
    for (const PlannedTurn& t : planned)
        for (const Planned& p : t.Lines) {
            if (p.Ms <= 0 || p.Members.empty()) continue;
            const int need = WordsMs(speaker, p) + FxMs(p);
            if (need > p.Ms - FitMarginMs)
                report.Errors.push_back(p.Source->Where + ": \"" + p.Source->Text + "\" (" +
                                        p.Source->Speaker + ") takes " + std::to_string(need) +
                                        " ms even 20 % faster, but its duration is " + std::to_string(p.Ms) +
                                        " ms (" + std::to_string(FitMarginMs) +
                                        " ms of it stay free): shorten the text or give a longer duration");
        }
    if (!report.Errors.empty()) return report;

    // Assemble and encode what the turn cache lacks, in parallel as well.
    const fs::path turnCache = fs::path(options.CacheDir) / "turns";
    plat::CreateFolders(turnCache.string());
    std::vector<std::string> bytes(planned.size()), failures(planned.size()), turnFiles(planned.size());
    RunParallel(planned.size(), options.Jobs ? options.Jobs : std::thread::hardware_concurrency(),
                [&](std::size_t i) {
                    const PlannedTurn& t = planned[i];
                    // The key is built from piece keys, start times and effect recipes, so a
                    // changed subtitle or duration alone leaves the encoded file valid. Folder and
                    // name are part of it, so each file has an entry of its own.
                    std::string key = std::string(CacheVersion) + "|" + t.Folder + "/" + t.Name;
                    for (const Planned& p : t.Lines) {
                        key += "|" + std::to_string(p.Start) + (p.Fx ? "fx" + p.Fx->Key : std::string());
                        for (const Piece& m : p.Members)
                            key += ":" + m.Key();
                    }
                    turnFiles[i] = Hash(key) + ".ogg";
                    const std::string cached = (turnCache / turnFiles[i]).string();
                    if (auto b = plat::ReadFileBytes(cached)) {
                        bytes[i] = std::move(*b);
                        return;
                    }
                    soundgen::Recipe format;
                    format.Rate = SampleRate;
                    format.Channels = 1;
                    format.Quality = 0.4;
                    format.Output = t.Folder + "/" + t.Name;
                    bytes[i] = soundgen::EncodeOggVorbis(Assemble(speaker, t), format, &failures[i]);
                    // Failing to store the cache entry is no error: the bytes are at hand, and the
                    // next run encodes them again.
                    if (!bytes[i].empty()) plat::WriteFileAtomic(cached, bytes[i], nullptr);
                });

    std::set<std::string> names;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const PlannedTurn& t = planned[i];
        if (bytes[i].empty()) {
            report.Errors.push_back(t.Name + ": " + failures[i]);
            continue;
        }
        const fs::path folder = fs::path(options.ProjectDir) / t.Folder;
        std::string error;
        if (!plat::CreateFolders(folder.string())) {
            report.Errors.push_back(folder.string() + ": cannot create the folder");
            continue;
        }
        // A file with the same bytes is left untouched and does not count as written.
        const tools::WriteResult r =
            tools::WriteIfChanged((folder / fs::u8path(t.Name)).string(), bytes[i], &error);
        if (r == tools::WriteResult::Failed)
            report.Errors.push_back((folder / t.Name).string() + ": " + error);
        report.Written += r == tools::WriteResult::Written;
        // Only speech/ is pruned, so the cry in sounds/ is not listed. Upper case matches the
        // comparison in Prune.
        if (t.Folder == "speech") names.insert(plat::UpperCase(t.Name));
    }
    if (!report.Errors.empty()) return report;
    // speech/ belongs to the generator: a voice nothing names any more would still be packed.
    // The cache keeps what this run used, so it does not grow with every edit.
    report.Removed = Prune(fs::path(options.ProjectDir) / "speech", names, true);
    Prune(speaker.Folder(), speaker.Files(), false);
    Prune(turnCache, {turnFiles.begin(), turnFiles.end()}, false);
    return report;
}

} // namespace voicegen
