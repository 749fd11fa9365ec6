// The mixer: sounds and channels behind generation-checked handles, and the pull that adds each
// playing channel's source to every output with the channel's gains, which fold its eight
// speaker levels down to the device's layout. A channel at the output's rate is added straight
// into the output; the others are added into the bus of their rate, whose sum is resampled once.
// The pull holds the lock for the whole mix; nothing that holds the lock reads a file.
#include "plat/audio_mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <soxr.h>
#include <utility>

namespace plat::audio {

namespace {

// Handles: the slot in the low bits, a generation above. Generations come from one counter for
// all sounds and channels of all systems, so a handle is never valid again once its slot moved
// on, not even in the next system.
constexpr int kSlotBits = 10;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kGenerationLimit = 1u << (32 - kSlotBits);

std::uint32_t NextGeneration() {
    static std::uint32_t last = 0;
    last = last % (kGenerationLimit - 1) + 1; // 1 .. limit-1, never 0
    return last;
}

std::uint32_t MakeHandle(std::uint32_t generation, std::size_t slot) {
    return generation << kSlotBits | static_cast<std::uint32_t>(slot);
}

constexpr std::size_t kBlockFrames = 512; // output frames a bus makes at a time
constexpr std::size_t kLookAhead = 64;    // source frames offered beyond a block's, for the filter
constexpr std::size_t kMostOffered = 16384;
// Source frames of silence after which a bus's resampler holds nothing heard: more than the
// filter's length at any rate.
constexpr std::int64_t kTailFrames = 4096;
constexpr float kCentreFold = 0.70710678f;

// Which side of the listener an output is on: it takes that side of a stereo source and of the
// pan; a centre output takes both halves of a stereo source and no pan.
enum class Side { Left, Right, Centre };

// An output of a layout and the speakers whose levels feed it. Where several speakers share
// one output the strongest counts: they carry the same signal, and two of them at full level
// make a speaker at full level, not at double.
struct Feed {
    int Speaker;
    float Factor;
};
struct Output {
    Side Place;
    Feed Feeds[3];
};

const Output kMono[] = {{Side::Centre, {{kFrontLeft, 1}, {kFrontRight, 1}, {kCentre, 1}}}};
const Output kStereo[] = {
    {Side::Left, {{kFrontLeft, 1}, {kCentre, kCentreFold}}},
    {Side::Right, {{kFrontRight, 1}, {kCentre, kCentreFold}}},
};
const Output kQuad[] = {
    {Side::Left, {{kFrontLeft, 1}, {kCentre, kCentreFold}}},
    {Side::Right, {{kFrontRight, 1}, {kCentre, kCentreFold}}},
    {Side::Left, {{kBackLeft, 1}, {kSideLeft, 1}}},
    {Side::Right, {{kBackRight, 1}, {kSideRight, 1}}},
};
const Output kFivePointOne[] = {
    {Side::Left, {{kFrontLeft, 1}}},
    {Side::Right, {{kFrontRight, 1}}},
    {Side::Centre, {{kCentre, 1}}},
    {Side::Centre, {{kLfe, 1}}},
    {Side::Left, {{kBackLeft, 1}, {kSideLeft, 1}}},
    {Side::Right, {{kBackRight, 1}, {kSideRight, 1}}},
};
const Output kSevenPointOne[] = {
    {Side::Left, {{kFrontLeft, 1}}}, {Side::Right, {{kFrontRight, 1}}}, {Side::Centre, {{kCentre, 1}}},
    {Side::Centre, {{kLfe, 1}}},     {Side::Left, {{kBackLeft, 1}}},    {Side::Right, {{kBackRight, 1}}},
    {Side::Left, {{kSideLeft, 1}}},  {Side::Right, {{kSideRight, 1}}},
};

const Output* Layout(int outputChannels) {
    switch (outputChannels) {
    case 1:
        return kMono;
    case 4:
        return kQuad;
    case 6:
        return kFivePointOne;
    case 8:
        return kSevenPointOne;
    default:
        return kStereo;
    }
}

// NaN counts as 0.
float Clamp(float value, float low, float high) {
    return value > low ? std::min(value, high) : low;
}

// At most what an unsigned millisecond count holds: a file's header may claim any length.
std::int64_t FramesToMs(std::int64_t frames, int rate) {
    if (rate <= 0 || frames <= 0) return 0;
    constexpr std::int64_t most = std::numeric_limits<unsigned>::max();
    const std::int64_t seconds = frames / rate, rest = frames % rate;
    if (seconds >= most / 1000) return most;
    return std::min(seconds * 1000 + rest * 1000 / rate, most);
}

// Adds frames of C source channels to D outputs. Both counts are constants here so that the
// compiler can keep the gains in registers and unroll the outputs: this is the mixer's hot loop.
template <int C, int D>
void AccumulateBlock(const Gains& gains, const float* from, std::size_t frames, float* out) {
    float g[D][C];
    for (int o = 0; o < D; ++o)
        for (int c = 0; c < C; ++c)
            g[o][c] = gains[o][c];
    for (std::size_t f = 0; f < frames; ++f, from += C, out += D)
        for (int o = 0; o < D; ++o) {
            float sum = from[0] * g[o][0];
            if constexpr (C == 2) sum += from[1] * g[o][1];
            out[o] += sum;
        }
}

template <int C>
void AccumulateFrom(const Gains& gains, int outputs, const float* from, std::size_t frames, float* out) {
    switch (outputs) {
    case 1:
        return AccumulateBlock<C, 1>(gains, from, frames, out);
    case 4:
        return AccumulateBlock<C, 4>(gains, from, frames, out);
    case 6:
        return AccumulateBlock<C, 6>(gains, from, frames, out);
    case 8:
        return AccumulateBlock<C, 8>(gains, from, frames, out);
    default:
        return AccumulateBlock<C, 2>(gains, from, frames, out);
    }
}

void Accumulate(const Gains& gains, int sourceChannels, int outputs, const float* from, std::size_t frames,
                float* out) {
    if (sourceChannels == 2)
        AccumulateFrom<2>(gains, outputs, from, frames, out);
    else
        AccumulateFrom<1>(gains, outputs, from, frames, out);
}

} // namespace

Mixer::Mixer(int outputChannels, int outputRate, int channelCount)
    : outputChannels_(outputChannels), outputRate_(outputRate), channels_(channelCount),
      resampled_(kBlockFrames * static_cast<std::size_t>(outputChannels)) {
    assert(outputChannels == 1 || outputChannels == 2 || outputChannels == 4 || outputChannels == 6 ||
           outputChannels == 8);
}

// --- Sounds ---------------------------------------------------------------------------------------

Mixer::SoundSlot* Mixer::FindSound(std::uint32_t handle) {
    std::size_t slot = handle & kSlotMask;
    if (handle == 0 || slot >= sounds_.size()) return nullptr;
    SoundSlot& sound = sounds_[slot];
    return sound.InUse && sound.Generation == handle >> kSlotBits ? &sound : nullptr;
}

std::uint32_t Mixer::AddSound(SoundData data) {
    std::lock_guard lock(mutex_);
    auto free = std::find_if(sounds_.begin(), sounds_.end(), [](const SoundSlot& s) { return !s.InUse; });
    if (free == sounds_.end()) {
        if (sounds_.size() > kSlotMask) return 0;
        free = sounds_.insert(sounds_.end(), SoundSlot{});
    }
    free->Generation = NextGeneration();
    free->InUse = true;
    free->Data = std::move(data);
    return MakeHandle(free->Generation, static_cast<std::size_t>(free - sounds_.begin()));
}

bool Mixer::ReleaseSound(std::uint32_t handle) {
    SoundData gone; // freed after the lock: closing a stream's file is file work
    std::lock_guard lock(mutex_);
    SoundSlot* sound = FindSound(handle);
    if (!sound) return false;
    int slot = static_cast<int>(sound - sounds_.data());
    for (Channel& channel : channels_)
        if (channel.Sound == slot) channel.Sound = -1;
    sound->InUse = false;
    gone = std::exchange(sound->Data, {});
    return true;
}

bool Mixer::SoundLengthMs(std::uint32_t handle, unsigned* ms) {
    std::lock_guard lock(mutex_);
    SoundSlot* sound = FindSound(handle);
    if (!sound) return false;
    *ms = static_cast<unsigned>(FramesToMs(sound->Data.Format.Frames, sound->Data.Format.Rate));
    return true;
}

// --- Channels -------------------------------------------------------------------------------------

Mixer::Channel* Mixer::FindChannel(std::uint32_t handle, bool evenStopped) {
    std::size_t slot = handle & kSlotMask;
    if (handle == 0 || slot >= channels_.size()) return nullptr;
    Channel& channel = channels_[slot];
    if (channel.Generation != handle >> kSlotBits) return nullptr;
    return channel.Sound >= 0 || evenStopped ? &channel : nullptr;
}

bool Mixer::Play(int index, std::uint32_t soundHandle, bool paused, std::uint32_t* channelHandle) {
    std::shared_ptr<plat::audio::Stream> restart;
    int soundSlot;
    {
        std::lock_guard lock(mutex_);
        SoundSlot* sound = FindSound(soundHandle);
        if (!sound || index < -1 || index >= ChannelCount()) return false;
        soundSlot = static_cast<int>(sound - sounds_.data());
        if (sound->Data.Stream) {
            // A stream has one read position, so it plays on one channel at a time.
            for (Channel& channel : channels_)
                if (channel.Sound == soundSlot) channel.Sound = -1;
            if (!sound->Data.Stream->AtStart()) restart = sound->Data.Stream;
        }
    }
    if (restart) restart->Seek(0); // waits for the stream's file lock, so outside the lock

    std::lock_guard lock(mutex_);
    if (index < 0) {
        auto free =
            std::find_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.Sound < 0; });
        *channelHandle = 0;
        if (free == channels_.end()) return true;
        index = static_cast<int>(free - channels_.begin());
    }
    Channel& channel = channels_[index];
    channel = Channel{};
    channel.Generation = NextGeneration();
    channel.Sound = soundSlot;
    channel.Paused = paused;
    const int rate = sounds_[soundSlot].Data.Format.Rate;
    if (rate > 0 && rate != outputRate_) channel.Bus = BusFor(rate);
    UpdateGains(channel);
    *channelHandle = MakeHandle(channel.Generation, static_cast<std::size_t>(index));
    return true;
}

bool Mixer::SetPaused(std::uint32_t handle, bool paused) {
    std::lock_guard lock(mutex_);
    Channel* channel = FindChannel(handle);
    if (channel) channel->Paused = paused;
    return channel;
}

bool Mixer::SetVolume(std::uint32_t handle, float volume) {
    std::lock_guard lock(mutex_);
    Channel* channel = FindChannel(handle);
    if (!channel) return false;
    channel->Volume = Clamp(volume, 0, 1);
    UpdateGains(*channel);
    return true;
}

bool Mixer::GetVolume(std::uint32_t handle, float* volume) {
    std::lock_guard lock(mutex_);
    Channel* channel = FindChannel(handle);
    if (channel) *volume = channel->Volume;
    return channel;
}

bool Mixer::SetPan(std::uint32_t handle, float pan) {
    std::lock_guard lock(mutex_);
    Channel* channel = FindChannel(handle);
    if (!channel) return false;
    channel->Pan = Clamp(pan, -1, 1);
    UpdateGains(*channel);
    return true;
}

bool Mixer::SetLevels(std::uint32_t handle, const SpeakerLevels& levels) {
    std::lock_guard lock(mutex_);
    Channel* channel = FindChannel(handle);
    if (!channel) return false;
    for (int s = 0; s < kSpeakerCount; ++s)
        channel->Levels[s] = Clamp(levels[s], 0, 1);
    UpdateGains(*channel);
    return true;
}

bool Mixer::Exists(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    return FindChannel(handle);
}

bool Mixer::SetPositionMs(std::uint32_t handle, unsigned ms, bool* inRange) {
    std::shared_ptr<plat::audio::Stream> stream;
    std::int64_t frame;
    {
        std::lock_guard lock(mutex_);
        Channel* channel = FindChannel(handle);
        if (!channel) return false;
        const SoundData& data = DataOf(*channel);
        frame = static_cast<std::int64_t>(ms) * data.Format.Rate / 1000;
        *inRange = frame < data.Format.Frames;
        if (!*inRange) return true;
        channel->Fed = 0;
        if (!data.Stream) {
            channel->Position = frame;
            return true;
        }
        stream = data.Stream;
    }
    stream->Seek(frame); // waits for the stream's file lock, so outside the lock
    std::lock_guard lock(mutex_);
    if (Channel* channel = FindChannel(handle)) channel->Fed = 0;
    return true;
}

bool Mixer::GetPositionMs(std::uint32_t handle, unsigned* ms) {
    std::lock_guard lock(mutex_);
    Channel* channel = FindChannel(handle);
    if (!channel) return false;
    const SoundData& data = DataOf(*channel);
    std::int64_t frame = data.Stream ? data.Stream->Position() : channel->Position;
    if (channel->Bus >= 0) {
        // Less what its bus has taken but not yet played: the frames the channel gave since the
        // bus's time at which the output now is, and only those since it started or was moved.
        const Bus& bus = buses_[static_cast<std::size_t>(channel->Bus)];
        const double heard = static_cast<double>(bus.Taken) - static_cast<double>(bus.Pending) - bus.Stored;
        frame -= std::clamp<std::int64_t>(
            static_cast<std::int64_t>(static_cast<double>(channel->FedUntil) - heard), 0, channel->Fed);
        if (frame < 0) frame = data.Loop ? frame + data.Format.Frames : 0; // heard before the wrap
    }
    *ms = static_cast<unsigned>(FramesToMs(frame, data.Format.Rate));
    return true;
}

bool Mixer::IsPlaying(std::uint32_t handle, bool* playing) {
    std::lock_guard lock(mutex_);
    Channel* channel = FindChannel(handle, true);
    if (channel) *playing = channel->Sound >= 0;
    return channel;
}

bool Mixer::Stop(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    Channel* channel = FindChannel(handle);
    if (channel) channel->Sound = -1;
    return channel;
}

// Gains of one channel for each output and source channel: the folded level times volume,
// times the balance of the output's side.
void Mixer::UpdateGains(Channel& channel) {
    const Output* layout = Layout(outputChannels_);
    const bool stereo = DataOf(channel).Format.Channels == 2;
    const float left = std::min(1.0f, 1.0f - channel.Pan);
    const float right = std::min(1.0f, 1.0f + channel.Pan);
    for (int o = 0; o < outputChannels_; ++o) {
        float level = 0;
        for (const Feed& feed : layout[o].Feeds)
            level = std::max(level, feed.Factor * channel.Levels[feed.Speaker]);
        float gain = level * channel.Volume;
        auto& gains = channel.Gains[o];
        gains = {0, 0};
        switch (layout[o].Place) {
        case Side::Left:
            gains[0] = gain * left;
            break;
        case Side::Right:
            gains[stereo ? 1 : 0] = gain * right;
            break;
        case Side::Centre:
            gains[0] = stereo ? gain / 2 : gain;
            gains[1] = stereo ? gain / 2 : 0;
            break;
        }
    }
}

// --- Decoding ahead -------------------------------------------------------------------------------

void Mixer::FillStreams() {
    std::vector<std::shared_ptr<plat::audio::Stream>> streams;
    struct Spare {
        std::size_t Bus;
        std::uint32_t Made;
        int Rate;
        Resampler State;
    };
    std::vector<Spare> spares; // destroyed after the lock: a stale one is freed outside it
    {
        std::lock_guard lock(mutex_);
        for (const SoundSlot& sound : sounds_)
            if (sound.InUse && sound.Data.Stream) streams.push_back(sound.Data.Stream);
        for (std::size_t b = 0; b < buses_.size(); ++b)
            if (buses_[b].State && !buses_[b].SpareClean)
                spares.push_back({b, buses_[b].Made, buses_[b].Rate, std::move(buses_[b].Spare)});
    }
    for (const auto& stream : streams)
        stream->Fill();
    // Each bus gets a clean spare resampler: the one a start used up is cleared, else one is made.
    for (Spare& spare : spares)
        if (!spare.State || soxr_clear(spare.State.get()) != nullptr) spare.State = MakeResampler(spare.Rate);
    std::lock_guard lock(mutex_);
    for (Spare& spare : spares) {
        Bus& bus = buses_[spare.Bus];
        if (bus.Made != spare.Made || bus.Spare || !spare.State) continue;
        bus.Spare = std::move(spare.State);
        bus.SpareClean = true;
    }
}

// --- The pull -------------------------------------------------------------------------------------

void Mixer::Mix(float* out, std::size_t frames) {
    const std::size_t samples = frames * outputChannels_;
    std::fill(out, out + samples, 0.0f);
    std::lock_guard lock(mutex_);
    for (Channel& channel : channels_) {
        if (channel.Sound < 0 || channel.Paused) continue;
        if (channel.Bus < 0)
            AddSource(channel, out, frames);
        else
            buses_[static_cast<std::size_t>(channel.Bus)].Idle = false;
    }
    for (std::size_t bus = 0; bus < buses_.size(); ++bus)
        if (!buses_[bus].Idle) MixBus(static_cast<int>(bus), out, frames);
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = Clamp(out[i], -1, 1);
}

// Adds up to frames of the channel's source, with its gains, to frames in the output's layout;
// the frames it had. A finished sound stops; a stream that ran dry stays silent until the
// decoder catches up.
std::size_t Mixer::AddSource(Channel& channel, float* to, std::size_t frames) {
    const int sourceChannels = DataOf(channel).Format.Channels == 2 ? 2 : 1;
    std::size_t done = 0;
    const float* span;
    while (done < frames) {
        const std::size_t n = std::min(Readable(channel, &span), frames - done);
        if (n == 0) break;
        Accumulate(channel.Gains, sourceChannels, outputChannels_, span, n, to + done * outputChannels_);
        Consume(channel, n);
        done += n;
    }
    if (done < frames && Finished(channel)) channel.Sound = -1;
    return done;
}

// The bus of a source rate, made (or an idle one remade) when none plays that rate yet. A
// channel that joins other playing channels starts after what the bus holds (a few
// milliseconds); on a bus where nothing else plays it starts at once on the clean spare
// resampler, and the tail of a sound that ended there is dropped, as a channel's own resampler
// was reset for a new sound. (Without a clean spare yet it starts after the tail.)
int Mixer::BusFor(int rate) {
    const auto playsOn = [&](std::size_t b) {
        return std::any_of(channels_.begin(), channels_.end(), [&](const Channel& c) {
            return c.Sound >= 0 && !c.Paused && c.Bus == static_cast<int>(b);
        });
    };
    std::size_t b = 0;
    while (b < buses_.size() && buses_[b].Rate != rate)
        ++b;
    if (b == buses_.size()) {
        for (b = 0; b < buses_.size(); ++b)
            if (buses_[b].Idle && !playsOn(b)) break;
        if (b == buses_.size()) buses_.emplace_back();
        Bus& bus = buses_[b];
        bus.State = MakeResampler(rate);
        bus.Spare.reset();
        bus.SpareClean = false;
        ++bus.Made;
        bus.Rate = bus.State ? rate : 0; // without a resampler its channels stay silent
        bus.Ratio = static_cast<double>(outputRate_) / rate;
        bus.Offer = std::min(static_cast<std::size_t>(std::ceil(kBlockFrames / bus.Ratio)) + kLookAhead,
                             kMostOffered);
        bus.Input.assign(bus.Offer * static_cast<std::size_t>(outputChannels_), 0.0f);
        bus.Pending = 0;
        bus.Stored = 0;
        bus.Quiet = 0;
        bus.Idle = false;
    } else if (!playsOn(b) && buses_[b].SpareClean) {
        Bus& bus = buses_[b];
        std::swap(bus.State, bus.Spare);
        bus.SpareClean = false;
        bus.Pending = 0;
        bus.Stored = 0;
        bus.Quiet = 0;
    }
    return static_cast<int>(b);
}

// The resampler is libsoxr at its low-quality setting: a 16-bit-precise polyphase filter, which
// keeps the images of the source's spectrum out of the audible band as interpolating between
// neighbours does not. nullptr when it cannot be made.
Mixer::Resampler Mixer::MakeResampler(int rate) const {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_LQ, 0);
    soxr_error_t error = nullptr;
    return Resampler(soxr_create(rate, outputRate_, static_cast<unsigned>(outputChannels_), &error, &io,
                                 &quality, nullptr));
}

// A bus's frames at the output rate, added to out: its channels are mixed in as the resampler
// asks for them, only as much as the output needs and the filter looks ahead, so what the bus
// holds stays small (the positions subtract it).
void Mixer::MixBus(int index, float* out, std::size_t frames) {
    Bus& bus = buses_[static_cast<std::size_t>(index)];
    soxr_t state = bus.State.get();
    if (!state) {
        bus.Idle = true; // its channels stay silent
        return;
    }
    const auto outputs = static_cast<std::size_t>(outputChannels_);
    std::size_t done = 0;
    // A bound for a rate so far above the output's that a block cannot be made from one offer.
    const std::size_t rounds = 8 + 4 * (frames / kBlockFrames);
    for (std::size_t round = 0; done < frames && round < rounds; ++round) {
        const std::size_t want = std::min(kBlockFrames, frames - done);
        const std::size_t offer =
            std::min(bus.Offer,
                     static_cast<std::size_t>(std::ceil(static_cast<double>(want) / bus.Ratio)) + kLookAhead);
        if (bus.Pending < offer) {
            const std::size_t add = offer - bus.Pending;
            float* to = bus.Input.data() + bus.Pending * outputs;
            std::fill(to, to + add * outputs, 0.0f);
            if (FeedBus(index, to, add))
                bus.Quiet = 0;
            else
                bus.Quiet += static_cast<std::int64_t>(add);
            bus.Pending = offer;
            bus.Taken += static_cast<std::int64_t>(add);
        }
        std::size_t used = 0, made = 0;
        if (soxr_process(state, bus.Input.data(), bus.Pending, &used, resampled_.data(), want, &made) !=
            nullptr)
            break;
        bus.Pending -= used;
        std::memmove(bus.Input.data(), bus.Input.data() + used * outputs,
                     bus.Pending * outputs * sizeof(float));
        bus.Stored += static_cast<double>(used) - static_cast<double>(made) / bus.Ratio;
        float* to = out + done * outputs;
        for (std::size_t i = 0; i < made * outputs; ++i)
            to[i] += resampled_[i];
        done += made;
        if (used == 0 && made == 0) break;
    }
    // Its resampler now holds silence only: the bus rests until a channel plays on it again.
    if (bus.Quiet > static_cast<std::int64_t>(bus.Offer) + kTailFrames) {
        bus.Quiet = 0;
        bus.Idle = true;
    }
}

// Adds frames of every playing channel of the bus to to; false when none plays.
bool Mixer::FeedBus(int index, float* to, std::size_t frames) {
    const std::int64_t start = buses_[static_cast<std::size_t>(index)].Taken;
    bool playing = false;
    for (Channel& channel : channels_) {
        if (channel.Bus != index || channel.Sound < 0 || channel.Paused) continue;
        playing = true;
        const std::size_t got = AddSource(channel, to, frames);
        if (got == 0) continue;
        channel.Fed += static_cast<std::int64_t>(got);
        channel.FedUntil = start + static_cast<std::int64_t>(got);
    }
    return playing;
}

void Mixer::ResamplerDeleter::operator()(soxr_t resampler) const {
    soxr_delete(resampler);
}

std::size_t Mixer::Readable(Channel& channel, const float** frames) {
    const SoundData& data = DataOf(channel);
    if (data.Stream) return data.Stream->Readable(frames);
    *frames = data.Frames.data() + channel.Position * data.Format.Channels;
    return static_cast<std::size_t>(std::max<std::int64_t>(data.Format.Frames - channel.Position, 0));
}

void Mixer::Consume(Channel& channel, std::size_t frames) {
    const SoundData& data = DataOf(channel);
    if (data.Stream) return data.Stream->Consume(frames);
    channel.Position += static_cast<std::int64_t>(frames);
    if (data.Loop && channel.Position >= data.Format.Frames) channel.Position = 0;
}

// A sound that could not be read has no frames: once started it ends at once, or, looping,
// stays silent like a stream that ran dry.
bool Mixer::Finished(const Channel& channel) const {
    const SoundData& data = DataOf(channel);
    if (data.Stream) return data.Stream->Finished();
    return !data.Loop && channel.Position >= data.Format.Frames;
}

} // namespace plat::audio
