// The game's own content as the engine sees it: the built-in project table, and the named
// procedures and puzzles behind the "PROC" and "SCRIPTRIDDLEDECISION" lines and the puzzle
// reset. The game program and the walkthrough test install it the same way.
#pragma once
#include "engine/QSaveSystem.h"

void InstallGameContent();

// The state the story starts from, which the new-game slot ships with: the engine's fresh
// game, the hero at the hotel entrance facing north, and the room keycard and the lawyer's
// envelope in the bar.
TSaveSlot StoryStartState();
