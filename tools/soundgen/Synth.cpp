// Notes are rendered one by one (oscillator, envelope, own filters) and added into the mix;
// beds are filtered noise with a slow swell. Looping recipes fold what rings past the end back
// to the start and cross-fade their beds into themselves.
#include "tools/soundgen/Synth.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace soundgen {

namespace {

constexpr double Pi = 3.14159265358979323846;

// splitmix64: small, fast, and the same on every machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // The state moves on by a fixed step and the result is a scrambled copy of it, so a seed of 0
    // works like any other.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales by 2 to the power -53,
    // so 1 itself is never reached.
    double Unit() { return (Next() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    double Signed() { return Unit() * 2 - 1; }

private:
    std::uint64_t state_;
};

// Gives a note, bed or scatter a generator of its own, so the number of draws one of them takes
// does not shift the random values of the others.
std::uint64_t Mix(std::uint64_t seed, std::uint64_t salt) {
    return Rng(seed * 0x100000001B3ull ^ salt).Next();
}

// A state-variable filter (trapezoidal), Q 0.707: low and high pass from one state.
class Filter {
public:
    // Must be called before the first Tick(). The cutoff is held at 0.45 of the rate (9922.5 Hz at
    // 22050) because the tangent runs off to infinity at half the rate. The filter's memory is
    // left alone, so the cutoff can change while sound is running.
    void Set(double cutoff, int rate) {
        const double g = std::tan(Pi * std::min(cutoff, 0.45 * rate) / rate);
        a1_ = 1 / (1 + g * (g + K));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // v1 is the band-pass and v2 the low-pass output; the high-pass is what remains of the input.
    // The input comes by value and the outputs are written last, so a caller may pass the same
    // variable for both.
    void Tick(double in, double& low, double& high) {
        const double v3 = in - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        low = v2;
        high = in - K * v1 - v2;
    }

private:
    // K is 1 / Q, the damping: the square root of 2 for a Q of 0.707.
    static constexpr double K = 1.41421356237;
    double a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Optional low and high pass in series.
struct FilterPair {
    bool Low = false, High = false;
    Filter LowFilter, HighFilter;
    // A cutoff of 0 leaves that stage out altogether.
    void Set(double lowpass, double highpass, int rate) {
        Low = lowpass > 0;
        High = highpass > 0;
        if (Low) LowFilter.Set(lowpass, rate);
        if (High) HighFilter.Set(highpass, rate);
    }
    double Tick(double x) {
        double low, high;
        // x is input and output at once; the output that is not wanted goes into a scratch
        // variable.
        if (Low) LowFilter.Tick(x, x, high);
        if (High) HighFilter.Tick(x, low, x);
        return x;
    }
};

// Gains of a balance: the centre is unity on both sides.
std::array<double, 2> Balance(double pan) {
    // Pan 0.5 gives 0.5 left and 1 right, pan -1 gives 1 and 0. Pan must stay within -1 to 1, or a
    // gain would turn negative.
    return {std::min(1.0, 1 - pan), std::min(1.0, 1 + pan)};
}

// Band-limited corners for saw and square.
double PolyBlep(double t, double dt) {
    // t is the phase, dt the phase step of one sample. The correction runs from -1 just after the
    // jump up to 0 one step later, and mirrors that before the jump. With dt 0 neither branch is
    // taken, so nothing is divided by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

class Oscillator {
public:
    // Keeps a reference to the instrument, which must outlive the oscillator.
    Oscillator(const Instrument& in, std::uint64_t seed, double phase)
        : in_(in), noise_(seed), phase_(phase) {}
    double Tick(double frequency, int rate) {
        // At most half a cycle a sample, so the single subtraction at the end is enough to bring
        // the phase back below 1.
        const double dt = std::min(frequency / rate, 0.5);
        double v = 0;
        switch (in_.Shape) {
        case Wave::Sine:
            // Partials from 0.45 of the rate upwards are left out, as they would come back as
            // false lower tones. The test runs for each sample because glide and vibrato move the
            // frequency.
            for (std::size_t k = 0; k < in_.Harmonics.size(); ++k)
                if ((k + 1) * frequency < 0.45 * rate)
                    v += in_.Harmonics[k] * std::sin(2 * Pi * (k + 1) * phase_);
            break;
        case Wave::Triangle:
            // Runs from -1 at phase 0 to 1 at phase 0.5 and back; it has no jumps, so it needs no
            // corner correction.
            v = 1 - 4 * std::fabs(phase_ - 0.5);
            break;
        case Wave::Saw:
            v = 2 * phase_ - 1 - PolyBlep(phase_, dt);
            break;
        case Wave::Square:
            // Two jumps a cycle: up at phase 0 and down at 0.5. The second is corrected by the
            // same function with the phase shifted by half a cycle and the sign turned.
            v = (phase_ < 0.5 ? 1 : -1) + PolyBlep(phase_, dt) - PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
            break;
        case Wave::Noise:
            v = noise_.Signed();
            break;
        }
        // The phase is summed up step by step rather than computed from the time, so a changing
        // frequency bends the pitch without a break in the wave.
        phase_ += dt;
        if (phase_ >= 1) phase_ -= 1;
        return v;
    }

private:
    const Instrument& in_;
    Rng noise_;
    double phase_;
};

// t is the time since the note began, gate how long it is held. With attack 0.005, decay 0.1 and
// sustain 0.8 the level at 0.055 s is 1 - 0.2 * 0.5 = 0.9.
double Envelope(const Instrument& in, double t, double gate) {
    auto held = [&in](double u) {
        // A zero attack or decay fails its test, so neither division can be by zero.
        if (u < in.Attack) return u / in.Attack;
        u -= in.Attack;
        if (u < in.Decay) return 1 - (1 - in.Sustain) * (u / in.Decay);
        return in.Sustain;
    };
    if (t < gate) return held(t);
    if (in.Release <= 0) return 0;
    const double x = (t - gate) / in.Release;
    // The release starts from the level reached at the gate, so a note let go during its attack
    // does not jump. The fall is squared: halfway through, a quarter of that level is left.
    return x >= 1 ? 0 : held(gate) * (1 - x) * (1 - x);
}

// Planar buffers, one per channel, long enough for everything that rings.
using Buffers = std::vector<std::vector<double>>;

// Adds one note to the mix without clearing it, so notes can overlap. It runs for the held length
// plus the release.
void RenderNote(const Recipe& r, const NoteEvent& e, std::uint64_t seed, Buffers& out) {
    const Instrument& in = r.Instruments[e.Instrument];
    const long start = std::lround(e.Start * r.Rate);
    const long frames = std::lround((e.Length + in.Release) * r.Rate);
    Rng rng(seed);
    // A detuned pair of voices, or one.
    const double spread = in.Detune > 0 ? std::pow(2.0, in.Detune / 2400) : 1;
    Oscillator a(in, rng.Next(), rng.Unit()), b(in, rng.Next(), rng.Unit());
    FilterPair filter;
    filter.Set(in.Lowpass, in.Highpass, r.Rate);
    // The least value of 0.02 s keeps the division by it valid when attack and decay are both 0.
    const double glideTime = std::max(in.Attack + in.Decay, 0.02);
    const bool bends = in.Glide != 0 || in.VibratoDepth > 0;
    const auto balance = Balance(in.Pan);
    // The second test stops the note at the buffer's end.
    for (long i = 0; i < frames && start + i < static_cast<long>(out[0].size()); ++i) {
        const double t = static_cast<double>(i) / r.Rate;
        double f = e.Frequency;
        if (bends) {
            // The offset shrinks in a straight line to 0: a glide of 12 starts an octave above the
            // note and is 6 semitones above it halfway through glideTime.
            double semitones = in.Glide * std::max(0.0, 1 - t / glideTime);
            if (in.VibratoDepth > 0) semitones += in.VibratoDepth * std::sin(2 * Pi * in.VibratoRate * t);
            f *= std::exp2(semitones / 12);
        }
        // Detune is split between the voices: for 7 cents one goes 3.5 up and the other 3.5 down.
        // The factor 0.5 keeps the pair from being louder than a single voice.
        double v = in.Detune > 0 ? 0.5 * (a.Tick(f * spread, r.Rate) + b.Tick(f / spread, r.Rate))
                                 : a.Tick(f, r.Rate);
        // The envelope comes after the filter, so the filter's own ringing fades with the note.
        v = filter.Tick(v) * Envelope(in, t, e.Length) * in.Gain;
        // With one channel the pan has no effect.
        if (out.size() == 1)
            out[0][start + i] += v;
        else
            for (int c = 0; c < 2; ++c)
                out[c][start + i] += v * balance[c];
    }
}

// The swell: two slow sines at unrelated periods, between 0 and 1.
double Swell(const Bed& b, double t, double phase1, double phase2) {
    // Without a swell the value rests in the middle, so a sweep of 300:1400 stays at the geometric
    // mean, about 648 Hz.
    if (b.SwellPeriod <= 0) return 0.5;
    // The weights add up to 1, so the sum stays within -1 to 1 and the result within 0 to 1.
    const double s = 0.6 * std::sin(2 * Pi * t / b.SwellPeriod + phase1) +
                     0.4 * std::sin(2 * Pi * t / (b.SwellPeriod * 1.618) + phase2);
    return 0.5 + 0.5 * s;
}

class ColoredNoise {
public:
    ColoredNoise(NoiseColor color, std::uint64_t seed) : color_(color), rng_(seed) {}
    double Tick() {
        const double w = rng_.Signed();
        switch (color_) {
        case NoiseColor::White:
            return w;
        case NoiseColor::Pink: // Paul Kellet's economy filter
            p0_ = 0.99765 * p0_ + w * 0.0990460;
            p1_ = 0.96300 * p1_ + w * 0.2965164;
            p2_ = 0.57000 * p2_ + w * 1.0526913;
            return (p0_ + p1_ + p2_ + w * 0.1848) * 0.22;
        case NoiseColor::Brown:
            // A running sum of white noise; dividing by 1.02 lets it leak, so it cannot wander off
            // and stays within -1 to 1 before the scaling.
            p0_ = (p0_ + 0.02 * w) / 1.02;
            return p0_ * 3.5;
        }
        return w;
    }

private:
    NoiseColor color_;
    Rng rng_;
    double p0_ = 0, p1_ = 0, p2_ = 0;
};

// Adds one bed to the buffers. The frames include the stretch past the end that Render()
// cross-fades into the start of a loop.
void RenderBed(const Recipe& r, const Bed& b, std::uint64_t seed, long frames, Buffers& out) {
    Rng rng(seed);
    const double phase1 = rng.Unit() * 2 * Pi, phase2 = rng.Unit() * 2 * Pi;
    ColoredNoise common(b.Color, rng.Next());
    std::vector<ColoredNoise> own;
    std::vector<FilterPair> filters(out.size());
    for (std::size_t c = 0; c < out.size(); ++c) {
        own.emplace_back(b.Color, rng.Next());
        // A sweep takes the place of the plain lowpass. This call mainly switches the low stage
        // on; the loop sets the moving cutoff from frame 0 onwards.
        filters[c].Set(b.SweepLow > 0 ? b.SweepLow : b.Lowpass, b.Highpass, r.Rate);
    }
    // Mixing common and own noise keeps the level whatever the spread.
    const double norm = 1 / std::sqrt((1 - b.Spread) * (1 - b.Spread) + b.Spread * b.Spread);
    const auto balance = Balance(b.Pan);
    for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / r.Rate;
        const double swell = Swell(b, t, phase1, phase2);
        // Recomputing the cutoff costs a power and a tangent, so it is done once in 32 frames; the
        // swell is slow enough for that.
        if (b.SweepLow > 0 && i % 32 == 0)
            for (auto& f : filters)
                f.LowFilter.Set(b.SweepLow * std::pow(b.SweepHigh / b.SweepLow, swell), r.Rate);
        // A depth of 0.6 moves the level between 0.4 and 1; without a period it stays at 1.
        const double amplitude = b.SwellPeriod > 0 ? 1 - b.SwellDepth + b.SwellDepth * swell : 1;
        const double hum = b.HumLevel * (std::sin(2 * Pi * b.HumFrequency * t) +
                                         0.5 * std::sin(4 * Pi * b.HumFrequency * t));
        // Drawn once per frame, outside the channel loop, so both sides get the same value.
        const double shared = common.Tick();
        for (std::size_t c = 0; c < out.size(); ++c) {
            // Independent noises add by power: at spread 0.5 each part is halved and norm is about
            // 1.41, which restores the level.
            const double n = ((1 - b.Spread) * shared + b.Spread * own[c].Tick()) * norm;
            // The hum is added after the filters and the swell, so neither changes it; gain and
            // pan apply to both.
            const double v = (filters[c].Tick(n) * amplitude + hum) * b.Gain;
            out[c][i] += out.size() == 1 ? v : v * balance[c];
        }
    }
}

// Above 0.8 the level bends smoothly towards 1 instead of clipping.
float SoftLimit(double x) {
    constexpr double Knee = 0.8;
    const double a = std::fabs(x);
    if (a <= Knee) return static_cast<float>(x);
    // The curve leaves the knee with slope 1, so there is no corner: 1.0 becomes about 0.952, and
    // larger values approach 1.
    const double bent = Knee + (1 - Knee) * std::tanh((a - Knee) / (1 - Knee));
    return static_cast<float>(x < 0 ? -bent : bent);
}

} // namespace

// Returns interleaved samples, exactly length frames of them. Notes and beds go into separate
// buffers because a loop closes them differently: notes are folded back, beds cross-faded.
std::vector<float> Render(const Recipe& recipe) {
    const Recipe& r = recipe;
    const long length = std::max(1L, std::lround(r.Length * r.Rate));
    const int channels = r.Channels;

    // Every note with its place; scatters draw theirs from the seed.
    std::vector<NoteEvent> notes = r.Notes;
    for (std::size_t s = 0; s < r.Scatters.size(); ++s) {
        const Scatter& sc = r.Scatters[s];
        Rng rng(Mix(r.Seed, 2000 + s));
        // In a loop a note may start anywhere, as its tail wraps round. Otherwise it starts early
        // enough for its held part to fit: within 23.5 s for a length of 24 and a duration of 0.5.
        const double span = r.Loop ? r.Length : std::max(0.0, r.Length - sc.Length);
        for (int k = 0; k < sc.Count; ++k) {
            const double start = rng.Unit() * span;
            const double f = sc.Frequencies[rng.Next() % sc.Frequencies.size()];
            notes.push_back({sc.Instrument, start, sc.Length, f});
        }
    }
    // Finds the last frame at which a note still sounds. The extra frame covers start and duration
    // being rounded separately in RenderNote().
    long end = length;
    for (const NoteEvent& e : notes)
        end = std::max(end,
                       std::lround((e.Start + e.Length + r.Instruments[e.Instrument].Release) * r.Rate) + 1);
    // A looping bed renders a second longer (at most a quarter of the loop) to cross-fade.
    const long fade = r.Loop ? std::min<long>(r.Rate, length / 4) : 0;
    Buffers mix(channels, std::vector<double>(std::max(end, length + fade), 0.0));

    // The index counts the scattered notes too, after those written in the recipe, and decides the
    // seed of each.
    for (std::size_t i = 0; i < notes.size(); ++i)
        RenderNote(r, notes[i], Mix(r.Seed, i), mix);

    Buffers beds(channels, std::vector<double>(length + fade, 0.0));
    for (std::size_t i = 0; i < r.Beds.size(); ++i)
        RenderBed(r, r.Beds[i], Mix(r.Seed, 1000 + i), length + fade, beds);

    std::vector<float> frames(static_cast<std::size_t>(length) * channels);
    for (int c = 0; c < channels; ++c) {
        std::vector<double>& m = mix[c];
        // Without a loop, what rings past the end is simply not copied out.
        if (r.Loop) {
            // The modulo also handles a tail longer than the loop, which then wraps round more
            // than once.
            for (long i = length; i < static_cast<long>(m.size()); ++i)
                m[i % length] += m[i];
            for (long i = 0; i < fade; ++i) {
                const double x = (i + 0.5) / fade;
                // The start fades in while the stretch after the end fades out. Frame 0 is almost
                // wholly the old frame "length", which follows on from the last frame, so there is
                // no seam. Sine and cosine keep the summed power of the two noises even.
                beds[c][i] = beds[c][i] * std::sin(Pi / 2 * x) + beds[c][length + i] * std::cos(Pi / 2 * x);
            }
        }
        for (long i = 0; i < length; ++i) {
            double v = (m[i] + beds[c][i]) * r.Gain;
            // A one-shot sound ends with a short fade rather than a click.
            const long left = length - i;
            // 10 ms, or 220 frames at 22050. The factor falls from 219/220 to 0 on the last frame.
            const long tail = r.Rate / 100;
            if (!r.Loop && left <= tail) v *= static_cast<double>(left - 1) / tail;
            // The recipe's gain is already in v, so a higher gain drives the signal further into
            // the limiter.
            frames[static_cast<std::size_t>(i) * channels + c] = SoftLimit(v);
        }
    }
    return frames;
}

// ---- Ogg Vorbis ----------------------------------------------------------------------------------

namespace {

// A file held in memory, reached by libsndfile through the five functions below; their user
// pointer is this object.
struct MemoryFile {
    std::string Bytes;
    sf_count_t Position = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->Bytes.size());
}
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->Position : Length(user);
    // A position before the start is held at 0, but one past the end is allowed; Read() and
    // Write() deal with it.
    f->Position = std::max<sf_count_t>(0, base + offset);
    return f->Position;
}
sf_count_t Read(void* to, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // Cut to what is left, and 0 when the position is at or past the end.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, Length(user) - f->Position));
    if (n > 0) std::memcpy(to, f->Bytes.data() + f->Position, static_cast<std::size_t>(n));
    f->Position += n;
    return n;
}
sf_count_t Write(const void* from, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(f->Position + count);
    // Grows the file only when the block reaches past its end, so writing over earlier bytes keeps
    // what follows. Bytes skipped by a seek past the end become zeros.
    if (f->Bytes.size() < end) f->Bytes.resize(end);
    std::memcpy(f->Bytes.data() + f->Position, from, static_cast<std::size_t>(count));
    f->Position += count;
    return count;
}
sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->Position;
}

// The checksum of an Ogg page: highest bit first, starting from 0 and with no final inversion, so
// a common zip-style CRC-32 routine would give other values.
std::uint32_t OggCrc(const unsigned char* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void Put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A stable serial for a path (FNV-1a).
unsigned SerialOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    // Read as unsigned, so bytes above 127 do not turn into negative numbers and the result is the
    // same on every platform.
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

} // namespace

// Walks the stream page by page, writing the serial and a new checksum into each. It returns false
// at the first page that is cut short or lacks its mark; pages before that one are already changed
// by then. An empty string gives true.
bool SetOggSerial(std::string& bytes, unsigned serial) {
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A page header has 27 fixed bytes, the last of which counts the segment sizes that
        // follow. The length is tested before the bytes are read.
        if (bytes.size() - at < 27 || std::memcmp(data + at, "OggS", 4) != 0) return false;
        const std::size_t segments = data[at + 26];
        if (bytes.size() - at < 27 + segments) return false;
        std::size_t body = 0;
        // The sizes of the segments add up to the length of the page's body.
        for (std::size_t s = 0; s < segments; ++s)
            body += data[at + 27 + s];
        const std::size_t size = 27 + segments + body;
        if (bytes.size() - at < size) return false;
        Put32(data + at + 14, serial);
        // The checksum covers the whole page with its own field taken as zero, so the field is
        // cleared first and the serial must be in place before the sum is made.
        Put32(data + at + 22, 0);
        Put32(data + at + 22, OggCrc(data + at, size));
        at += size;
    }
    return true;
}

// Returns the bytes of the whole file, or an empty string with the reason in error, which may be
// null.
std::string EncodeOggVorbis(const std::vector<float>& frames, const Recipe& recipe, std::string* error) {
    SF_INFO info{};
    info.samplerate = recipe.Rate;
    info.channels = recipe.Channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    // Must stay alive and in place until sf_close(), as libsndfile keeps its address.
    MemoryFile file;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (sf == nullptr) {
        // There is no handle after a failed open, so the message is asked for with a null one.
        if (error) *error = sf_strerror(nullptr);
        return {};
    }
    double quality = recipe.Quality;
    // Set before the first write, since the encoder is set up with it when data arrives.
    sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // In blocks: the encoder moves what it holds along after every block it takes, so one
    // large write would be copied over and over.
    const sf_count_t count = static_cast<sf_count_t>(frames.size() / recipe.Channels);
    constexpr sf_count_t Block = 4096;
    bool written = true;
    for (sf_count_t at = 0; at < count && written; at += Block) {
        const sf_count_t n = std::min(Block, count - at);
        // A short write ends the loop; the handle is still closed below before the failure is
        // reported.
        written = sf_writef_float(sf, frames.data() + at * recipe.Channels, n) == n;
    }
    // Closing writes out what the encoder still holds, so the pages are complete only after this
    // and the serial must be set later.
    sf_close(sf);
    // libsndfile numbers the stream at random; a fixed number keeps the file's bytes stable.
    if (!written || !SetOggSerial(file.Bytes, SerialOf(recipe.Output))) {
        if (error) *error = "the encoder did not write a whole Ogg stream";
        return {};
    }
    // A member is not moved by a plain return, so without std::move the whole file would be
    // copied.
    return std::move(file.Bytes);
}

} // namespace soundgen
