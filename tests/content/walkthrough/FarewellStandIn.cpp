// STAND-IN, to be deleted once chapters 3 and 4 are merged (with its declaration in Chapters.h
// and its entry in WalkthroughTest.cpp's list): brings the game from the end of chapter 2 (on
// the map) to the state the farewell leaves at the end of chapter 4, so that chapter 5 can be
// played before those chapters exist. The farewell's own closing lines run through the game's
// queue: the map's way to the finale, its pin, and the automatic save.
#include "Chapters.h"

#include "engine/qgame2.h"

namespace walkthrough {

std::vector<TStep> FarewellStandIn() {
    // The chapters' lists are made in turn as the walkthrough reaches them, so this runs on the
    // map after chapter 2.
    for (const char* line :
         {"SCRIPTHOTSPOTACTIVE_244_TRUE", "SCRIPTOBJECTSHOW_10_12", "PROC_WRITEACTUALSAVEGAME"})
        QGame2Form.LBActionScripts.Add(line);
    return {
        {"stand-in for chapters 3 and 4 (the farewell's end)",
         {Wait()},
         {InScene(10), HotSpotActive(244, true), SceneObjectVisible(10, 12, true),
          FileExists("Saves/Save0.svx")}},
    };
}

} // namespace walkthrough
