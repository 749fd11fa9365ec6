// The setup program's sound: the sound test's calls bound to the engine's sound layer in its
// setup build. While it exists, the layer's speaker routing is the one the test was started with.
#pragma once
#include "setup/SetupSound.h"

namespace setup {

class TSetupSoundLayer : public TSetupSound {
public:
    TSetupSoundLayer();
    ~TSetupSoundLayer() override; // the layer masks nothing again
    TSetupSoundLayer(const TSetupSoundLayer&) = delete;
    TSetupSoundLayer& operator=(const TSetupSoundLayer&) = delete;

    void InitialiseSoundsystem(int software, const TCONFIG& routing) override;
    std::string SpeakerModeName() override;
    void PlayMusic(const std::string& path, TMusicPair pair, int targetVolume, int kind) override;
    void UpdateMusicFades(plat::Tick now, TMusicPair pair, int maximum, int fadeTimeMs) override;
    void PlaySpeech(const std::string& path) override;
    void CloseSoundsystem() override;

private:
    TCONFIG routing_;
};

} // namespace setup
