// The sound layer as the setup program's sound test uses it: the calls of the engine's sound
// layer in its setup form, where every sound takes any free channel. The program binds it to
// that layer (SetupSoundLayer.h); tests put a recording fake in its place.
#pragma once
#include "plat/clock.h"
#include "setup/main.h"

#include <string>

namespace setup {

// The two cross-fading pairs of records the setup plays on.
enum class TMusicPair { Music, Ambience };

class TSetupSound {
public:
    virtual ~TSetupSound() = default;

    // Starts the sound system: software mixing when software is nonzero, else hardware mixing.
    // routing's Voices, Music and Sfx choose the speakers each kind of sound may use.
    virtual void InitialiseSoundsystem(int software, const TCONFIG& routing) = 0;
    // The display name of the driver's speaker mode ("Stereo", "5.1", ...; "unbekannt" when unknown).
    virtual std::string SpeakerModeName() = 0;
    // Starts path (already mapped) on the pair with a cross-fade; kind 0 music, 1 ambience.
    virtual void PlayMusic(const std::string& path, TMusicPair pair, int targetVolume, int kind) = 0;
    // One fade step of the pair at tick now.
    virtual void UpdateMusicFades(plat::Tick now, TMusicPair pair, int maximum, int fadeTimeMs) = 0;
    // Plays path (already mapped) once, routed as a voice.
    virtual void PlaySpeech(const std::string& path) = 0;
    // Ends every sound and the sound system.
    virtual void CloseSoundsystem() = 0;
};

} // namespace setup
