// The mixer behind the audio library's calls: a table of sounds, a fixed set of channels, and
// the pull that mixes every playing channel into the device's speakers. Internal to the audio
// library. Every method takes the mixer's lock for a short time; Mix is the only one the output
// device's thread calls, and FillStreams the only one that reads files.
#pragma once
#include "plat/audio_decode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

typedef struct soxr* soxr_t;

namespace plat::audio {

enum Speaker { kFrontLeft, kFrontRight, kCentre, kLfe, kBackLeft, kBackRight, kSideLeft, kSideRight };
constexpr int kSpeakerCount = 8;
using SpeakerLevels = std::array<float, kSpeakerCount>;
using Gains = std::array<std::array<float, 2>, kSpeakerCount>; // output by source channel

// What a sound plays: frames held whole, a stream, or nothing for a file that could not be read.
struct SoundData {
    PcmFormat Format;
    bool Loop = false;
    std::vector<float> Frames;
    std::shared_ptr<plat::audio::Stream> Stream;
};

class Mixer {
public:
    // outputChannels is 1, 2, 4, 6 or 8, in SDL's order (front left, front right, centre, LFE, ...).
    Mixer(int outputChannels, int outputRate, int channelCount);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int OutputChannels() const { return outputChannels_; }
    std::mutex& Lock() { return mutex_; } // the streams hand over decoded frames under it

    // Handles are 0 when the call failed. Calls with a stale or unknown handle return false.
    std::uint32_t AddSound(SoundData data);
    bool ReleaseSound(std::uint32_t sound);
    bool SoundLengthMs(std::uint32_t sound, unsigned* ms);
    int ChannelCount() const { return static_cast<int>(channels_.size()); }
    // Starts sound on channel index (-1: a free one); *channel is 0 when no channel is free.
    bool Play(int index, std::uint32_t sound, bool paused, std::uint32_t* channel);

    bool SetPaused(std::uint32_t channel, bool paused);
    bool SetVolume(std::uint32_t channel, float volume);
    bool GetVolume(std::uint32_t channel, float* volume);
    bool SetPan(std::uint32_t channel, float pan);
    bool SetLevels(std::uint32_t channel, const SpeakerLevels& levels);
    bool Exists(std::uint32_t channel); // playing or paused
    bool SetPositionMs(std::uint32_t channel, unsigned ms, bool* inRange);
    bool GetPositionMs(std::uint32_t channel, unsigned* ms);
    bool IsPlaying(std::uint32_t channel, bool* playing); // also answers for a stopped channel
    bool Stop(std::uint32_t channel);

    // Decodes ahead for every stream; the decode thread, or the capture device before it mixes.
    void FillStreams();

    // The output device's pull: frames of interleaved floats, one per output channel.
    void Mix(float* out, std::size_t frames);

private:
    struct SoundSlot {
        std::uint32_t Generation = 0;
        bool InUse = false;
        SoundData Data;
    };
    struct Channel {
        std::uint32_t Generation = 0;
        int Sound = -1; // slot of the sound it plays; -1 when stopped or finished
        bool Paused = false;
        float Volume = 1.0f;
        float Pan = 0.0f;
        SpeakerLevels Levels{1, 1, 1, 1, 1, 1, 1, 1};
        plat::audio::Gains Gains{};
        std::int64_t Position = 0; // read head of a sample
        int Bus = -1;              // the bus of its source's rate; -1 at the output rate
        std::int64_t Fed = 0;      // source frames given to the bus since the start or the last seek
        std::int64_t FedUntil = 0; // the bus's time after the last of them
    };
    // The channels of one source rate other than the output's, mixed (with their gains, in the
    // output's layout) at that rate and then resampled together: resampling is linear, so one
    // band-limited resampler (libsoxr) per rate does what one per channel did. Made on the
    // caller's thread when a channel starts a sound of a new rate, never in the pull. A spare
    // resampler, cleared on the decode thread, lets a sound that starts on a bus where nothing
    // plays start at once, without clearing (which costs as much as making one) on the
    // caller's thread.
    struct ResamplerDeleter {
        void operator()(soxr_t resampler) const;
    };
    using Resampler = std::unique_ptr<struct soxr, ResamplerDeleter>;
    struct Bus {
        int Rate = 0;
        double Ratio = 1.0; // output frames per source frame
        Resampler State;
        Resampler Spare;          // of the same rates; away while the decode thread clears it
        bool SpareClean = false;  // holds nothing
        std::uint32_t Made = 0;   // counts the bus's remakes for another rate
        std::vector<float> Input; // source frames in the output's layout; the first Pending wait
        std::size_t Pending = 0;  // for the resampler
        std::size_t Offer = 0;    // the most frames offered to the resampler at once
        std::int64_t Taken = 0;   // the bus's time: source frames mixed into it so far
        double Stored = 0;        // source frames the resampler took but has not given out
        std::int64_t Quiet = 0;   // source frames since the last channel went; idle after its tail
        bool Idle = true;
    };

    SoundSlot* FindSound(std::uint32_t handle);
    Channel* FindChannel(std::uint32_t handle, bool evenStopped = false);
    void UpdateGains(Channel& channel);
    const SoundData& DataOf(const Channel& channel) const { return sounds_[channel.Sound].Data; }

    std::size_t AddSource(Channel& channel, float* to, std::size_t frames);
    int BusFor(int rate);
    Resampler MakeResampler(int rate) const;
    void MixBus(int bus, float* out, std::size_t frames);
    bool FeedBus(int bus, float* to, std::size_t frames);
    std::size_t Readable(Channel& channel, const float** frames);
    void Consume(Channel& channel, std::size_t frames);
    bool Finished(const Channel& channel) const;

    std::mutex mutex_;
    const int outputChannels_;
    const int outputRate_;
    std::vector<SoundSlot> sounds_;
    std::vector<Channel> channels_;
    std::vector<Bus> buses_;
    std::vector<float> resampled_; // one block of a bus's output
};

} // namespace plat::audio
