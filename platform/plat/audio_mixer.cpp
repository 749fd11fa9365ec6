// The mixer: sounds and channels behind generation-checked handles, and the pull that mixes
// each playing channel in blocks: read (and resample) its source, then add it to every output
// with the channel's gains, which fold its eight speaker levels down to the device's layout.
// The pull holds the lock for the whole mix; nothing that holds the lock reads a file.
#include "plat/audio_mixer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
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

constexpr std::size_t kBlockFrames = 512;
constexpr float kCentreFold = 0.70710678f;
constexpr std::uint64_t kUnitStep = std::uint64_t{1} << 32;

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
      block_(kBlockFrames * 2) {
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
    if (restart) restart->Seek(0); // reads the file, so outside the lock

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
    const PcmFormat& format = sounds_[soundSlot].Data.Format;
    channel.Step =
        format.Rate > 0 ? (static_cast<std::uint64_t>(format.Rate) << 32) / outputRate_ : kUnitStep;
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
        channel->Primed = false;
        if (!data.Stream) {
            channel->Position = frame;
            return true;
        }
        stream = data.Stream;
    }
    stream->Seek(frame); // reads the file, so outside the lock
    std::lock_guard lock(mutex_);
    if (Channel* channel = FindChannel(handle)) channel->Primed = false;
    return true;
}

bool Mixer::GetPositionMs(std::uint32_t handle, unsigned* ms) {
    std::lock_guard lock(mutex_);
    Channel* channel = FindChannel(handle);
    if (!channel) return false;
    const SoundData& data = DataOf(*channel);
    std::int64_t frame = data.Stream ? data.Stream->Position() : channel->Position;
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
    {
        std::lock_guard lock(mutex_);
        for (const SoundSlot& sound : sounds_)
            if (sound.InUse && sound.Data.Stream) streams.push_back(sound.Data.Stream);
    }
    for (const auto& stream : streams)
        stream->Fill();
}

// --- The pull -------------------------------------------------------------------------------------

void Mixer::Mix(float* out, std::size_t frames) {
    const std::size_t samples = frames * outputChannels_;
    std::fill(out, out + samples, 0.0f);
    std::lock_guard lock(mutex_);
    for (Channel& channel : channels_)
        if (channel.Sound >= 0 && !channel.Paused) MixChannel(channel, out, frames);
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = Clamp(out[i], -1, 1);
}

void Mixer::MixChannel(Channel& channel, float* out, std::size_t frames) {
    const bool stereo = DataOf(channel).Format.Channels == 2;
    for (std::size_t done = 0; done < frames;) {
        std::size_t want = std::min(kBlockFrames, frames - done);
        std::size_t got =
            stereo ? Pull<2>(channel, block_.data(), want) : Pull<1>(channel, block_.data(), want);
        float* to = out + done * outputChannels_;
        Accumulate(channel.Gains, stereo ? 2 : 1, outputChannels_, block_.data(), got, to);
        done += got;
        if (got < want) {
            // Out of frames: a finished sound stops; a stream that ran dry stays silent until
            // the decoder catches up.
            if (Finished(channel)) channel.Sound = -1;
            return;
        }
    }
}

// Frames of the channel's source at the output rate, by linear interpolation between the two
// source frames around each output frame (or copied when the rates agree). Fewer than asked
// when the source has no more frames for now.
template <int C>
std::size_t Mixer::Pull(Channel& channel, float* to, std::size_t frames) {
    std::size_t done = 0;
    const float* span;
    if (channel.Step == kUnitStep) {
        while (done < frames) {
            std::size_t n = std::min(Readable(channel, &span), frames - done);
            if (n == 0) break;
            std::memcpy(to + done * C, span, n * C * sizeof(float));
            Consume(channel, n);
            done += n;
        }
        return done;
    }

    // Offset is the position in source frames, 32.32, counted from the held frame Previous
    // (index 0) into the span at the read head (indices 1 on). A fresh start puts the first
    // frame of the span at position 1, so the first output frame is exactly that frame.
    if (!channel.Primed) {
        channel.Offset = kUnitStep;
        channel.Primed = true;
    }
    constexpr float kScale = 1.0f / 4294967296.0f;
    std::uint64_t offset = channel.Offset;
    while (done < frames) {
        const std::size_t available = Readable(channel, &span);
        if (available == 0) break;
        for (; done < frames; ++done, offset += channel.Step) {
            const std::uint64_t index = offset >> 32;
            if (index >= available) break; // the right neighbour is not in this span
            const float* left = index == 0 ? channel.Previous : span + (index - 1) * C;
            const float* right = span + index * C;
            const float t = static_cast<float>(static_cast<std::uint32_t>(offset)) * kScale;
            for (int c = 0; c < C; ++c)
                to[done * C + c] = left[c] + (right[c] - left[c]) * t;
        }
        // Frames passed over are consumed; the last of them is held as the next left neighbour.
        const std::size_t passed = static_cast<std::size_t>(std::min<std::uint64_t>(offset >> 32, available));
        if (passed > 0) {
            std::copy_n(span + (passed - 1) * C, C, channel.Previous);
            Consume(channel, passed);
            offset -= static_cast<std::uint64_t>(passed) << 32;
        }
    }
    channel.Offset = offset;
    return done;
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
