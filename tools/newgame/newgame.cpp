// Writes the saved game a new game starts from (slot 10, "Save10.svx"), which ships with the
// game and which the game itself never writes. The state comes from the content's own start of
// the story, so the file and the code cannot drift apart.
#include "content/QContent.h"
#include "engine/QSaveSystem.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: newgame <Save10.svx>\n");
        return 2;
    }
    std::string error;
    if (!QSaveSystem::WriteSlotArchive(argv[1], QSaveSystem::NewGameSlot, StoryStartState(), &error,
                                       true)) {
        std::fprintf(stderr, "newgame: cannot write %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
