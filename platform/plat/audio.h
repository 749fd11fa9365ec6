// The audio library the engine and the setup call, as the FMOD Ex style operations they use:
// one system, sounds (samples loaded whole or streams decoded ahead) and channels with volume,
// pan and eight speaker levels, mixed by our own mixer to SDL audio, a null or a capture device.
//
// Threads: every call in this header comes from one thread, the program's main thread. Inside,
// the output device's thread only pulls the mix and a decode thread fills the streams; neither
// waits for the main thread longer than a short lock, and the pull never touches a file.
//
// Handles are small values that carry a generation: a call with a handle whose sound was
// released, whose channel was taken over by another sound, or that never existed does nothing
// and returns FMOD_ERR_INVALID_HANDLE. A call that fails leaves its out values as they were.
#pragma once
#include <cstdint>
#include <vector>

enum FMOD_RESULT {
    FMOD_OK = 0,
    FMOD_ERR_INVALID_HANDLE,   // stale, released or unknown handle, or a stopped channel
    FMOD_ERR_INVALID_PARAM,    // channel index, channel count, time unit or mode out of range
    FMOD_ERR_INVALID_POSITION, // a position at or beyond the sound's length
    FMOD_ERR_CHANNEL_ALLOC,    // no free channel for FMOD_CHANNEL_FREE
    FMOD_ERR_INITIALIZED,      // a second system, a second Init, a speaker mode after Init
    FMOD_ERR_UNINITIALIZED,    // a sound or a play before Init
    FMOD_ERR_MEMORY,           // the sound table is full
};

struct FMOD_SYSTEM {
    std::uint32_t Id = 0; // 0: no system
};
struct FMOD_SOUND {
    std::uint32_t Id = 0;
};
struct FMOD_CHANNEL {
    std::uint32_t Id = 0;
};
struct FMOD_CREATESOUNDEXINFO; // never used; pass nullptr

using FMOD_BOOL = int;
using FMOD_MODE = unsigned int;
using FMOD_TIMEUNIT = unsigned int;
using FMOD_CAPS = unsigned int;
using FMOD_INITFLAGS = unsigned int;

// Mode flags, with the numbers the callers OR together. 2D, hardware and software change
// nothing here: every sound is mixed in software to the device's speakers.
inline constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
inline constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
inline constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
inline constexpr FMOD_MODE FMOD_2D = 0x8;
inline constexpr FMOD_MODE FMOD_HARDWARE = 0x20;
inline constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;
inline constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;

inline constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 1; // the only time unit
inline constexpr FMOD_CAPS FMOD_CAPS_NONE = 0;
inline constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0;
inline constexpr int FMOD_CHANNEL_FREE = -1; // play on any channel that is not in use

// The device's channel count gives its mode: 1 mono, 2 stereo, 4 quad, 6 5.1, 8 7.1. RAW,
// SURROUND and PROLOGIC are accepted by FMOD_System_SetSpeakerMode and mix as stereo.
enum FMOD_SPEAKERMODE : int {
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    FMOD_SPEAKERMODE_PROLOGIC = 7,
};

// --- System --------------------------------------------------------------------------------------

// One system exists at a time; it uses the device chosen below (by default SDL audio, falling
// back to the null device with one message when SDL cannot give any output).
FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM* system);
// Driver 0 only. Caps are none; both rates are the device's rate; the mode follows its channels.
FMOD_RESULT FMOD_System_GetDriverCaps(FMOD_SYSTEM system, int driver, FMOD_CAPS* caps, int* minFrequency,
                                      int* maxFrequency, FMOD_SPEAKERMODE* controlPanelSpeakerMode);
// Before Init: the speaker layout to mix for (the device's own when never called).
FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM system, FMOD_SPEAKERMODE mode);
// Opens the output with maxChannels channels (1-1024); flags and driver data are ignored.
FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM system, int maxChannels, FMOD_INITFLAGS flags,
                             void* extraDriverData);
// Stops the output and frees every sound and channel; Init may follow again.
FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM system);
FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM system); // closes first when needed

// --- Sounds --------------------------------------------------------------------------------------

// A sample read whole now, or with FMOD_CREATESTREAM a stream decoded ahead while it plays.
// The format (Ogg Vorbis, WAV, FLAC) comes from the file's content, never from its name; "\"
// and letter case in the path are resolved like every other file name. A file that is missing
// or cannot be read still gives a sound: silent, of length 0, reported on stderr once per path.
FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM system, const char* path, FMOD_MODE mode,
                                    FMOD_CREATESOUNDEXINFO* exInfo, FMOD_SOUND* sound);
// The same with FMOD_CREATESTREAM added to mode.
FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM system, const char* path, FMOD_MODE mode,
                                     FMOD_CREATESOUNDEXINFO* exInfo, FMOD_SOUND* sound);
FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND sound, unsigned int* length, FMOD_TIMEUNIT unit);
// Stops every channel that plays the sound, then frees it.
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND sound);

// --- Channels ------------------------------------------------------------------------------------

// Plays sound on channel index (0 to maxChannels-1), stopping what played there and making the
// old channel handle stale, or on a free channel for FMOD_CHANNEL_FREE. Volume 1.0, pan 0 and
// all eight levels 1.0. A stream plays on one channel at a time: playing it again stops its
// other channel and starts it from the beginning.
FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM system, int channelIndex, FMOD_SOUND sound, FMOD_BOOL paused,
                                  FMOD_CHANNEL* channel);
FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL channel, FMOD_BOOL paused);
FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL channel, float volume);  // clamped to 0..1
FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL channel, float* volume); // the volume last set
// -1 left to 1 right, as a balance: the far side is scaled by 1 - |pan|, the near side stays.
FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL channel, float pan);
// Levels 0..1 (clamped) for front left, front right, centre, LFE, back left, back right, side left,
// side right. Volume, pan and levels multiply. On a device with fewer speakers the centre folds
// into left and right at 0.707 (so a voice on the centre is heard on stereo), back and side of
// one side share the rear speaker of quad and 5.1, and what has no speaker there (back and side
// on stereo, LFE without an LFE channel) is dropped. Where levels share a speaker the strongest
// counts. A mono device takes front left, front right and centre.
FMOD_RESULT FMOD_Channel_SetSpeakerMix(FMOD_CHANNEL channel, float frontLeft, float frontRight, float centre,
                                       float lfe, float backLeft, float backRight, float sideLeft,
                                       float sideRight);
// Accepted and ignored: priorities matter only when channels run out, and they never do here.
FMOD_RESULT FMOD_Channel_SetPriority(FMOD_CHANNEL channel, int priority);
FMOD_RESULT FMOD_Channel_SetPosition(FMOD_CHANNEL channel, unsigned int position, FMOD_TIMEUNIT unit);
FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL channel, unsigned int* position, FMOD_TIMEUNIT unit);
// A paused channel counts as playing; a stopped or finished one (not yet reused) reports 0.
FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL channel, FMOD_BOOL* isPlaying);
FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL channel);

// --- Devices for tests and headless runs ---------------------------------------------------------

namespace plat::audio {

// The device the next FMOD_System_Create uses. The system device is SDL audio (SDL_AUDIODRIVER is
// respected). The null device takes the mix in real time and throws it away. The capture device
// reports channels and rate as its own and mixes only when RenderCapture asks.
void UseSystemDevice();
void UseNullDevice();
void UseCaptureDevice(int channels, int rate);

// Mixes the next frames of the live system on the capture device and returns them interleaved,
// one float per output channel and frame (the channel count of the speaker mode in use). Streams
// are decoded as needed first, so the result never depends on timing. Empty without a capture
// device or before Init.
std::vector<float> RenderCapture(int frames);

} // namespace plat::audio
