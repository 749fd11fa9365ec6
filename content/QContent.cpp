/*
 * Hands the engine the project table and the script hooks, then fills the credits text; separately
 * builds the state ProcIntro falls back on when the new-game slot's file cannot be read.
 */
#include "content/QContent.h"

#include "content/QCredits.h"
#include "content/QPR.h"
#include "content/QProcedures.h"
#include "content/QRiddleDecision.h"
#include "engine/QActionScripts.h"
#include "engine/global.h"

void InstallGameContent() {
    global::UseProjectTable(&BuiltInProjectTable());
    QActionScripts::SetContentHooks({QProcedures::RunProcedure, QRiddleDecision::RiddleDecision,
                                     QRiddleDecision::ResetRiddleDecisions});
    QCredits::BuildCreditsList();
}

TSaveSlot StoryStartState() {
    TSaveSlot slot = QSaveSystem::NewGameState();
    // Matches POSITION_409_549 in ProcIntro, so the two should change together.
    slot.HeroX = 409;
    slot.HeroY = 549;
    slot.HeroDirection = 7;
    slot.SceneIndex = 0;
    // Item 1 becomes {2, true, 1, 255.0}: the first number runs one ahead of the index.
    for (const int item : {0, 1}) // the keycard in bar slot 0, the envelope in slot 1
        slot.SavedItems[static_cast<size_t>(item)] = {item + 1, true, item, 255.0};
    return slot;
}
