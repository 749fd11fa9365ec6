// The audio library's calls: the one system and its life (device, mixer, decode thread), and
// the sound and channel calls, which check their handles in the mixer. No result needs to be
// tested by the callers: a call that cannot act does nothing.
#include "plat/audio.h"

#include "plat/audio_device.h"
#include "plat/audio_mixer.h"
#include "plat/log.h"
#include "plat/paths.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <sys/stat.h>

namespace {

using namespace plat::audio;

constexpr std::chrono::milliseconds kDecodePeriod{10};
constexpr int kCaptureBlockFrames = 512;
constexpr int kMaxChannels = 1024;
constexpr double kWholeSeconds = 5.0; // one-shot sounds up to this long are held decoded

struct DeviceChoice {
    enum { System, Null, Capture } Kind = System;
    DeviceFormat Format;
};
DeviceChoice gChoice;

// What tells a file changed: a new file under the name, new bytes, or one that appeared.
struct FileStamp {
    bool Exists = false;
    std::uintmax_t Inode = 0, Size = 0;
    std::int64_t Seconds = 0, Nanoseconds = 0; // last modification
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return {true, static_cast<std::uintmax_t>(st.st_ino), static_cast<std::uintmax_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

struct System {
    std::uint32_t Id = 0;
    std::unique_ptr<Device> Output;
    FMOD_SPEAKERMODE Mode = FMOD_SPEAKERMODE_STEREO;
    std::unique_ptr<Mixer> Mix;              // from Init to Close
    std::unique_ptr<PeriodicThread> Decoder; // from Init to Close, except on the capture device
    // Files that could not be played, as they were then. While one stays as it is, a new sound
    // of it is silent at once: it is named on stderr once, and it is not opened again (libvorbis
    // loses some 6 KB on every failed open of a damaged Ogg file).
    std::map<std::string, FileStamp> Unplayable;
    // Short sounds decoded lately, newest first, as their files were then: a scene change loads
    // the same hover click and footsteps again, and a file that did not change is not decoded
    // a second time.
    struct Decoded {
        std::string File;
        FileStamp Stamp;
        PcmFormat Format;
        std::vector<float> Frames;
    };
    std::deque<Decoded> Recent;
};
constexpr std::size_t kRecentKept = 8;
// Never destroyed at exit: the device is closed by FMOD_System_Close, not by a static destructor
// that may run after the display (and the session's sound server) is gone.
std::unique_ptr<System>& gSystem = *new std::unique_ptr<System>;

System* Find(FMOD_SYSTEM handle) {
    return gSystem && handle.Id == gSystem->Id ? gSystem.get() : nullptr;
}
Mixer* LiveMixer() {
    return gSystem ? gSystem->Mix.get() : nullptr;
}
FMOD_RESULT Result(bool ok) {
    return ok ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

FMOD_SPEAKERMODE ModeForChannels(int channels) {
    if (channels <= 1) return FMOD_SPEAKERMODE_MONO;
    if (channels < 4) return FMOD_SPEAKERMODE_STEREO;
    if (channels < 6) return FMOD_SPEAKERMODE_QUAD;
    if (channels < 8) return FMOD_SPEAKERMODE_5POINT1;
    return FMOD_SPEAKERMODE_7POINT1;
}

int ChannelsForMode(FMOD_SPEAKERMODE mode) {
    switch (mode) {
    case FMOD_SPEAKERMODE_MONO:
        return 1;
    case FMOD_SPEAKERMODE_QUAD:
        return 4;
    case FMOD_SPEAKERMODE_5POINT1:
        return 6;
    case FMOD_SPEAKERMODE_7POINT1:
        return 8;
    default:
        return 2;
    }
}

std::unique_ptr<Device> MakeChosenDevice() {
    switch (gChoice.Kind) {
    case DeviceChoice::Null:
        return MakeNullDevice();
    case DeviceChoice::Capture:
        return MakeCaptureDevice(gChoice.Format);
    case DeviceChoice::System:
        break;
    }
    std::string error;
    if (auto device = MakeSdlDevice(&error)) return device;
    plat::Warning("no sound output (" + error + "); the game runs without sound");
    return MakeNullDevice();
}

std::uint32_t NextSystemId() {
    static std::uint32_t last = 0;
    return ++last == 0 ? ++last : last;
}

void CloseSystem(System& system) {
    if (system.Output) system.Output->Stop(); // no pull after this
    system.Decoder.reset();
    system.Mix.reset();
}

} // namespace

// --- System ---------------------------------------------------------------------------------------

FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM* system) {
    if (gSystem) return FMOD_ERR_INITIALIZED;
    gSystem = std::make_unique<System>();
    gSystem->Id = NextSystemId();
    gSystem->Output = MakeChosenDevice();
    gSystem->Mode = ModeForChannels(gSystem->Output->Native().Channels);
    system->Id = gSystem->Id;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_GetDriverCaps(FMOD_SYSTEM handle, int driver, FMOD_CAPS* caps, int* minFrequency,
                                      int* maxFrequency, FMOD_SPEAKERMODE* controlPanelSpeakerMode) {
    System* system = Find(handle);
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    if (driver != 0) return FMOD_ERR_INVALID_PARAM;
    DeviceFormat native = system->Output->Native();
    if (caps) *caps = FMOD_CAPS_NONE;
    if (minFrequency) *minFrequency = native.Rate;
    if (maxFrequency) *maxFrequency = native.Rate;
    if (controlPanelSpeakerMode) *controlPanelSpeakerMode = ModeForChannels(native.Channels);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM handle, FMOD_SPEAKERMODE mode) {
    System* system = Find(handle);
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    if (system->Mix) return FMOD_ERR_INITIALIZED;
    if (mode < FMOD_SPEAKERMODE_RAW || mode > FMOD_SPEAKERMODE_PROLOGIC) return FMOD_ERR_INVALID_PARAM;
    system->Mode = mode;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM handle, int maxChannels, FMOD_INITFLAGS, void*) {
    System* system = Find(handle);
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    if (system->Mix) return FMOD_ERR_INITIALIZED;
    if (maxChannels < 1 || maxChannels > kMaxChannels) return FMOD_ERR_INVALID_PARAM;

    DeviceFormat wanted{ChannelsForMode(system->Mode), system->Output->Native().Rate};
    std::string error;
    std::optional<DeviceFormat> got = system->Output->Open(wanted, &error);
    if (!got) {
        plat::Warning("cannot open the sound output (" + error + "); the game runs without sound");
        system->Output = MakeNullDevice();
        got = system->Output->Open(wanted, &error);
    }
    system->Mix = std::make_unique<Mixer>(got->Channels, got->Rate, maxChannels);
    if (!system->Output->IsCapture())
        system->Decoder = std::make_unique<PeriodicThread>(
            kDecodePeriod, [mixer = system->Mix.get()] { mixer->FillStreams(); });
    system->Output->Start(*system->Mix);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM handle) {
    System* system = Find(handle);
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    CloseSystem(*system);
    system->Unplayable.clear();
    system->Recent.clear();
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM handle) {
    System* system = Find(handle);
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    CloseSystem(*system);
    gSystem.reset();
    return FMOD_OK;
}

// --- Sounds ---------------------------------------------------------------------------------------

FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM handle, const char* path, FMOD_MODE mode,
                                    FMOD_CREATESOUNDEXINFO*, FMOD_SOUND* sound) {
    System* system = Find(handle);
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    if (!system->Mix) return FMOD_ERR_UNINITIALIZED;
    if (!path) return FMOD_ERR_INVALID_PARAM;

    const std::string file = plat::Resolve(path);
    const bool loop = (mode & FMOD_LOOP_NORMAL) != 0;
    const FileStamp stamp = StampOf(file);
    auto recent = std::find_if(system->Recent.begin(), system->Recent.end(), [&](const System::Decoded& d) {
        return d.File == file && d.Stamp == stamp;
    });
    if (loop) recent = system->Recent.end();
    // A short one-shot sound (a footstep, the hover click) asked for as a stream is decoded
    // once here instead: started again and again, a stream would seek and decode its file on
    // the caller's thread each time.
    if ((mode & FMOD_CREATESTREAM) && !loop &&
        (recent != system->Recent.end() || plat::audio::ShortSound(file, kWholeSeconds)))
        mode &= ~FMOD_CREATESTREAM;
    SoundData data;
    std::string error;
    bool ok = false;
    const auto unplayable = system->Unplayable.find(file);
    const bool knownUnplayable = unplayable != system->Unplayable.end() && unplayable->second == stamp;
    if (knownUnplayable) {
        // Silent at once, as before.
    } else if (recent != system->Recent.end()) {
        data.Format = recent->Format;
        data.Frames = recent->Frames;
        ok = true;
        std::rotate(system->Recent.begin(), recent, recent + 1); // the newest now
    } else if (mode & FMOD_CREATESTREAM) {
        data.Stream = plat::audio::Stream::Open(file, loop, system->Mix->Lock(), &error);
        ok = data.Stream != nullptr;
        if (ok) data.Format = data.Stream->Format();
    } else {
        ok = LoadWhole(file, &data.Format, &data.Frames, &error);
        if (ok && data.Format.Frames <= static_cast<std::int64_t>(kWholeSeconds * data.Format.Rate)) {
            system->Recent.push_front({file, stamp, data.Format, data.Frames});
            if (system->Recent.size() > kRecentKept) system->Recent.pop_back();
        }
    }
    if (!ok) {
        // The sound still exists, silent, so the callers' records and fades go on as usual.
        data = SoundData{};
        if (!knownUnplayable) {
            system->Unplayable[file] = stamp;
            plat::Warning(std::string("cannot play sound file \"") + path + "\": " + error);
            plat::ReportUnreadableFile(path);
        }
    } else if (unplayable != system->Unplayable.end()) {
        system->Unplayable.erase(unplayable);
    }
    data.Loop = loop;
    std::uint32_t id = system->Mix->AddSound(std::move(data));
    if (id == 0) return FMOD_ERR_MEMORY;
    sound->Id = id;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM system, const char* path, FMOD_MODE mode,
                                     FMOD_CREATESOUNDEXINFO* exInfo, FMOD_SOUND* sound) {
    return FMOD_System_CreateSound(system, path, mode | FMOD_CREATESTREAM, exInfo, sound);
}

FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND sound, unsigned int* length, FMOD_TIMEUNIT unit) {
    Mixer* mixer = LiveMixer();
    if (unit != FMOD_TIMEUNIT_MS) return FMOD_ERR_INVALID_PARAM;
    return Result(mixer && mixer->SoundLengthMs(sound.Id, length));
}

FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND sound) {
    Mixer* mixer = LiveMixer();
    return Result(mixer && mixer->ReleaseSound(sound.Id));
}

// --- Channels -------------------------------------------------------------------------------------

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM handle, int channelIndex, FMOD_SOUND sound, FMOD_BOOL paused,
                                  FMOD_CHANNEL* channel) {
    System* system = Find(handle);
    if (!system) return FMOD_ERR_INVALID_HANDLE;
    if (!system->Mix) return FMOD_ERR_UNINITIALIZED;
    if (channelIndex < FMOD_CHANNEL_FREE || channelIndex >= system->Mix->ChannelCount())
        return FMOD_ERR_INVALID_PARAM;
    std::uint32_t id = 0;
    if (!system->Mix->Play(channelIndex, sound.Id, paused != 0, &id)) return FMOD_ERR_INVALID_HANDLE;
    if (id == 0) return FMOD_ERR_CHANNEL_ALLOC;
    channel->Id = id;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL channel, FMOD_BOOL paused) {
    Mixer* mixer = LiveMixer();
    return Result(mixer && mixer->SetPaused(channel.Id, paused != 0));
}

FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL channel, float volume) {
    Mixer* mixer = LiveMixer();
    return Result(mixer && mixer->SetVolume(channel.Id, volume));
}

FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL channel, float* volume) {
    Mixer* mixer = LiveMixer();
    return Result(mixer && mixer->GetVolume(channel.Id, volume));
}

FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL channel, float pan) {
    Mixer* mixer = LiveMixer();
    return Result(mixer && mixer->SetPan(channel.Id, pan));
}

FMOD_RESULT FMOD_Channel_SetSpeakerMix(FMOD_CHANNEL channel, float frontLeft, float frontRight, float centre,
                                       float lfe, float backLeft, float backRight, float sideLeft,
                                       float sideRight) {
    Mixer* mixer = LiveMixer();
    SpeakerLevels levels{frontLeft, frontRight, centre, lfe, backLeft, backRight, sideLeft, sideRight};
    return Result(mixer && mixer->SetLevels(channel.Id, levels));
}

FMOD_RESULT FMOD_Channel_SetPriority(FMOD_CHANNEL channel, int) {
    Mixer* mixer = LiveMixer();
    return Result(mixer && mixer->Exists(channel.Id));
}

FMOD_RESULT FMOD_Channel_SetPosition(FMOD_CHANNEL channel, unsigned int position, FMOD_TIMEUNIT unit) {
    Mixer* mixer = LiveMixer();
    if (unit != FMOD_TIMEUNIT_MS) return FMOD_ERR_INVALID_PARAM;
    bool inRange = true;
    if (!mixer || !mixer->SetPositionMs(channel.Id, position, &inRange)) return FMOD_ERR_INVALID_HANDLE;
    return inRange ? FMOD_OK : FMOD_ERR_INVALID_POSITION;
}

FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL channel, unsigned int* position, FMOD_TIMEUNIT unit) {
    Mixer* mixer = LiveMixer();
    if (unit != FMOD_TIMEUNIT_MS) return FMOD_ERR_INVALID_PARAM;
    return Result(mixer && mixer->GetPositionMs(channel.Id, position));
}

FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL channel, FMOD_BOOL* isPlaying) {
    Mixer* mixer = LiveMixer();
    bool playing = false;
    if (!mixer || !mixer->IsPlaying(channel.Id, &playing)) return FMOD_ERR_INVALID_HANDLE;
    *isPlaying = playing ? 1 : 0;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL channel) {
    Mixer* mixer = LiveMixer();
    return Result(mixer && mixer->Stop(channel.Id));
}

// --- Devices for tests and headless runs ----------------------------------------------------------

namespace plat::audio {

void UseSystemDevice() {
    gChoice = {};
}
void UseNullDevice() {
    gChoice = {DeviceChoice::Null, {}};
}
void UseCaptureDevice(int channels, int rate) {
    gChoice = {DeviceChoice::Capture, {std::clamp(channels, 1, 8), std::max(rate, 1)}};
}

std::vector<float> RenderCapture(int frames) {
    Mixer* mixer = LiveMixer();
    if (!mixer || !gSystem->Output->IsCapture() || frames <= 0) return {};
    const int channels = mixer->OutputChannels();
    std::vector<float> out(static_cast<std::size_t>(frames) * channels);
    for (int done = 0; done < frames; done += kCaptureBlockFrames) {
        mixer->FillStreams();
        mixer->Mix(out.data() + static_cast<std::size_t>(done) * channels,
                   static_cast<std::size_t>(std::min(kCaptureBlockFrames, frames - done)));
    }
    return out;
}

} // namespace plat::audio
