#include "engine/QSaveSystem.h"

namespace QSaveSystem {

// The save system fills these in; until then a save request is accepted and nothing is written.

void SaveSystem_CaptureState(int /*n*/) {}

void SaveSystem_WriteSlot(int /*n*/) {}

} // namespace QSaveSystem
