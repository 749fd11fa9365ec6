// The sound layer: the audio library, two cross-fading pairs of records for music and
// ambience, single slots for hover sounds, footsteps, effects, the scene loop and voices, and
// the volumes the script commands and the scene loader set (0-255 throughout).
#pragma once
#include "plat/clock.h"

#include <string>

namespace QSound {

// One record of a cross-fading pair. The library's sound and channel handles join it with
// the audio back end.
struct TQMusic {
    int ChannelIndex = 0;
    std::string FileName; // empty: free
    bool Active = false;
    int Volume = 0; // -1 from the start of a stream until its first fade step
    int FadeStartVolume = 0;
    int TargetVolume = 0;
    plat::Tick FadeStartTick = 0;
    int Length = 0; // whole seconds
};

inline TQMusic Music1, Music2, Ambience1, Ambience2;

inline int MusicVolume = 255;
inline int SavedMusicVolume = 0;
inline int AmbienceVolume = 150;
inline int SavedAmbienceVolume = 0;
inline int OtherVolume = 255;

// Starts the already mapped file path in the pair, cross-fading to targetVolume; kind 0 music,
// 1 ambience.
void PlayMusic(const std::string& path, TQMusic& first, TQMusic& second, int targetVolume, int kind);
// Each record of the pair that is not fading out fades to volume.
void SetPairTargetVolume(TQMusic& first, TQMusic& second, int volume);
// Starts the current scene's loop sound from its beginning; stops and releases it.
void PlaySceneLoop();
void StopSceneLoop();
// Plays "sounds\" + name once in the effect slot.
void PlayEffect(const std::string& name);

} // namespace QSound
