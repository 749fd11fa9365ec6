#include "engine/QSound.h"

namespace QSound {

// The audio back end fills these in; until then the game runs silent and the script
// commands only change the volumes above.

void PlayMusic(const std::string& /*path*/, TQMusic& /*first*/, TQMusic& /*second*/, int /*targetVolume*/,
               int /*kind*/) {}

void SetPairTargetVolume(TQMusic& /*first*/, TQMusic& /*second*/, int /*volume*/) {}

void PlaySceneLoop() {}

void StopSceneLoop() {}

void PlayEffect(const std::string& /*name*/) {}

} // namespace QSound
