#include "engine/QSaveSystem.h"

#include "plat/files.h"
#include "plat/paths.h"

#include <string>

namespace QSaveSystem {

// The save system fills these in; until then a save request is accepted and nothing is written.

void SaveSystem_CaptureState(int /*n*/) {}

void SaveSystem_WriteSlot(int /*n*/) {}

} // namespace QSaveSystem

namespace QSaveSystem {

// Until the slots' headers are read, a slot counts as used when its file is there.
bool SaveSystem_SlotInUse(int n) {
    return plat::FileExists(plat::Resolve(plat::ProgramFolder() + "Saves/Save" + std::to_string(n) + ".svx"));
}

} // namespace QSaveSystem
