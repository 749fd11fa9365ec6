// A save archive as the player's folder may hold it: archive, container, state record and its
// checks, script log and dialog flags, down to the log lines the replay would run.
#include "engine/QActionScripts.h"
#include "engine/QSaveSystem.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int n : {1, QSaveSystem::NewGameSlot}) {
        TSaveSlot slot;
        std::string error;
        if (!QSaveSystem::DecodeSlotArchive(bytes, n, slot, &error)) continue;
        for (const std::string& line : slot.ScriptLog) {
            if (!QSaveSystem::ReplaysLine(line)) continue;
            const TScriptLine parsed = QActionScripts::ParseScriptLine(line);
            (void)QActionScripts::FindScriptCommand(parsed.Keyword);
        }
        // What the container alone gives, as the screens read it.
        (void)QSaveSystem::EncodeContainer(n, slot);
    }
    return 0;
}
