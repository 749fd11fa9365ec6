// The sound test's calls on the setup build of the sound layer. The routing is copied when the
// sound system starts: the layer asks for it with every sound, and the settings cannot change
// while the test's question is open.
#include "setup/SetupSoundLayer.h"

#include "engine/QSound.h"

namespace setup {

namespace {

TQMusic& First(TMusicPair pair) {
    return pair == TMusicPair::Music ? QSound::Music1 : QSound::Ambience1;
}
TQMusic& Second(TMusicPair pair) {
    return pair == TMusicPair::Music ? QSound::Music2 : QSound::Ambience2;
}

} // namespace

TSetupSoundLayer::TSetupSoundLayer() {
    QSound::SpeakerRouting = [this] {
        return QSound::TSpeakerRouting{routing_.Voices, routing_.Music, routing_.Sfx};
    };
}

TSetupSoundLayer::~TSetupSoundLayer() {
    QSound::SpeakerRouting = [] { return QSound::TSpeakerRouting{}; };
}

void TSetupSoundLayer::InitialiseSoundsystem(int software, const TCONFIG& routing) {
    routing_ = routing;
    QSound::InitialiseSoundsystem(software);
}

std::string TSetupSoundLayer::SpeakerModeName() {
    return QSound::SpeakerModeName;
}

void TSetupSoundLayer::PlayMusic(const std::string& path, TMusicPair pair, int targetVolume, int kind) {
    QSound::PlayMusic(path, First(pair), Second(pair), targetVolume, kind);
}

void TSetupSoundLayer::UpdateMusicFades(plat::Tick now, TMusicPair pair, int maximum, int fadeTimeMs) {
    QSound::UpdateMusicFades(now, First(pair), Second(pair), maximum, fadeTimeMs);
}

void TSetupSoundLayer::PlaySpeech(const std::string& path) {
    QSound::PlaySpeech(path);
}

void TSetupSoundLayer::CloseSoundsystem() {
    QSound::CloseSoundsystem();
}

} // namespace setup
