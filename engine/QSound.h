// The sound layer: owns the audio system and the nine sound slots (a cross-fading pair each for
// music and ambience, single slots for hover, steps, effects, the scene loop and voices), runs
// the pair fades once per frame and routes every sound to the speakers the settings allow.
//
// The setup program builds the same source with ZORVANDEL_SOUND_SETUP defined (the library
// soundlayer_setup): its sounds play on free channels, one-shot sounds load whole, speech takes
// the place of effects, and the engine-only parts (scene loop, pause, intro) are left out.
// Everything here runs on the main thread.
#pragma once
#include "plat/audio.h"
#include "plat/clock.h"

#include <array>
#include <functional>
#include <string>

// One record of a cross-fading pair.
struct TQMusic {
#ifndef ZORVANDEL_SOUND_SETUP
    int ChannelIndex = 0; // the slot's fixed channel
#endif
    std::string FileName; // what the record plays; empty when free
    FMOD_SOUND Sound;
    FMOD_CHANNEL Channel;
    bool Active = false; // holds a started stream
    int Volume = 0;      // 0-255; -1 from the start of a stream until its first fade step
    int FadeStartVolume = 0, TargetVolume = 0;
    plat::Tick FadeStartTick = 0; // start of the fade, or of its last hold
    int Length = 0;               // the stream's length in whole seconds
};

// One single slot.
struct TQSound {
#ifndef ZORVANDEL_SOUND_SETUP
    int ChannelIndex = 0;
#endif
    std::string FileName; // no operation fills it
    FMOD_SOUND Sound;
    FMOD_CHANNEL Channel;
    bool Active = false;
};

// Eight speaker levels: front left, front right, centre, LFE, back left, back right, side left,
// side right.
using TSpeakerLevels = std::array<float, 8>;

namespace QSound {

enum Speaker { FL, FR, C, LFE, BL, BR, SL, SR };

inline FMOD_SYSTEM SoundSystem;
inline int SoundMixingMode = FMOD_SOFTWARE; // OR-ed into every create mode

inline TQMusic Music1, Music2;       // channels 1 and 2
inline TQMusic Ambience1, Ambience2; // channels 3 and 4
inline TQSound HoverSound;           // channel 5
inline TQSound StepSound;            // channel 6
inline TQSound EffectSound;          // channel 7
inline TQSound SceneLoopSound;       // channel 8
inline TQSound OtherSound;           // channel 9: voices and the sound-management preview

inline int MusicVolume = 255; // maximum and target of the music pair
inline int SavedMusicVolume = 0;
inline int AmbienceVolume = 150; // maximum and target of the ambience pair
inline int SavedAmbienceVolume = 0;
inline int StepVolume = 255;
inline int OtherVolume = 255;
inline bool SceneLoopPaused = false; // PauseAllSound paused a playing scene loop

// Creates and initialises the system (32 channels) in the driver's speaker mode; software
// nonzero mixes in software. Resets every slot and the four volumes.
void InitialiseSoundsystem(int software);
void CloseSoundsystem();

// Starts path (already mapped) in the pair A/B with a cross-fade towards target; kind 0 music,
// 1 ambience (which starts at a random point). A record already playing path is kept.
void PlayMusic(const std::string& path, TQMusic& a, TQMusic& b, int target, int kind);
// One fade step of the pair at tick now: A first, then B (which sees A's result). A record
// fading out holds until its partner is past three quarters of its target or louder. A fade
// time of 0 or less reaches the target at once.
void UpdateMusicFades(plat::Tick now, TQMusic& a, TQMusic& b, int maximum, int fadeTime);

// Releases the slot's sound; the slot becomes inactive.
void FreeSound(TQSound& slot);
// Frees the slot, then creates path as a one-shot sound in it; nothing plays yet.
void LoadSound(TQSound& slot, const std::string& path);

// Plays the slot's loaded sound from its start on the slot's channel with levels applied
// (started paused, levels set, then unpaused, so nothing is heard at the wrong level).
void PlaySlot(TQSound& slot, const TSpeakerLevels& levels);

// Levels 0 where the class's routing excludes a speaker: class 0 music, 1 effects, 2 voices.
void MaskSpeakerLevels(int soundClass, TSpeakerLevels& levels);
// Software mixing: the eight levels. Hardware mixing: volume and pan from front left and right.
void ApplySpeakerLevels(FMOD_CHANNEL channel, const TSpeakerLevels& levels);

#ifndef ZORVANDEL_SOUND_SETUP

// Each record of the pair that is not fading out or free fades to volume.
void SetPairTargetVolume(TQMusic& a, TQMusic& b, int volume);

// The looping sound of the current scene (scene rows 4 and 12), restarted from its beginning.
void PlaySceneLoop();
void StopSceneLoop();

// Makes the title music that PlayMusic just started in Music1 audible at once at full volume.
void StartIntroMusic();

// Plays "sounds\" + name once in the effect slot.
void PlayEffect(const std::string& name);

// Mode 0: all eight levels volume / 255. Mode 1 (pan 0 left to 256 right): front and rear
// sides panned, no centre, LFE 1.0. Volume and pan are clamped into range, so the levels stay
// within 0..1. Any other mode leaves the levels as they are.
void ComputeSpeakerLevels(int mode, int volume, int pan, TSpeakerLevels& levels);

// The footstep level (0-255 and above; the levels clamp it) of a figure at depth scale depth
// with the step volume: depth² / (15000 / stepVolume). A step volume of 0 or less is silence.
int StepSoundLevel(int depth, int stepVolume);
// Starts the loaded step sound on its channel, panned (0 left to 255 right) at level, routed
// as an effect. Callers that track the walking hero mark StepSound active themselves.
void PlayStepSound(int level, int pan);

// The lost-device pause: both pairs and a playing scene loop. Resuming leaves the scene loop
// paused while a dialog runs.
void PauseAllSound();
void ResumeAllSound();

// Whether a dialog runs (the dialog system installs its flag here); false until it does.
inline std::function<bool()> DialogRunning = [] { return false; };

#else

// Speaker routing of the setup's sound layer: voices, music and effects as the setup's
// settings number them (0 ALL ... 4 BACK).
struct TSpeakerRouting {
    int Voices = 0, Music = 0, Sfx = 0;
};
// Where the routing comes from: the setup program installs a reader of its settings record.
// Until then nothing is masked.
inline std::function<TSpeakerRouting()> SpeakerRouting = [] { return TSpeakerRouting{}; };

// The mixing argument of the last InitialiseSoundsystem, which ApplySpeakerLevels follows.
inline int SetupSoftwareMixing = 1;
// The display name of the driver's speaker mode ("Stereo", "5.1", ... or "unbekannt").
inline std::string SpeakerModeName;
std::string SpeakerModeNameOf(int mode);

// Plays path (already mapped) once on a free channel, routed as a voice.
void PlaySpeech(const std::string& path);

#endif

} // namespace QSound
